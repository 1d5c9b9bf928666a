/*
 * Animates and formats what the UI shows: counting texts, fades, scalings and moves, plus number
 * patterns and case mapping. The graphic helpers that take a start value set it at once, then
 * start a tween and hand the caller's callback to its completion; two-step effects start the
 * second tween when the first completes. Those chained steps hold a Ref and test it, since the
 * object can go while a tween runs. The case functions decode UTF-8, map one code point at a time
 * and encode it again.
 */
#include "foundation/TextExtend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/UITweens.h"
#include "foundation/UIAnimation.h"

using namespace engine;

namespace {
// Widened before negating, since -INT_MIN doesn't fit an int. A comma goes in where the digits
// left are a multiple of three: 1234567 has 6 left at index 1 and 3 at index 4, giving 1,234,567.
std::string Grouped(int value) {
    std::string digits = std::to_string(value < 0 ? -(long long)value : (long long)value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}
}  // namespace

// Replaces each {0...} with value and copies the rest unchanged. Only the four listed specs group
// digits: "{0:N0} coins" with 1500 gives "1,500 coins", while another spec prints a plain 1500. A
// "{0" with no closing brace is copied as text.
std::string TextExtend::Format(const std::string& format, int value) {
    std::string out;
    for (size_t i = 0; i < format.size();) {
        if (format.compare(i, 2, "{0") == 0) {
            size_t close = format.find('}', i);
            if (close != std::string::npos) {
                std::string spec = format.substr(i + 2, close - i - 2);
                if (spec.empty())
                    out += std::to_string(value);
                else if (spec == ":N0" || spec == ":n0" || spec == ":#,0" || spec == ":#,##0")
                    out += Grouped(value);
                else
                    out += std::to_string(value);
                i = close + 1;
                continue;
            }
        }
        out += format[i++];
    }
    return out;
}

void TextExtend::DOText(Text* uiText, int startValue, int endValue, float timeAnimation, float delayTime,
                        const std::string& format, std::function<void(int)> onChanged, Callback onDone) {
    if (!uiText) return;
    // The id comes from the text itself, so a new count stops one still running on that text and
    // the two don't fight over it.
    TweenId id(uiText->GetInstanceID());
    Tweens::KillById(id, false);
    // -1 asks for a duration taken from the end value: 10 gives 0.25 s, 100 gives 1 s, 500 gives
    // 1.5 s.
    float duration = timeAnimation == -1 ? std::clamp(endValue * 0.01f, 0.25f, 1.5f) : timeAnimation;
    Ref<Text> t(uiText);
    // Shared, because the lambda can't change its own copies but has to remember the last number
    // shown. Seeded with endValue, so a count whose start equals its end reports no change.
    auto last = std::make_shared<int>(endValue);
    Tweens::Number((float)startValue, (float)endValue, duration,
                   [t, last, format, onChanged](float value) {
                       int v = (int)std::floor(value);
                       if (v == *last || !t) return;
                       t->SetText(Format(format, v));
                       *last = v;
                       if (onChanged) onChanged(v);
                   })
        .SetDelay(delayTime)
        .SetId(id)
        .SetTarget(uiText)
        .OnComplete([t, endValue, format, onDone] {
            // Writes the exact int: the tween runs on floats, which can't hold every whole number
            // above 16,777,216.
            if (t) t->SetText(Format(format, endValue));
            if (onDone) onDone();
        });
}

void TextExtend::DOText(Text* uiText, const std::string& startValue, const std::string& endValue, float timeAnimation,
                        float delayTime, const std::string& fomat, Callback onDone, ScrambleMode scrambleMode) {
    (void)fomat;
    if (!uiText) return;
    uiText->SetText(startValue);
    Ref<Text> t(uiText);
    Tween tw = Tweens::ToText(
                   [t](const std::string& s) {
                       if (t) t->SetText(s);
                   },
                   startValue, endValue, timeAnimation, scrambleMode)
                   .SetDelay(delayTime)
                   .SetTarget(uiText);
    if (onDone) tw.OnComplete(std::move(onDone));
}

// ---- GraphicExtend ----

void GraphicExtend::DOFadeIn(Graphic* graphic, float timeAnimation, float delayTime, float startValue, float endValue,
                             Callback actionOnDone) {
    DOFadeInOut(graphic, timeAnimation, 0, 0, startValue, endValue, delayTime, false, std::move(actionOnDone));
}

void GraphicExtend::DOFadeInOut(Graphic* graphic, float timeAnimationIn, float timeAppear, float timeAnimationOut,
                                float startValue, float endValue, float delayTime, bool reverse,
                                Callback actionOnDone) {
    if (!graphic) return;
    graphic->SetAlpha(startValue);
    Ref<Graphic> g(graphic);
    DOFade(graphic, endValue, timeAnimationIn)
        .SetDelay(delayTime)
        .OnComplete([g, reverse, timeAppear, timeAnimationOut, startValue, actionOnDone] {
            // Without reverse the fade in ends the effect. With it, timeAppear becomes the delay
            // of the fade back and the callback waits for that: 0.5 in, 1 hold and 0.5 out call it
            // 2 s after delayTime. If the graphic is gone when the fade in ends, the callback is
            // dropped.
            if (!reverse) {
                if (actionOnDone) actionOnDone();
                return;
            }
            if (!g) return;
            Tween back = DOFade(g.get(), startValue, timeAnimationOut).SetDelay(timeAppear);
            if (actionOnDone) back.OnComplete(actionOnDone);
        });
}

void GraphicExtend::DOScaleInOut(Graphic* graphic, float timeAnimation, Callback actionOnDone) {
    // One eighth in, six eighths shown, one eighth out: 2 s splits into 0.25, 1.5 and 0.25.
    DOScaleInOut(graphic, timeAnimation * 0.125f, timeAnimation * 0.75f, timeAnimation * 0.125f,
                 std::move(actionOnDone));
}

void GraphicExtend::DOScaleInOut(Graphic* graphic, float timeIn, float timeAppear, float timeOut,
                                 Callback actionOnDone) {
    if (!graphic) return;
    Transform* tr = graphic->transform;
    tr->SetLocalScale({0, 0, 0});
    Ref<Transform> t(tr);
    engine::DOScale(tr, 1.0f, timeIn).OnComplete([t, timeAppear, timeOut, actionOnDone] {
        // With the transform gone the second half doesn't start, so actionOnDone isn't called.
        if (!t) return;
        Tween out = engine::DOScale(t.get(), 0.0f, timeOut).SetDelay(timeAppear);
        if (actionOnDone) out.OnComplete(actionOnDone);
    });
}

void GraphicExtend::DOScale(Graphic* graphic, float timeAnimation, float startValue, float endValue, float timeDelay,
                            Callback actionOnDone) {
    if (!graphic) return;
    graphic->transform->SetLocalScale({startValue, startValue, startValue});
    Tween t = engine::DOScale(graphic->transform, endValue, timeAnimation).SetDelay(timeDelay);
    if (actionOnDone) t.OnComplete(std::move(actionOnDone));
}

void GraphicExtend::DoMoveY(Graphic* graphic, float posY, float timeAnimation, Callback actionOnDone) {
    if (!graphic) return;
    Tween t = DOAnchorPosY(graphic->rectTransform(), posY, timeAnimation);
    if (actionOnDone) t.OnComplete(std::move(actionOnDone));
}

void GraphicExtend::DOOffsetY(Graphic* graphic, float yOffset, float timeAnimation, float timeDelay,
                              Callback actionOnDone) {
    if (!graphic) return;
    RectTransform* rt = graphic->rectTransform();
    // The goal is fixed now, not after timeDelay: at y 100 an offset of 50 aims for 150. A call
    // during a running move measures from the point reached so far.
    Tween t = DOAnchorPosY(rt, rt->anchoredPosition().y + yOffset, timeAnimation).SetDelay(timeDelay);
    if (actionOnDone) t.OnComplete(std::move(actionOnDone));
}

void GraphicExtend::SetAnchorPos(Graphic* graphic, Vector2 pos) {
    if (graphic) graphic->rectTransform()->SetAnchoredPosition(pos);
}

// ---- TransformTween ----

namespace {
// Local y and the local z angle back to 0.
void ResetLocal(Transform* t) {
    Vector3 p = t->localPosition();
    t->SetLocalPosition({p.x, 0, p.z});
    Vector3 e = t->localEulerAngles();
    t->SetLocalEulerAngles({e.x, e.y, 0});
}
}  // namespace

void TransformTween::DoScale(Transform* transform, float scaleFrom, float scaleTo, float timeAnimation, float delayTime,
                             bool autoRevese) {
    if (!transform) {
        Log::Error("[TransformExtend] DoScale: transform NULL");
        return;
    }
    if (!autoRevese) {
        engine::DOScale(transform, scaleTo, 0.35f * timeAnimation).SetEase(Ease::InCubic);
        return;
    }
    Tweens::Kill(transform, false);
    Ref<Transform> t(transform);
    // The way out takes 35% of timeAnimation and the way back 65%. scaleFrom is the scale to
    // return to; it isn't set at the start.
    engine::DOScale(transform, scaleTo, 0.35f * timeAnimation)
        .SetEase(Ease::InCubic)
        .SetDelay(delayTime)
        .OnComplete([t, scaleFrom, timeAnimation] {
            if (t) engine::DOScale(t.get(), scaleFrom, 0.65f * timeAnimation).SetEase(Ease::OutCubic);
        });
}

void TransformTween::DoMoveZ(Transform* transform, float from, float to, float timeAnimation, float delayTime,
                             bool autoRevese, Callback onDone) {
    if (!transform) {
        Log::Error("[TransformExtend] DoMoveZ: transform NULL");
        return;
    }
    UIAnimation::DoMoveZ(transform, from, to, timeAnimation, delayTime, autoRevese, std::move(onDone));
}

void TransformTween::DoRotateZ(Transform* transform, float to, float timeAnimation, float delayTime, Callback onDone) {
    if (!transform) {
        Log::Error("[TransformExtend] DoRotateZ: transform NULL");
        return;
    }
    UIAnimation::DoRotateZ(transform, to, timeAnimation, delayTime, std::move(onDone));
}

void TransformTween::DoShakeScreen(Transform* transform, float timeAnimation, float strength, float timeDelay,
                                   Callback onDone) {
    UIAnimation::DoShakeScreen(transform, timeAnimation, strength, timeDelay, std::move(onDone));
}

void TransformTween::DoRotate(Transform* transform, float timeAnimation, int loop, Callback onAnimationDone,
                              bool resetLocal) {
    if (!transform) return;
    // The old tween has to go first, or it could write over the reset; the reset has to come
    // before the new tween, whose turn is added to the current angle.
    Tweens::Kill(transform, false);
    if (resetLocal) ResetLocal(transform);
    Tween t = DOLocalRotate(transform, {0, 0, -360}, timeAnimation, RotateMode::LocalAxisAdd)
                  .SetEase(Ease::Linear)
                  .SetLoops(loop, LoopType::Incremental);
    if (onAnimationDone) t.OnComplete(std::move(onAnimationDone));
}

void TransformTween::DoJump(Transform* transform, float timeAnimation, int loop, float detalY, Callback onAnimationDone,
                            bool resetLocal) {
    if (!transform) return;
    Tweens::Kill(transform, false);
    if (resetLocal) ResetLocal(transform);
    // detalY is the local y to reach, not a height; the two agree when y starts at 0, as after
    // ResetLocal.
    Tween t = DOLocalMoveY(transform, detalY, timeAnimation).SetLoops(loop, LoopType::Yoyo);
    if (onAnimationDone) t.OnComplete(std::move(onAnimationDone));
}

// ---- numbers and case ----

std::string TextExtend::FormatNumber(double value, const std::string& pattern) {
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value < 0 ? "-Infinity" : "Infinity");
    // Only the part before the first semicolon counts; a negative value uses it too and gets its
    // minus sign when the result is put together.
    const std::string section = pattern.substr(0, pattern.find(';'));
    // Without a pattern the value shows up to seven significant digits: 1234.5678 gives 1234.568.
    if (section.empty()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.7g", value);
        return buf;
    }
    std::string prefix, suffix;
    int intZeros = 0, fracZeros = 0, fracHashes = 0, percent = 0;
    bool decimal = false, grouping = false, seenDigit = false, bodyDone = false, pendingComma = false;
    auto literal = [&](const std::string& s) { (seenDigit ? suffix : prefix) += s; };
    for (size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        const bool placeholder = c == '0' || c == '#';
        if (placeholder && !bodyDone) {
            seenDigit = true;
            // A comma means grouping only when another placeholder follows it before the decimal
            // point, so "#,##0" groups and "0," doesn't.
            if (pendingComma && !decimal) grouping = true;
            pendingComma = false;
            if (decimal)
                (c == '0' ? fracZeros : fracHashes)++;
            else if (c == '0')
                ++intZeros;
            continue;
        }
        if (c == '.' && !decimal && !bodyDone) {
            decimal = true;
            continue;
        }
        if (c == ',' && seenDigit && !decimal && !bodyDone) {
            pendingComma = true;
            continue;
        }
        // The first literal after a placeholder ends the number, so "0 x 0" shows 5 as "5 x 0".
        if (seenDigit) bodyDone = true;
        if (c == '%') {
            ++percent;
            literal("%");
        } else if (c == '\'' || c == '"') {
            // Quoted text is taken as it stands, so a 0 or % inside has no effect; without a
            // closing quote it runs to the end of the section.
            const size_t close = section.find(c, i + 1);
            literal(section.substr(i + 1, (close == std::string::npos ? section.size() : close) - i - 1));
            i = close == std::string::npos ? section.size() : close;
        } else if (c == '\\' && i + 1 < section.size()) {
            literal(std::string(1, section[++i]));
        } else {
            literal(std::string(1, c));
        }
    }
    if (!seenDigit) return prefix;
    // Scaled before rounding, so 0.256 with "0.0%" keeps its decimal and gives 25.6%.
    for (int i = 0; i < percent; ++i) value *= 100;
    const int decimals = fracZeros + fracHashes;
    // Halves round away from zero, as people write numbers (0.25 shows as 0.3 with one decimal).
    const double scale = std::pow(10.0, decimals);
    // Past 1e15 the scaled number nears 2^53, where doubles stop holding every whole number, so
    // the rounding step is skipped.
    const double rounded =
        std::fabs(value) * scale < 1e15 ? std::round(std::fabs(value) * scale) / scale : std::fabs(value);
    // The largest double has 309 digits before the point, which leaves room for 89 decimals;
    // snprintf cuts off anything longer.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
    std::string digits = buf, intPart = digits, fracPart;
    if (size_t dot = digits.find('.'); dot != std::string::npos) {
        intPart = digits.substr(0, dot);
        fracPart = digits.substr(dot + 1);
    }
    // Tested on the rounded digits, so -0.04 with "0.0" gives 0.0 and not -0.0.
    const bool zero =
        intPart.find_first_not_of('0') == std::string::npos && fracPart.find_first_not_of('0') == std::string::npos;
    // Leading zeros are stripped, then padded back to what the pattern demands: 0.5 gives .5 with
    // "#.##" and 00.5 with "00.0". For all zeros the search returns npos, which min turns into the
    // whole length.
    intPart.erase(0, std::min(intPart.find_first_not_of('0'), intPart.size()));
    while ((int)intPart.size() < intZeros) intPart.insert(0, "0");
    while ((int)fracPart.size() > fracZeros && !fracPart.empty() && fracPart.back() == '0') fracPart.pop_back();
    // Runs after the padding, so padded zeros are grouped as well: 42 with "000,000" gives
    // 000,042.
    if (grouping)
        for (int at = (int)intPart.size() - 3; at > 0; at -= 3) intPart.insert((size_t)at, ",");
    std::string out = (value < 0 && !zero ? "-" : "") + prefix + intPart;
    if (!fracPart.empty()) out += "." + fracPart;
    return out + suffix;
}

namespace {

// Decodes one code point at i (advancing i); a broken byte reads as itself.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
    const unsigned char c = (unsigned char)s[i];
    // The lead byte tells how many bytes follow, and 0x3F >> extra keeps its payload bits: C6 B0
    // gives (6 << 6) | 0x30 = 0x1B0.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // A sequence cut off by the end of the string is read as a single byte, which keeps s[i + k]
    // in range.
    if (extra && i + extra >= s.size()) extra = 0;
    uint32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
        const unsigned char n = (unsigned char)s[i + k];
        if ((n & 0xC0) != 0x80) {
            extra = 0;
            cp = c;
            break;
        }
        cp = (cp << 6) | (n & 0x3F);
    }
    i += 1 + extra;
    return cp;
}

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += (char)cp;
    } else if (cp < 0x800) {
        out += (char)(0xC0 | (cp >> 6));
        out += (char)(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += (char)(0xE0 | (cp >> 12));
        out += (char)(0x80 | ((cp >> 6) & 0x3F));
        out += (char)(0x80 | (cp & 0x3F));
    } else {
        out += (char)(0xF0 | (cp >> 18));
        out += (char)(0x80 | ((cp >> 12) & 0x3F));
        out += (char)(0x80 | ((cp >> 6) & 0x3F));
        out += (char)(0x80 | (cp & 0x3F));
    }
}

// Pairs where the upper case is the even code point and the lower the odd one after it.
bool EvenOddPair(uint32_t cp) {
    // The gaps matter: 0x130 and 0x131, for example, are the dotted capital and the dotless small
    // i, which aren't a pair.
    return (cp >= 0x0100 && cp <= 0x012F) || (cp >= 0x0132 && cp <= 0x0137) || (cp >= 0x014A && cp <= 0x0177) ||
           (cp >= 0x01A0 && cp <= 0x01A5) || (cp >= 0x0460 && cp <= 0x0481) || (cp >= 0x048A && cp <= 0x04BF) ||
           (cp >= 0x04D0 && cp <= 0x052F) || (cp >= 0x1E00 && cp <= 0x1E95) || (cp >= 0x1EA0 && cp <= 0x1EFF);
}
// Pairs where the upper case is the odd code point and the lower the even one after it.
bool OddEvenPair(uint32_t cp) {
    return (cp >= 0x0139 && cp <= 0x0148) || (cp >= 0x0179 && cp <= 0x017E) || (cp >= 0x04C1 && cp <= 0x04CE);
}

uint32_t Upper(uint32_t cp) {
    if (cp >= 'a' && cp <= 'z') return cp - 32;
    // 0xF7 is the division sign, 32 above the multiplication sign; neither has a case.
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 32;
    if (cp == 0xFF) return 0x178;
    if (cp == 0x1B0) return 0x1AF;  // ư
    // Clearing the low bit gives the even partner for the range test: 0x1EA1 tests 0x1EA0 and
    // returns it.
    if (EvenOddPair(cp & ~1u) && (cp & 1)) return cp - 1;
    if (OddEvenPair(cp - 1) && !(cp & 1)) return cp - 1;
    if (cp >= 0x3B1 && cp <= 0x3C9 && cp != 0x3C2) return cp - 32;
    // The final sigma shares its capital with the ordinary one at 0x3C3; subtracting 32 would give
    // the unassigned 0x3A2.
    if (cp == 0x3C2) return 0x3A3;
    if (cp >= 0x3AC && cp <= 0x3AF) return cp == 0x3AC ? 0x386 : cp - 37;
    if (cp >= 0x430 && cp <= 0x44F) return cp - 32;
    if (cp >= 0x450 && cp <= 0x45F) return cp - 80;
    return cp;
}

// Mirrors Upper, apart from letters that share a capital: 0x3A3 becomes 0x3C3, so a final sigma
// doesn't survive a trip through both.
uint32_t Lower(uint32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + 32;
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 32;
    if (cp == 0x178) return 0xFF;
    if (cp == 0x1AF) return 0x1B0;
    if (EvenOddPair(cp) && !(cp & 1)) return cp + 1;
    if (OddEvenPair(cp) && (cp & 1)) return cp + 1;
    if (cp >= 0x391 && cp <= 0x3A9 && cp != 0x3A2) return cp + 32;
    if (cp == 0x386) return 0x3AC;
    if (cp >= 0x388 && cp <= 0x38A) return cp + 37;
    if (cp >= 0x410 && cp <= 0x42F) return cp + 32;
    if (cp >= 0x400 && cp <= 0x40F) return cp + 80;
    return cp;
}

std::string MapCase(const std::string& text, uint32_t (*map)(uint32_t)) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const uint32_t cp = NextCodePoint(text, i);
        // A valid character from 0x80 up takes at least two bytes, so a one-byte step marks a
        // broken byte. Encoding it would turn it into two bytes.
        if (cp >= 0x80 && i - start == 1)
            out += text[start];  // a broken byte stays as it was
        else if (cp == 0xDF && map == Upper)
            out += "SS";  // no single capital in common use
        else
            AppendUtf8(out, map(cp));
    }
    return out;
}

}  // namespace

std::string TextExtend::ToUpper(const std::string& text) { return MapCase(text, Upper); }
std::string TextExtend::ToLower(const std::string& text) { return MapCase(text, Lower); }
