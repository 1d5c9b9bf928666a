#pragma once
// QualityManager: the graphics quality level. Taken at first activation from the preference "GraphicManager"
// (0..3) or, when never chosen, from the device's memory (never Ultra, and not stored); each level applies its
// render settings. The level is static, so rounds and displays read it without an instance.
#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/ui/Text.h"

class UISlider;

enum class Quality { Unknown = -1, Low = 0, Normal = 1, High = 2, Ultra = 3 };

class QualityManager : public engine::Behaviour {
public:
    using QualityDelegate = engine::Event<Quality>;
    static constexpr const char* kPrefKey = "GraphicManager";

    engine::Text* qualityStatus = nullptr;  // shows the level's name
    UISlider* graphicSlider = nullptr;      // whole numbers 0..3

    static Quality GetQuality() { return quality; }
    // A new level applies its row of render settings, logs the factor in force and raises OnQualityChanged.
    static void SetQuality(Quality value);
    static int QualityInt();  // 0..3 (Unknown reads 0)
    static inline QualityDelegate OnQualityChanged;
    static QualityManager* instance() { return instance_.get(); }
    static void AutoCheckQuality();
    // The automatic choice for memory sizes in MB (strict thresholds; Android has its own).
    static Quality AutoQuality(bool android, int systemMB, int graphicsMB);
    static const char* Name(Quality q);

    void ValueChanged(float value);
    void UpdateStatus();

protected:
    void Awake() override;
    void Start() override;

private:
    static inline Quality quality = Quality::Unknown;
    static inline engine::Ref<QualityManager> instance_;
};
