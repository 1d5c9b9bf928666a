#pragma once
// Tweens on UI texts, graphics and transforms: counting numbers, text reveals, fades, pops, moves, turns, spins
// and hops. Each starts its tweens and returns at once; scaled time and the tween library's default ease unless
// an ease is named. Callbacks are optional.
#include <functional>
#include <string>

#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

class TextExtend {
public:
    using Callback = std::function<void()>;
    // `format` with every "{0}" (also "{0:N0}", thousands separated) replaced by `value`.
    static std::string Format(const std::string& format, int value);
    // `value` in a numeric pattern: "0" a digit always shown, "#" a digit shown when it counts, "." the decimal
    // point, "," between integer digits groups thousands, "%" multiplies by 100, quoted text and anything else is
    // copied ("#0.0" gives 25.0, "0.##" gives 0.5, "#,0 pts" gives 1,200 pts). Empty: the shortest form (0.25).
    static std::string FormatNumber(double value, const std::string& pattern);
    // Upper and lower case of UTF-8 text: ASCII, the Latin supplements and extensions (Vietnamese included),
    // Greek and Cyrillic; other scripts have no case and pass unchanged.
    static std::string ToUpper(const std::string& text);
    static std::string ToLower(const std::string& text);

    // Counts from startValue to endValue; timeAnimation -1 picks endValue * 0.01 s clamped to 0.25 .. 1.5 s.
    // A second count on the same text stops the first where it stands (its onDone never runs).
    static void DOText(engine::Text* uiText, int startValue, int endValue, float timeAnimation, float delayTime,
                       const std::string& format, std::function<void(int)> onChanged = nullptr,
                       Callback onDone = nullptr);
    // Shows startValue, then reveals endValue over timeAnimation after delayTime (fomat is not used).
    static void DOText(engine::Text* uiText, const std::string& startValue, const std::string& endValue,
                       float timeAnimation, float delayTime, const std::string& fomat, Callback onDone = nullptr,
                       engine::ScrambleMode scrambleMode = engine::ScrambleMode::None);
};

class GraphicExtend {
public:
    using Callback = std::function<void()>;
    static void DOFadeIn(engine::Graphic* graphic, float timeAnimation, float delayTime, float startValue,
                         float endValue, Callback actionOnDone = nullptr);
    static void DOFadeInOut(engine::Graphic* graphic, float timeAnimationIn, float timeAppear, float timeAnimationOut,
                            float startValue, float endValue, float delayTime, bool reverse,
                            Callback actionOnDone = nullptr);
    // In for an eighth, held for three quarters, out for an eighth of timeAnimation.
    static void DOScaleInOut(engine::Graphic* graphic, float timeAnimation, Callback actionOnDone = nullptr);
    static void DOScaleInOut(engine::Graphic* graphic, float timeIn, float timeAppear, float timeOut,
                             Callback actionOnDone);
    static void DOScale(engine::Graphic* graphic, float timeAnimation, float startValue, float endValue,
                        float timeDelay, Callback actionOnDone = nullptr);
    static void DoMoveY(engine::Graphic* graphic, float posY, float timeAnimation, Callback actionOnDone = nullptr);
    // Moves the anchored y by yOffset from where it stands at the call.
    static void DOOffsetY(engine::Graphic* graphic, float yOffset, float timeAnimation, float timeDelay,
                          Callback actionOnDone = nullptr);
    static void SetAnchorPos(engine::Graphic* graphic, engine::Vector2 pos);
};

class ColorUIExtend {
public:
    static engine::Color GetColor(engine::Graphic* graphic) { return graphic->color(); }
    static engine::Color SetColor(engine::Graphic* graphic, engine::Color color) {
        graphic->SetColor(color);
        return color;
    }
    static engine::Color SetAlpha(engine::Graphic* graphic, float alpha) {
        engine::Color c = graphic->color();
        c.a = alpha;
        graphic->SetColor(c);
        return c;
    }
};

class TransformTween {
public:
    using Callback = std::function<void()>;
    static void DoScale(engine::Transform* transform, float scaleFrom, float scaleTo, float timeAnimation,
                        float delayTime, bool autoRevese);
    static void DoMoveZ(engine::Transform* transform, float from, float to, float timeAnimation, float delayTime,
                        bool autoRevese, Callback onDone = nullptr);
    static void DoRotateZ(engine::Transform* transform, float to, float timeAnimation, float delayTime,
                          Callback onDone = nullptr);
    static void DoShakeScreen(engine::Transform* transform, float timeAnimation, float strength, float timeDelay,
                              Callback onDone = nullptr);
    // One full turn (-360 degrees about z) per loop, each added to the last; loop -1 is endless.
    static void DoRotate(engine::Transform* transform, float timeAnimation, int loop, Callback onAnimationDone,
                         bool resetLocal);
    // Local y to detalY and back, `loop` times.
    static void DoJump(engine::Transform* transform, float timeAnimation, int loop, float detalY,
                       Callback onAnimationDone, bool resetLocal);
};
