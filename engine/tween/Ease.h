#pragma once
// Easing curves: map a tween's linear progress t (0..1) to the value's progress (0 at t = 0, 1 at t = 1;
// Back and Elastic overshoot in between). The default of every tween is TweenDefaults::ease (OutQuad).
#include <functional>

namespace engine {

// clang-format off
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,           // overshoot, usually 1.70158
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};
// clang-format on

// A curve of your own (e.g. sampled from a table): t 0..1 in, progress out.
using EaseFunction = std::function<float(float t)>;

// Progress at t (0..1) for the ease. `overshoot` is used by the Back family only.
float EaseEvaluate(Ease ease, float t, float overshoot = 1.70158f);

// Every named ease, for tests and tools.
inline constexpr Ease kAllEases[] = {
    Ease::Linear,      Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InQuad,   Ease::OutQuad,
    Ease::InOutQuad,   Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuart,  Ease::OutQuart,
    Ease::InOutQuart,  Ease::InQuint,   Ease::OutQuint,   Ease::InOutQuint,   Ease::InExpo,   Ease::OutExpo,
    Ease::InOutExpo,   Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,    Ease::InBack,   Ease::OutBack,
    Ease::InOutBack,   Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

const char* EaseName(Ease ease);

}  // namespace engine
