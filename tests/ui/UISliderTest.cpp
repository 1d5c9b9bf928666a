/*
 * Follows a slider value through its wrapper: a change rewrites the label, is stored in the
 * preferences under the object's name and reaches the change listeners. Setting the value, setting
 * it in scaled units and animating it all lead to that same result. The object name is the storage
 * key, so two sliders of one name share a value. Quality and preferences are global, which is why
 * the tests that depend on them set them up and clean up themselves.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/platform/Platform.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Widgets.h"
#include "foundation/QualityManager.h"
#include "support/UIRootFixture.h"
#include "ui/UISlider.h"
#include "support/TempDir.h"

using namespace engine;
using testing_support::UIRootTest;

namespace {
class SliderTest : public UIRootTest {
protected:
    // A slider object of that name with a value label; the wrapper wakes with the given set-up.
    UISlider* Make(const std::string& name, const std::function<void(UISlider*)>& setUp = nullptr) {
        GameObject* go = CreateUIObject(name, root->transform);
        go->AddComponent<Image>();
        Slider* s = go->AddComponent<Slider>();
        label = CreateUIObject("Value", go->transform)->AddComponent<Text>();
        // The scope must be open before the wrapper is added: it holds back the wake until this
        // function returns, when the label and the caller's settings are in place.
        ConstructionScope scope(go);
        auto* w = go->AddComponent<UISlider>();
        w->valueText = label;
        if (setUp) setUp(w);
        (void)s;
        return w;
    }
    // Belongs to the slider made last; each call of Make replaces it.
    Text* label = nullptr;
};
}  // namespace

TEST_F(SliderTest, LabelIsTheScaledValueInItsFormatWithItsUnitUpperCased) {
    UISlider* s = Make("Volume", [](UISlider* w) {
        w->scaleValue = 100;
        w->valueName = "% vol";
    });
    Frames(1);
    // 0.25 x 100 gives 25.0 on the label, and the way back divides: 80 / 100 = 0.8.
    s->SetValue(0.25f);
    EXPECT_EQ(label->text(), "25.0% VOL");
    EXPECT_FLOAT_EQ(s->ScaleValue(), 25.0f);
    s->SetScaleValue(80);
    EXPECT_FLOAT_EQ(s->Value(), 0.8f);
    EXPECT_EQ(label->text(), "80.0% VOL");
    s->toUpper = false;
    // The label is built from the settings at the time of an update, so a changed field needs this
    // call to show.
    s->UpdateStatus();
    EXPECT_EQ(label->text(), "80.0% vol");
    // A text set directly replaces the whole label, number and unit included.
    s->SetStringValue("max");
    EXPECT_EQ(label->text(), "max");
}

TEST_F(SliderTest, ValueIsKeptUnderTheObjectsNameAndReadBackByTheNextSlider) {
    const std::string dataDir = testing_support::MakeTempDir("slider");
    Platform::Init(dataDir);
    UISlider* first = Make("MusicVolume");
    Frames(1);
    first->SetValue(0.6f);
    // The default of -1 lies outside the slider's values, so a missing key can't pass for a stored
    // one.
    EXPECT_FLOAT_EQ(Preferences::GetFloat("MusicVolume", -1), 0.6f) << "stored on every change";
    Preferences::Load();  // what was saved, as a restart reads it
    EXPECT_FLOAT_EQ(Preferences::GetFloat("MusicVolume", -1), 0.6f);
    UISlider* second = Make("MusicVolume");
    // No frame has run since Make, so the stored value must be loaded during the wake.
    EXPECT_FLOAT_EQ(second->Value(), 0.6f);

    UISlider* unsaved = Make("Other", [](UISlider* w) { w->autoSaveLoad = false; });
    Frames(1);
    unsaved->SetValue(0.3f);
    EXPECT_FALSE(Preferences::HasKey("Other"));
    Platform::Shutdown();
    std::error_code ec;
    // The error code overload keeps a failed clean-up from throwing out of the test.
    std::filesystem::remove_all(dataDir, ec);
}

TEST_F(SliderTest, AnimationJumpsAtTheLowestQualityAndTakesQualityTimesTheTimeAbove) {
    std::vector<float> heard;
    UISlider* s = Make("Bar");
    Frames(1);
    s->OnChangedAction([&](float v) { heard.push_back(v); });

    QualityManager::SetQuality(Quality::Low);
    s->SetValueAnimation(1.0f, 0.5f);
    // No frame runs in between: at Low the value is there when the call returns, with one
    // notification.
    EXPECT_FLOAT_EQ(s->Value(), 1.0f);
    EXPECT_EQ(heard.size(), 1u);

    QualityManager::SetQuality(Quality::High);  // level 2: 2 x 0.5 s
    heard.clear();
    s->SetValueAnimation(0.0f, 0.5f);
    Seconds(0.5f);
    // Half of the 1 s has passed. The wide bounds fit any usual easing but rule out a tween that
    // took just 0.5 s or never began.
    EXPECT_GT(s->Value(), 0.05f);
    EXPECT_LT(s->Value(), 0.95f);
    Seconds(0.55f);
    EXPECT_FLOAT_EQ(s->Value(), 0.0f);
    // A loose lower bound, far below the number of frames in a second, that still fails if just
    // the end value is reported.
    EXPECT_GT(heard.size(), 10u) << "every step passes through the change listeners";
    EXPECT_EQ(label->text(), "0.0");
    EXPECT_FLOAT_EQ(Preferences::GetFloat("Bar", -1), 0.0f);
    QualityManager::SetQuality(Quality::Unknown);
}
