#pragma once
// UIPerfectToast: the floating feedback text of the rounds (the 3-2-1 digits, "GOOD JOB", score ranks).
// A show comes in for a quarter of its time, stays three quarters, then leaves for another quarter. A show with
// waitAnimation cannot be replaced until it has left; any other is replaced at once, the new one entering from
// the smaller start (scaleRe, or z -150) while a toast is still on screen.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

enum class UIAnimType { Scale = 0, Zoom = 1 };

class UIPerfectToast : public engine::Behaviour {
public:
    UIAnimType type = UIAnimType::Zoom;
    float maxTranY = 100;  // the anchored y the Scale animation rises to as it leaves; 0 shrinks it away
    engine::Text* textMes = nullptr;
    engine::RectTransform* textMesRectTransform = nullptr;
    engine::Color textColor = engine::Color::FromBytes(255, 25, 10, 255);  // replaced by the text's own colour
    float beginTranY = 0;

    static inline UIPerfectToast* instance_ = nullptr;
    static UIPerfectToast* instance();
    static inline engine::Vector3 scaleMax{1, 1, 1}, scaleRe{0.55f, 0.55f, 0.55f}, scaleMin{0.5f, 0.5f, 0.5f};
    static inline bool isAnimation = false;        // a toast is on screen
    static inline bool waitAnimationDone = false;  // the toast on screen may not be replaced
    static inline float timeIn = 0.25f, timeDelay = 0.25f;

    void Show(const std::string& mes) { Show(mes, 1.5f, false, engine::Color(0, 0, 0, 0)); }
    // A colour of (0, 0, 0, 0) keeps the text's own colour.
    void Show(const std::string& mes, float timeAutoHide, bool waitAnimation, engine::Color color);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ScaleAnimation(engine::Vector3 from);
    void ZoomAnimation(float z);
    int generation_ = 0;  // a replaced show's chained steps do not run
};
