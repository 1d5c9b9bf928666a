/*
 * Checks how a language is picked from a stored code or the system locale, how its JSON table is
 * loaded, and how keys and labels read from it. The fixture writes small tables into a temporary
 * resource folder; a test that needs a stored code writes it before starting the manager, because
 * the load runs in the frame that follows. The table, current language, code and label list are
 * static, so SetUp empties them, and TearDown puts back the resource root and LC_ALL.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/audio/Resources.h"
#include "engine/platform/Preferences.h"
#include "support/UIRootFixture.h"
#include "ui/LocalizedManager.h"
#include "support/TempDir.h"

using namespace engine;
using testing_support::LogCapture;
using testing_support::UIRootTest;

namespace {

// Tables of our own in a resource folder of our own; the system locale is ours to set.
class Localization : public UIRootTest {
protected:
    void SetUp() override {
        UIRootTest::SetUp();
        dir = testing_support::MakeTempDir("l10n");
        std::filesystem::create_directories(dir + "/res/localization");
        // The resource root is shared by the whole process, so the old one is kept for TearDown.
        oldRoot = Resources::Root();
        Resources::SetRoot(dir + "/res");
        // Copied into a string because setenv may overwrite what getenv points to. The optional
        // stays empty when the variable was not set at all, and TearDown then unsets it instead of
        // setting it to an empty string.
        if (const char* v = std::getenv("LC_ALL")) oldLocale = v;
        LocalizedManager::localizedData.clear();
        LocalizedManager::uiTextList.clear();
        LocalizedManager::stringCode.clear();
        LocalizedManager::SetCurrent(nullptr);
        // Only these two tables exist unless a test writes another, so picking one of the other
        // codes leads to the English fallback.
        Table("en-UK", R"([{"key": "menu_title", "value": "  Mini games "}, {"key": "hello", "value": "Hello"}])");
        Table("fr-FR", R"([{"key": "menu_title", "value": "Mini-jeux"}, {"key": "hello", "value": "Bonjour"}])");
    }
    void TearDown() override {
        // The tests add handlers that capture their local variables by reference. The event is
        // static and outlives them, so it is emptied here.
        LocalizedManager::onSetLocalized = {};
        Resources::SetRoot(oldRoot);
        if (oldLocale)
            setenv("LC_ALL", oldLocale->c_str(), 1);
        else
            unsetenv("LC_ALL");
        UIRootTest::TearDown();
        // With an error code passed in, a failed removal does not throw, so leftovers on disk
        // cannot fail a test.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Replaces any table of the same code. The items go in unchecked, which lets a test write
    // broken JSON, and the temporary stream closes at the end of the statement, so the file is
    // complete before a load reads it.
    void Table(const std::string& code, const std::string& items) {
        std::ofstream(dir + "/res/localization/" + code + ".json") << R"({"items": )" << items << "}";
    }
    // The manager, started on a device of that locale.
    LocalizedManager* Start(const std::string& locale) {
        // The locale has to be set before the frame below, in which the manager does its start-up
        // load. After that frame callers can check the result at once.
        setenv("LC_ALL", locale.c_str(), 1);
        auto* m = GameObject::Create("Localization")->AddComponent<LocalizedManager>();
        Frames(1);
        return m;
    }
    UILocalizedText* Label(const std::string& key,
                           UILocalizedText::TextStyle style = UILocalizedText::TextStyle::Normal) {
        GameObject* go = CreateUIObject("Label_" + key, root->transform);
        // The placeholder matches no table value, so a label showing a translation must have been
        // rewritten.
        go->AddComponent<Text>()->SetText("-");
        ConstructionScope scope(go);
        auto* l = go->AddComponent<UILocalizedText>();
        l->key = key;
        l->textStyle = style;
        return l;
    }
    std::string dir, oldRoot;
    std::optional<std::string> oldLocale;
};

}  // namespace

TEST(LocalizationCodes, SystemLocaleMapsToOneOfTheTwelveElseEnglish) {
    // Region and encoding do not matter for French: fr_CA and fr_FR.UTF-8 both give fr-FR. Chinese
    // is different: TW, HK and Hant give zh-Hant, while CN, SG and a bare zh give zh-Hans.
    const std::pair<const char*, const char*> cases[] = {
        {"fr_FR.UTF-8", "fr-FR"},
        {"fr_CA", "fr-FR"},
        {"de_AT.UTF-8", "de-DE"},
        {"es_MX", "es-ES"},
        {"id_ID", "id-ID"},
        {"ja_JP.UTF-8", "ja-JP"},
        {"ko_KR", "ko-KR"},
        {"pt_PT", "pt-BR"},
        {"ru_RU.KOI8-R", "ru-RU"},
        {"vi_VN", "vi-VN"},
        {"zh_CN.UTF-8", "zh-Hans"},
        {"zh", "zh-Hans"},
        {"zh_SG", "zh-Hans"},
        {"zh_TW.UTF-8", "zh-Hant"},
        {"zh_HK", "zh-Hant"},
        {"zh-Hant", "zh-Hant"},
        {"it_IT.UTF-8", "en-UK"},
        {"en_US.UTF-8", "en-UK"},
        {"C", "en-UK"},
        {"", "en-UK"},
    };
    for (const auto& [locale, code] : cases) EXPECT_EQ(LocalizedManager::CodeForLocale(locale), code) << locale;
    ASSERT_EQ(LocalizedManager::languages().size(), 12u);
    // The two ends of the list are pinned because NextLanguage wraps between them.
    EXPECT_EQ(LocalizedManager::languages().front().code, "en-UK");
    EXPECT_EQ(LocalizedManager::languages().back().code, "zh-Hant");
}

TEST_F(Localization, FirstStartTakesTheDevicesLanguageOrEnglish) {
    Start("fr_FR.UTF-8");
    EXPECT_EQ(Preferences::GetString("localize"), "fr-FR");
    EXPECT_EQ(LocalizedManager::stringCode, "fr-FR");
    EXPECT_EQ(LocalizedManager::Key("hello"), "Bonjour");
    // SetUp cleared the current language, so the pointer is checked before the name is read
    // through it.
    ASSERT_NE(LocalizedManager::Current(), nullptr);
    EXPECT_EQ(LocalizedManager::Current()->name, "Français");
}

TEST_F(Localization, AnOtherLanguageDeviceGetsEnglish) {
    Start("it_IT.UTF-8");
    EXPECT_EQ(Preferences::GetString("localize"), "en-UK");
    EXPECT_EQ(LocalizedManager::Key("hello"), "Hello");
}

TEST_F(Localization, AStoredChoiceWinsOverTheDevice) {
    Preferences::SetString("localize", "fr-FR");
    // The device asks for English here, so "Bonjour" can only come from the stored code.
    Start("en_US.UTF-8");
    EXPECT_EQ(LocalizedManager::Key("hello"), "Bonjour");
}

TEST_F(Localization, AStoredCodeWithoutAFileFallsBackToEnglishAndSaysSo) {
    Preferences::SetString("localize", "xx-XX");
    std::vector<bool> raised;
    LocalizedManager::onSetLocalized += [&](bool ok) { raised.push_back(ok); };
    LogCapture log;
    // The device's language has a table, yet the expected result is English: a failed stored code
    // does not go back to the locale.
    Start("fr_FR.UTF-8");
    EXPECT_TRUE(log.Contains("Cannot find file! xx-XX.json"));
    EXPECT_EQ(Preferences::GetString("localize"), "en-UK");
    EXPECT_EQ(LocalizedManager::stringCode, "en-UK");
    EXPECT_EQ(LocalizedManager::Key("hello"), "Hello");
    // One start raises the event twice: first true for the English fallback, then false for the
    // code that failed. A listener that keeps the last value sees false although English is
    // loaded.
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
}

// The stored code names a file: one that reaches outside the tables' folder is never read.
TEST_F(Localization, AStoredCodeThatIsAPathIsNoLanguage) {
    // From the localization folder, "../evil" plus ".json" leads to exactly this file. It holds a
    // well-formed table, so "Hello" shows that it was not read, not that it was missing or broken.
    std::ofstream(dir + "/res/evil.json") << R"({"items": [{"key": "hello", "value": "PWNED"}]})";
    Preferences::SetString("localize", "../evil");
    LogCapture log;
    Start("fr_FR.UTF-8");
    EXPECT_EQ(LocalizedManager::Key("hello"), "Hello");
    EXPECT_EQ(Preferences::GetString("localize"), "en-UK");
}

TEST_F(Localization, TableRulesFirstValueWinsBadItemsAreSkippedAndValuesAreTrimmed) {
    // In a raw string the \n stays an escape until the JSON parser turns it into a line break, so
    // the last value has white space at both ends.
    Table("de-DE", R"([{"key": "a", "value": "eins"}, {"key": "b", "value": 2}, {"key": "a", "value": "zwei"},
                       {"value": "no key"}, {"key": "c", "value": " drei\n"}])");
    Preferences::SetString("localize", "de-DE");
    LogCapture log;
    Start("en_US");
    EXPECT_EQ(LocalizedManager::Key("a"), "eins");
    EXPECT_TRUE(log.Contains("a is EXIT"));
    // One has a number as its value, the other has no key. The repeated "a" is reported by its own
    // message and is not counted here.
    EXPECT_EQ(log.Count("[LocalizationHelper] SetLocalized: "), 2) << "the two unreadable items";
    EXPECT_EQ(LocalizedManager::Key("c"), "drei");
    EXPECT_EQ(LocalizedManager::localizedData.size(), 2u);
}

TEST_F(Localization, AnUnreadableTableCountsAsMissing) {
    Table("ru-RU", "not json at all");
    Preferences::SetString("localize", "ru-RU");
    std::vector<bool> raised;
    LocalizedManager::onSetLocalized += [&](bool ok) { raised.push_back(ok); };
    LogCapture log;
    Start("en_US");
    EXPECT_TRUE(log.Contains("[LocalizationHelper] SetLocalized: "));
    EXPECT_EQ(LocalizedManager::Key("hello"), "Hello") << "English stands in";
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
}

TEST_F(Localization, LookUpsBeforeALoadWithoutEnglishAndForMissingKeys) {
    EXPECT_EQ(LocalizedManager::Key("hello"), "...") << "no manager";
    auto* m = GameObject::Create("Localization")->AddComponent<LocalizedManager>();
    // Cleared before the first frame, which would otherwise load a table.
    m->loadAtStart = false;
    Frames(1);
    EXPECT_EQ(LocalizedManager::Key("hello"), "...") << "nothing loaded yet";

    LocalizedManager::SetLocalized("en-UK");
    LogCapture log;
    // The key is in no table, so the look-up returns the key itself without its "base_" prefix,
    // and the log uses the same short form.
    EXPECT_EQ(LocalizedManager::Key("base_quit"), "quit");
    EXPECT_TRUE(log.Contains("[LocalizationHelper] quit not found en-UK"));
    // Passing an object adds its name to the message, which tells which one asked.
    EXPECT_EQ(LocalizedManager::Key("base_quit", m->gameObject), "quit");
    EXPECT_TRUE(log.Contains("[LocalizationHelper] quit not found en-UK Localization"));

    std::filesystem::remove(dir + "/res/localization/en-UK.json");
    std::filesystem::remove(dir + "/res/localization/fr-FR.json");
    // With English gone too, the fallback has to end with this message instead of falling back to
    // itself again.
    LocalizedManager::SetLocalized("pt-BR");  // neither it nor English can be found
    EXPECT_TRUE(log.Contains("!!! Cannot find file! en-UK.json in Resources folder"));
}

TEST_F(Localization, NextLanguageWrapsBothWays) {
    Preferences::SetString("localize", "zh-Hant");
    // Without this table the start would fall back to English, and the steps below would not begin
    // at the end of the list.
    Table("zh-Hant", R"([{"key": "hello", "value": "你好"}])");
    Start("en_US");
    LocalizedManager::NextLanguage(1);
    EXPECT_EQ(LocalizedManager::Current()->code, "en-UK");
    EXPECT_EQ(LocalizedManager::Key("hello"), "Hello");
    LocalizedManager::NextLanguage(-1);
    EXPECT_EQ(LocalizedManager::Current()->code, "zh-Hant");
    EXPECT_EQ(Preferences::GetString("localize"), "zh-Hant");
    EXPECT_EQ(LocalizedManager::Key("hello"), "你好");
    // Not a modulo: from index 11 of twelve, four steps reach 15, which would wrap to index 3, but
    // the first language is expected.
    LocalizedManager::NextLanguage(4);  // past the end gives the first
    EXPECT_EQ(LocalizedManager::Current()->code, "en-UK");
}

TEST_F(Localization, LabelsShowTheirKeyInTheirStyleAndFollowEveryLoad) {
    using Style = UILocalizedText::TextStyle;
    // The accented capitals check that the styles change case beyond ASCII.
    Table("en-UK", R"([{"key": "t", "value": "Éliminé Now"}])");
    Table("fr-FR", R"([{"key": "t", "value": "Ça marche"}])");
    UILocalizedText* normal = Label("t", Style::Normal);
    UILocalizedText* lower = Label("t", Style::ToLower);
    UILocalizedText* upper = Label("t", Style::ToUpper);
    UILocalizedText* gone = Label("t", Style::Normal);
    UILocalizedText* plain = Label("t", Style::ToUpper);
    plain->uiText->SetText("Éliminé Now");  // already the table's text, not yet in its style
    Preferences::SetString("localize", "en-UK");
    Start("en_US");
    EXPECT_EQ(normal->uiText->text(), "Éliminé Now");
    EXPECT_EQ(lower->uiText->text(), "éliminé now");
    EXPECT_EQ(upper->uiText->text(), "ÉLIMINÉ NOW");
    EXPECT_EQ(plain->uiText->text(), "ÉLIMINÉ NOW");

    // Destroyed between two loads, so the next load must get past a label that no longer exists.
    GameObject::DestroyImmediate(gone->gameObject);
    LocalizedManager::SetLocalized("fr-FR");
    EXPECT_EQ(normal->uiText->text(), "Ça marche");
    EXPECT_EQ(upper->uiText->text(), "ÇA MARCHE");

    normal->SetKey("missing");
    EXPECT_EQ(normal->uiText->text(), "missing");
    // Switching a label off and on must not list it again: five were made and one destroyed, which
    // leaves four.
    normal->gameObject->SetActive(false);
    normal->gameObject->SetActive(true);
    EXPECT_EQ(LocalizedManager::uiTextList.size(), 4u) << "registered once; the destroyed one dropped";
}
