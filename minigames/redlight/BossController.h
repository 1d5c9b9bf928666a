#pragma once
// BossController: the doll, referee of red light / green light and of its sniper variant.
//
//  Schedule  drawn at Init in waves of three phases (ready, green, red) until they cover 5 x totalTime; the first
//            ready pause is 0.25 s, later ones timeReady; the first green is 1.75 x and the first red 1.5 x a
//            draw from its range. The phases run as a chain of states on the doll's own machine, in Play only.
//  Dead zone from the end of a red head turn until the next green head turn: gamers that move report themselves
//            (OnDeadZone) and join `victims`.
//  Kill time the ready pause after each red phase (and everything after the time-out): the guards shoot the
//            victims one by one at random gaps of up to 0.2 s, then all the rest one per frame once the gaps add
//            up to timeReady - 0.25. Each guard fires at most once per kill time; later victims still die.
//  Clock     the round lasts totalTime x the configured time scale (+ buffTimeExtra per time buff); at its end the
//            doll turns round for good (a 10 s red phase), posts OnTimeout and shoots everyone still on the field
//            with a forced death.
// The doll never ends the round itself (but for an empty schedule): the user's gamer does.
#include <any>
#include <memory>
#include <vector>

#include "core/GameState.h"
#include "engine/audio/AudioSource.h"
#include "gameplay/actors/Character.h"
#include "minigames/redlight/RedLightFiniteState.h"

class SoliderController;

class BossController : public Character {
public:
    static inline engine::Ref<BossController> instance;
    static inline float process = 0.0f;  // elapsed / round time, every frame of Play
    // The drawn phase lengths, three per wave (ready, green, red); empty without a doll.
    static const std::vector<float>& ScheduleTimes();

    // ---- editor-set ----
    engine::Ref<engine::Transform> headTf;    // turned by the phases: (0, 180, 0) faces the players
    engine::Ref<engine::GameObject> viewRange;  // the vision cone, shown in red phases
    float timeReady = 2.0f;                   // seconds of the pause after each red phase (the kill time)
    float timeRedLightMin = 1.5f, timeRedLightMax = 3.0f;      // base length range of a red phase, seconds
    float timeGreenLightMin = 1.5f, timeGreenLightMax = 3.0f;  // base length range of a green phase, seconds
    engine::Ref<engine::AudioSource> audioOnGreenLight;  // the chant
    engine::Ref<engine::AudioSource> audioOnnRedLight;   // the red-phase sound
    float totalTime = 60.0f;                             // seconds of a round before the time scale
    std::vector<engine::Ref<SoliderController>> soliders;  // the guards, used in this order
    bool isSniperMode = false;
    int nextTargetForSniper = 1;  // growth of the sniper targets per wave

    // ---- run-time ----
    int waveCount = -1;  // raised as each green phase begins: the first wave is 0
    int countTargetForSniper = 0;
    std::vector<engine::Ref<engine::GameObject>> victims;  // caught gamers, shot from the front
    bool isKillTime = false;
    std::vector<float> scheduleTimes;
    std::vector<std::unique_ptr<FiniteState>> schedules;
    float elapsed = 0.0f;
    float currentTime = 0.0f;  // the round's length after scaling and buffs
    int lastTimeOut = 0;
    bool isTimeOut = false;
    int soliderIndex = 0;
    float elapsedToPerKill = 0.0f, elapsedToKill = 0.0f, intervalToKill = 0.0f, totalTimeToKill = 0.0f;

    // Builds the schedule; throws std::runtime_error("Boss schedule is empty!") when nothing was drawn.
    void Init() override;
    void EnableDeadZone(bool enable);  // posts OnDeadZoneEnter
    void ShowViewRange(bool active);
    // The phases' shared steps: the phase sound from its start at the effect volume (when sound is on), and the
    // head set to `from` and turned to `to` over `seconds`, switching the dead zone to `deadZone` at the end.
    void PlayPhaseSound(engine::AudioSource* source, float pitch);
    void TurnHead(engine::Transform* head, engine::Vector3 from, engine::Vector3 to, float seconds, bool deadZone);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

private:
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    void OnDeadZoneHandle(const std::any& obj);
    void OnSafeZoneEnterHandle(const std::any& obj);
    void OnBuffActiveHandle(const std::any& obj);
    void HandOver(FiniteState* curr, FiniteState* next);
    void Shoot();
    std::unique_ptr<RedLightFiniteState> timeOutState_;
};
