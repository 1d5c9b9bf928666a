#pragma once
// PiggyMoneys: a piggy bank that fills with money bills: a burst of 20 when first active, a slow trickle of
// poolList more, and 1 to 4 for every gamer who dies while it is active. A bill is a copy of moneyPrefab that
// appears at startPos, under it, turned a random whole number of degrees about the vertical.
#include <any>

#include "engine/core/Behaviour.h"
#include "engine/math/Quaternion.h"
#include "engine/routine/Routine.h"

class PiggyMoneys : public engine::Behaviour {
public:
    engine::Transform* startPos = nullptr;        // where bills appear; they become its children
    engine::Ref<engine::GameObject> moneyPrefab;  // the bill
    bool autoPoolAtStart = true;                  // start filling when first active
    int poolList = 999;                           // bills left for the trickle (bursts do not use it up)

    static PiggyMoneys* instance();
    // A burst of `value` bills, when positive and a bank exists.
    static void Add(int value);
    void StartPool();  // stops everything running, then the burst of 20 and the trickle
    void StopPool();   // stops every burst and the trickle
    // A turn about the vertical by a whole number of degrees from min to max - 1.
    static engine::Quaternion RandomRotate(int min, int max);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine Burst(int count);
    engine::Routine Trickle();
    void SpawnBill();
    void OnDeathHandle(const std::any& param);
    static inline engine::Ref<PiggyMoneys> instance_;
};
