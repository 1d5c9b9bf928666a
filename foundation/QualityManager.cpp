/*
 * Holds the graphics level as static state and turns it into engine settings. SetQuality is the
 * one place that changes it: it stores the level, applies the row from RowFor and tells the
 * listeners. Start feeds it the saved or the automatic level; the slider feeds it through
 * ValueChanged, which also saves the choice.
 */
#include "foundation/QualityManager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/render/SystemInfo.h"
#include "ui/UISlider.h"

using namespace engine;

namespace {
struct Row {
    float dpiFactor;
    ShadowQuality shadows;
    int antiAliasing;
};
Row RowFor(Quality q) {
    switch (q) {
        case Quality::Ultra:
            return {1.0f, ShadowQuality::All, 1};
        case Quality::High:
            return {0.9f, ShadowQuality::All, 0};
        case Quality::Normal:
            return {0.8f, ShadowQuality::HardOnly, 0};
        case Quality::Low:
            return {0.7f, ShadowQuality::Disable, 0};
        default:
            return {0.9f, ShadowQuality::All, 0};
    }
}
}  // namespace

const char* QualityManager::Name(Quality q) {
    switch (q) {
        case Quality::Low:
            return "Low";
        case Quality::Normal:
            return "Normal";
        case Quality::High:
            return "High";
        case Quality::Ultra:
            return "Ultra";
        default:
            return "Unknown";
    }
}

void QualityManager::SetQuality(Quality value) {
    // The level starts as Unknown, so the first real level passes this check and is applied, even
    // Low.
    if (value == quality) return;
    // Stored before the event is raised, so a listener that calls GetQuality sees the new level.
    quality = value;
    Row r = RowFor(value);
    QualitySettings::resolutionScalingFixedDPIFactor = r.dpiFactor;
    QualitySettings::shadows = r.shadows;
    QualitySettings::antiAliasing = r.antiAliasing;
    Log::Info("ResolutionScalingFixedDPIFactor: " + std::to_string(QualitySettings::resolutionScalingFixedDPIFactor));
    OnQualityChanged.Invoke(value);
}

int QualityManager::QualityInt() { return std::clamp((int)quality, 0, 3); }

Quality QualityManager::AutoQuality(bool android, int sys, int gfx) {
    if (android) {
        // Both memories must pass as a pair. 3000 MB system and 1000 MB graphics give Normal on
        // Android, where the second pair needs more than 1023, but High elsewhere, where more than
        // 511 is enough.
        if ((sys > 4095 && gfx > 2047) || (sys > 2047 && gfx > 1023)) return Quality::High;
        if (sys > 1023 && gfx > 511) return Quality::Normal;
        return Quality::Low;
    }
    if ((sys > 4095 && gfx > 1023) || (sys > 2047 && gfx > 511)) return Quality::High;
    if (sys > 1023 && gfx > 255) return Quality::Normal;
    return Quality::Low;
}

void QualityManager::AutoCheckQuality() {
    SetQuality(AutoQuality(Application::platform == RuntimePlatform::Android, SystemInfo::systemMemorySize(),
                           SystemInfo::graphicsMemorySize()));
}

void QualityManager::Awake() { instance_ = this; }

void QualityManager::Start() {
    Log::Info("ResolutionScalingFixedDPIFactor Default: " +
              std::to_string(QualitySettings::resolutionScalingFixedDPIFactor));
    int stored = Preferences::GetInt(kPrefKey, -1);
    // A stored value is clamped before the cast, so a saved 7 loads as Ultra.
    if (stored < 0)
        AutoCheckQuality();
    else
        SetQuality((Quality)std::clamp(stored, 0, 3));
    if (!graphicSlider) {
        Log::Warning("[QualityManager] graphicSlider NULL");
        return;
    }
    // The callback holds a Ref and tests it, so a slider that outlives this object does no harm.
    graphicSlider->OnChangedAction([self = Ref<QualityManager>(this)](float v) {
        if (self) self->ValueChanged(v);
    });
    graphicSlider->SetValue((float)QualityInt());
    UpdateStatus();
}

void QualityManager::ValueChanged(float value) {
    SetQuality((Quality)(int)value);
    UpdateStatus();
    // Saved even when the level didn't change, which turns an automatic level into a stored one
    // that Start loads next time.
    Preferences::SetInt(kPrefKey, QualityInt());
    Preferences::Save();
}

void QualityManager::UpdateStatus() {
    if (!qualityStatus) return;
    std::string n = Name(quality);
    for (char& c : n) c = (char)std::toupper((unsigned char)c);
    qualityStatus->SetText(n);
}
