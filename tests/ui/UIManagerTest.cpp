/*
 * Checks the UI manager from plain arithmetic up to platform calls. The ratio table and the URL
 * escaping are static and run without a scene, while the fixture tests need a root object, because
 * the size watch works frame by frame and the links read fields of the instance. The size event,
 * the URL hook and the log level are static and outlive a test, so the tests that change them also
 * put them back.
 */
#include "engine/core/Application.h"
#include "engine/platform/Platform.h"
#include "support/UIRootFixture.h"

using namespace engine;
using testing_support::LogCapture;
using testing_support::UIRootTest;

TEST(UIManagerRatio, FactorTableBoundaries) {
    struct Case {
        // The last four rows pin the fallback: just past the 2.06 limit the factor returns to 1,
        // and NaN, which compares false with every limit, and infinity must end there too.
        float ratio, factor;
    };
    // In double precision the float 1.34f lies just above 1.34; 1.67f, 1.78f and 2.06f lie just below their limits.
    const Case cases[] = {{0.5f, 1.22f}, {1.0f, 1.22f},   {1.2f, 1.12f},  {1.3399f, 1.12f}, {1.34f, 1.02f},
                          {1.5f, 1.02f}, {1.67f, 1.02f},  {1.7f, 1.0f},   {1.78f, 1.0f},    {1.9f, 0.96f},
                          {2.0f, 0.96f}, {2.05f, 0.95f},  {2.06f, 0.95f}, {2.0601f, 1.0f},  {2.2f, 1.0f},
                          {NAN, 1.0f},   {INFINITY, 1.0f}};
    for (Case c : cases) EXPECT_FLOAT_EQ(UIManager::ScaleRatioFor(c.ratio), c.factor) << c.ratio;
}

TEST(UIManagerLinks, EscapingWritesBlanksAsPercent20) {
    // A plus sign becomes %2B so that it can't be read as a blank, and é becomes two escapes
    // because it is two bytes in UTF-8.
    EXPECT_EQ(UIManager::escapeURL("Feedback from a b+c&d=é\n"), "Feedback%20from%20a%20b%2Bc%26d%3D%C3%A9%0A");
}

TEST_F(UIRootTest, TheWatchMeasuresOnceAndScalesTheListedTransforms) {
    int changed = 0;
    // The handler holds a reference to a local counter, so it has to be cleared before this
    // function returns.
    UIManager::OnSizeChanged += [&] { ++changed; };
    Transform* scaled = CreateUIObject("Logo", root->transform)->transform;
    manager->scaleRatioTransform = {scaled};
    // Height over width is 2050 / 1000 = 2.05, which falls in the table's 0.95 row.
    manager->uiRect = Rect(0, 0, 1000, 2050);
    Frames(2);
    EXPECT_EQ(changed, 1);
    EXPECT_FLOAT_EQ(UIManager::screenRatio, 2.05f);
    EXPECT_FLOAT_EQ(scaled->localScale().x, 0.95f);
    Frames(3);
    EXPECT_EQ(changed, 1);
    EXPECT_FALSE(UIManager::firstPass);
    EXPECT_EQ(UIManager::currentOrientation, UIManager::Orientation::Portrait);
    UIManager::OnSizeChanged.Clear();

    // A zero width gives no usable ratio, so the factor must fall back to 1 instead of spreading
    // infinity into the scales.
    manager->uiRect = Rect(0, 0, 0, 100);
    UIManager::UpdateUIScreenRect();
    EXPECT_FLOAT_EQ(UIManager::scaleRatio(), 1.0f);
}

TEST_F(UIRootTest, LinksSharingAndPlatformObjects) {
    EXPECT_EQ(Application::targetFrameRate, 60);
    EXPECT_EQ(UIManager::shareUrl, UIManager::kDefaultShareUrl);  // not Android or iOS
    EXPECT_EQ(manager->urlAndroid(), std::string(UIManager::kAndroidStorePrefix) + "com.quarnel.demo");
    EXPECT_EQ(UIManager::appVerstionDetail(),
              "ver " + Application::version() + " build " + std::to_string(manager->bundleVersion));

    std::vector<std::string> opened;
    Platform::SetOpenURLHookForTests([&](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return true;
    });
    manager->email = "help@example.com";
    std::string link = manager->Feedback("Score 12 & <b>bold</b>\n");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], link);
    // Searching backwards from position 0 can match only at 0, so this is a starts-with test.
    EXPECT_EQ(link.rfind("mailto:help@example.com?subject=Feedback%20from%20", 0), 0u);
    EXPECT_NE(link.find("&body=Please%20enter%20your%20message%20here%0A%0A"), std::string::npos);
    // A bare & in the player's text would start a new mail field and cut the body short.
    EXPECT_NE(link.find("Score%2012%20%26%20%3Cb%3Ebold%3C%2Fb%3E%0A"), std::string::npos);
    EXPECT_EQ(link.find(' '), std::string::npos);
    manager->emailCC = "copy@example.com";
    // With a copy address, cc takes the place behind the question mark and the subject moves
    // behind an &.
    EXPECT_EQ(manager->Feedback("").rfind("mailto:help@example.com?cc=copy@example.com&subject=", 0), 0u);
    LogCapture log;
    manager->OpenUrl("file:///etc/passwd");
    EXPECT_TRUE(log.Contains("Unable to open URL: "));
    Platform::SetOpenURLHookForTests(nullptr);

    // Info is let through for this one call, so that the message can reach the capture opened
    // above.
    Log::SetLevel(LogLevel::Info);
    UIManager::Share("LogData", "LogData", "text");
    Log::SetLevel(LogLevel::Warning);
    EXPECT_TRUE(log.Contains("No sharing set up for this platform."));
}
