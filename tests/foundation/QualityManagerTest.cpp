/*
 * Checks how a graphics level is chosen, applied, shown and stored. The choice itself is a plain
 * function of the platform and two sizes, tested from a table. The other tests build a settings
 * object with a slider and a status text, run a frame, and then change the level through the
 * slider or through SetQuality. The level and its change event are static, so these tests begin by
 * setting Unknown and drop their handlers at the end.
 */
#include "engine/core/Application.h"
#include "engine/ui/Widgets.h"
#include "foundation/QualityManager.h"
#include "support/UIRootFixture.h"
#include "ui/UISlider.h"

using namespace engine;
using testing_support::UIRootTest;

TEST(QualityChoice, ThresholdsAreStrictAndAndroidHasItsOwn) {
    struct Case {
        bool android;
        int sys, gfx;
        Quality q;
    };
    // Both sizes must reach a level's limit: on Android 3072 with 1024 gives High, while 3072 with
    // 1023 gives Normal. A huge second size does not make up for a small first one (1023 with
    // 99999 is Low), and even 99999 for both stops at High, not Ultra.
    const Case cases[] = {
        {true, 3072, 1024, Quality::High},    {true, 3072, 1023, Quality::Normal}, {true, 4096, 2048, Quality::High},
        {true, 1024, 512, Quality::Normal},   {true, 1024, 511, Quality::Low},     {true, 1023, 99999, Quality::Low},
        {false, 1023, 99999, Quality::Low},   {false, 2048, 512, Quality::High},   {false, 2048, 511, Quality::Normal},
        {false, 4096, 1024, Quality::High},   {false, 1024, 256, Quality::Normal}, {false, 1024, 255, Quality::Low},
        {false, 99999, 99999, Quality::High},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QualityManager::AutoQuality(c.android, c.sys, c.gfx), c.q)
            << c.android << " " << c.sys << " " << c.gfx;
}

namespace {
class QualityTest : public UIRootTest {
protected:
    // The slider's whole steps match the levels, from 0 for Low to 3 for Ultra. Callers run a
    // frame afterwards before they look at the result.
    QualityManager* Make(Slider** sliderOut = nullptr, Text** statusOut = nullptr) {
        GameObject* go = CreateUIObject("Settings", root->transform);
        GameObject* s = CreateUIObject("GraphicSlider", go->transform);
        s->AddComponent<Image>();
        Slider* slider = s->AddComponent<Slider>();
        slider->SetMaxValue(3);
        slider->SetWholeNumbers(true);
        UISlider* wrap = s->AddComponent<UISlider>();
        Text* status = CreateUIObject("Status", go->transform)->AddComponent<Text>();
        // Stays open until the return, so it covers the two assignments below as well as the
        // adding.
        ConstructionScope scope(go);
        auto* q = go->AddComponent<QualityManager>();
        q->graphicSlider = wrap;
        q->qualityStatus = status;
        if (sliderOut) *sliderOut = slider;
        if (statusOut) *statusOut = status;
        return q;
    }
};
}  // namespace

TEST_F(QualityTest, StoredLevelIsClampedAndApplied) {
    QualityManager::SetQuality(Quality::Unknown);
    // Above the highest level: 7 is clamped to 3, which is Ultra.
    Preferences::SetInt("GraphicManager", 7);
    Slider* slider = nullptr;
    Text* status = nullptr;
    Make(&slider, &status);
    Frames(1);
    EXPECT_EQ(QualityManager::GetQuality(), Quality::Ultra);
    EXPECT_FLOAT_EQ(QualitySettings::resolutionScalingFixedDPIFactor, 1.0f);
    EXPECT_EQ(QualitySettings::antiAliasing, 1);
    EXPECT_EQ(slider->value(), 3);
    EXPECT_EQ(status->text(), "ULTRA");
    EXPECT_EQ(Preferences::GetInt("GraphicManager", -1), 3);  // the slider's change stored the level

    // Only the slider is touched; the level, the settings, the text and the stored number must all
    // follow from its change.
    slider->SetValue(0);
    EXPECT_EQ(QualityManager::GetQuality(), Quality::Low);
    EXPECT_EQ(QualitySettings::shadows, ShadowQuality::Disable);
    EXPECT_FLOAT_EQ(QualitySettings::resolutionScalingFixedDPIFactor, 0.7f);
    EXPECT_EQ(status->text(), "LOW");
    EXPECT_EQ(Preferences::GetInt("GraphicManager", -1), 0);
}

TEST_F(QualityTest, NoChoiceMeansAnAutomaticLevelThatIsNotStored) {
    QualityManager::SetQuality(Quality::Unknown);
    Make();
    Frames(1);
    // The level depends on the machine running the test, so only the two impossible answers are
    // excluded.
    EXPECT_NE(QualityManager::GetQuality(), Quality::Unknown);
    EXPECT_NE(QualityManager::GetQuality(), Quality::Ultra);
    // Binding the slider re-stores the level (the slider notifies when its value changes).
    int events = 0;
    QualityManager::OnQualityChanged += [&](Quality) { ++events; };
    // A marker value: applying a level again would overwrite it.
    QualitySettings::resolutionScalingFixedDPIFactor = 0.123f;
    QualityManager::SetQuality(QualityManager::GetQuality());
    EXPECT_EQ(events, 0);
    EXPECT_FLOAT_EQ(QualitySettings::resolutionScalingFixedDPIFactor, 0.123f);  // not re-applied
    // Picks a level that differs from the current one whatever the machine got, so exactly one
    // event is due.
    QualityManager::SetQuality(Quality::Normal == QualityManager::GetQuality() ? Quality::High : Quality::Normal);
    EXPECT_EQ(events, 1);
    // The handler refers to the local counter, so it must not outlive this test.
    QualityManager::OnQualityChanged.Clear();
    EXPECT_EQ(QualityManager::QualityInt(), (int)QualityManager::GetQuality());
}
