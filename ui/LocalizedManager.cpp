/*
 * Chooses a language, loads its key-to-text table and pushes the texts to the labels. SetLocalized
 * stores the choice and hands over to LoadLocalized, which replaces the table, falls back to
 * English when it cannot be read, raises onSetLocalized and refreshes every registered label. The
 * table, the code and the label list are static, shared by all labels, but Key answers with real
 * text only while a manager instance exists. Labels register themselves when enabled or started,
 * and later loads reach them through UpdateAllText.
 */
#include "ui/LocalizedManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/audio/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Preferences.h"
#include "foundation/TextExtend.h"

using namespace engine;

namespace {

std::string Trim(const std::string& s) {
    const char* space = " \t\r\n\f\v";
    const size_t a = s.find_first_not_of(space);
    // Blank text has to leave here, as substr throws when started at npos.
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(space) - a + 1);
}

std::string Lower(std::string s) {
    for (char& c : s) c = (char)std::tolower((unsigned char)c);
    return s;
}

}  // namespace

// ---- LocalizedManager: state ----

const std::vector<LocalizationCode>& LocalizedManager::languages() {
    // Each code is also a table's file name and has to match what CodeForLocale returns;
    // NextLanguage steps in this order.
    static const std::vector<LocalizationCode> list = {
        {"en-UK", "English"},    {"de-DE", "Deutsch"},    {"es-ES", "Español"}, {"fr-FR", "Français"},
        {"id-ID", "Indonesian"}, {"ja-JP", "日本"},       {"ko-KR", "한국어"},  {"pt-BR", "Português"},
        {"ru-RU", "Русский"},    {"vi-VN", "Tiếng Việt"}, {"zh-Hans", "中国"},  {"zh-Hant", "中國"},
    };
    return list;
}

const LocalizationCode* LocalizedManager::Current() {
    const auto& list = languages();
    // The index is searched once and then kept; SetLocalized does not touch it. The returned
    // pointer stays valid because the list is static.
    if (current_ < 0) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].code == stringCode) {
                current_ = (int)i;
                break;
            }
    }
    return current_ >= 0 ? &list[(size_t)current_] : nullptr;
}

void LocalizedManager::SetCurrent(const LocalizationCode* code) {
    // A code that is not in the list also leaves the index unset, so the next Current searches by
    // stringCode again.
    current_ = -1;
    if (!code) return;
    const auto& list = languages();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].code == code->code) current_ = (int)i;
}

// ---- LocalizedManager: lifetime ----

void LocalizedManager::Awake() {
    if (instance_) return;  // a second manager does not replace the first
    instance_ = this;
    if (dontDestroyOnLoad) DontDestroyOnLoad(gameObject);
}

void LocalizedManager::Start() {
    // Only the registered manager loads; a duplicate would repeat the load and its events.
    if (instance_.get() != this || !loadAtStart) return;
    // On a first run in French this is empty: SetLocalized stores "fr-FR" from the system locale,
    // and LoadLocalized, given the empty code, reads that back and sets stringCode.
    stringCode = Preferences::GetString(kPrefKey, "");
    SetLocalized(stringCode);
}

void LocalizedManager::OnDestroy() {
    // A duplicate being destroyed must not unregister the working manager.
    if (instance_.get() == this) instance_.reset();
}

// ---- LocalizedManager: choosing and loading ----

std::string LocalizedManager::CodeForLocale(const std::string& locale) {
    const std::string lang = DeviceInfo::LanguageFromLocale(locale);
    if (lang == "zh") {
        // Traditional characters: Taiwan, Hong Kong, Macau, or the script named outright.
        const std::string l = Lower(locale);
        // The search runs on the lowered locale, so "zh_HK.UTF-8" matches "_hk" and "zh-Hant-TW"
        // matches "-tw"; "zh_CN" matches none and gets simplified characters.
        for (const char* mark : {"_tw", "-tw", "_hk", "-hk", "_mo", "-mo", "hant"})
            if (l.find(mark) != std::string::npos) return "zh-Hant";
        return "zh-Hans";
    }
    // Indonesian appears twice because some systems still report its older code "in".
    static const std::pair<const char*, const char*> table[] = {
        {"fr", "fr-FR"}, {"de", "de-DE"}, {"id", "id-ID"}, {"in", "id-ID"}, {"ja", "ja-JP"},
        {"ko", "ko-KR"}, {"pt", "pt-BR"}, {"ru", "ru-RU"}, {"es", "es-ES"}, {"vi", "vi-VN"},
    };
    for (const auto& [l, code] : table)
        if (lang == l) return code;
    return kDefaultCode;
}

void LocalizedManager::SetLocalized(const std::string& code) {
    if (!code.empty()) {
        stringCode = code;
        Preferences::SetString(kPrefKey, code);
    } else {
        Preferences::SetString(kPrefKey, CodeForLocale(DeviceInfo::SystemLocale()));
    }
    Preferences::Save();
    LoadLocalized(stringCode);
}

// A code names a file: only letters, digits and dashes, so a stored value can never reach outside the folder.
bool LocalizedManager::IsSafeCode(const std::string& code) {
    // A refused code is not an error of its own: LoadLocalized treats it like a missing table and
    // falls back.
    if (code.empty() || code.size() > 32) return false;
    return std::all_of(code.begin(), code.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

LocalizationData LocalizedManager::ParseTable(const std::string& text, std::vector<std::string>* errors) {
    // Malformed JSON throws here, and the caller has to catch it.
    const nlohmann::json doc = nlohmann::json::parse(text);
    if (!doc.is_object() || !doc.contains("items") || !doc["items"].is_array())
        throw std::runtime_error("the table is not an object with an \"items\" array");
    LocalizationData data;
    for (const nlohmann::json& item : doc["items"]) {
        // Caught per item, so one bad entry costs only itself: {"key": "a", "value": 5} throws on
        // the number, adds an error line, and reading goes on.
        try {
            data.items.push_back({item.at("key").get<std::string>(), item.at("value").get<std::string>()});
        } catch (const std::exception& e) {
            if (errors) errors->push_back(e.what());
        }
    }
    return data;
}

// Loads the table for a code, or for the stored preference when the code is empty. The fallback
// goes through SetLocalized and so re-enters this method once, with the default code.
void LocalizedManager::LoadLocalized(std::string code) {
    if (code.empty()) {
        code = Preferences::GetString(kPrefKey, kDefaultCode);
        stringCode = code;
    }
    // Emptied before loading so that no text of the previous language is left among the new.
    localizedData = {};
    TextAsset* file = IsSafeCode(code) ? Resources::Load<TextAsset>(std::string(kFolder) + "/" + code) : nullptr;
    bool loaded = false;
    if (file) {
        try {
            std::vector<std::string> errors;
            LocalizationData data = ParseTable(file->text(), &errors);
            for (const std::string& e : errors) Log::Error("[LocalizationHelper] SetLocalized: " + e);
            for (const LocalizationItem& item : data.items) {
                // emplace does not overwrite, so a repeated key keeps its first value and is
                // logged.
                if (!localizedData.emplace(item.key, item.value).second) Log::Error(item.key + " is EXIT");
            }
            loaded = true;
        } catch (const std::exception& e) {
            // A table that cannot be read counts as missing: English stands in rather than "..." everywhere.
            Log::Error("[LocalizationHelper] SetLocalized: " + std::string(e.what()));
            localizedData = {};
        }
    }
    if (loaded) {
        onSetLocalized.Invoke(true);
    } else {
        Log::Warning("Cannot find file! " + code + ".json");
        Preferences::SetString(kPrefKey, kDefaultCode);
        Preferences::Save();
        // This test ends the recursion: a missing default table is only logged. For another code
        // the inner load raises true if English loads, then false follows here, so listeners can
        // receive both.
        if (code != kDefaultCode) {
            SetLocalized(kDefaultCode);
            onSetLocalized.Invoke(false);
        } else {
            Log::Error("!!! Cannot find file! " + code + ".json in Resources folder");
        }
    }
    // Runs after a failure too; with an empty table the labels then read "...".
    UpdateAllText();
}

void LocalizedManager::NextLanguage(int step) {
    const LocalizationCode* current = Current();
    const auto& list = languages();
    if (!current || list.empty()) return;
    // From the last of twelve, 11 + 1 = 12 wraps to 0; from the first, 0 - 1 wraps to 11. A longer
    // step past an end also stops at the opposite end, without counting on.
    int i = current_ + step;
    if (i >= (int)list.size()) i = 0;
    if (i < 0) i = (int)list.size() - 1;
    current_ = i;
    SetLocalized(list[(size_t)i].code);
}

// ---- LocalizedManager: look-ups and labels ----

std::string LocalizedManager::Key(const std::string& key, GameObject* context) {
    if (!instance_ || localizedData.empty()) return "...";
    // The key is looked up as given; "base_" is removed only for the fallback text, so
    // "base_menu_title" reads "menu_title" when missing.
    if (auto it = localizedData.find(key); it != localizedData.end()) return Trim(it->second);
    std::string k = key;
    for (size_t at; (at = k.find("base_")) != std::string::npos;) k.erase(at, 5);
    std::string message = "[LocalizationHelper] " + k + " not found " + stringCode;
    if (context) message += " " + context->name;
    Log::Error(message);
    return k;
}

void LocalizedManager::UpdateText(UILocalizedText* text) {
    // A label without a key keeps the text it already has.
    if (!text || text->Key().empty()) return;
    text->SetText(Key(text->Key(), text->gameObject));
}

void LocalizedManager::UpdateAllText() {
    // Labels whose objects are gone are skipped, and dropped so the list does not grow without end.
    std::erase_if(uiTextList, [](const Ref<UILocalizedText>& t) { return !t; });
    // The loop runs over a copy, since a label registering meanwhile would grow uiTextList and
    // invalidate its iterators.
    const std::vector<Ref<UILocalizedText>> labels = uiTextList;
    for (const Ref<UILocalizedText>& t : labels)
        if (t) UpdateText(t.get());
}

// ---- UILocalizedText ----

void UILocalizedText::Awake() { uiText = GetComponent<Text>(); }

void UILocalizedText::Register() {
    // One entry per label, though OnEnable and Start both call this.
    for (const Ref<UILocalizedText>& t : LocalizedManager::uiTextList)
        if (t.get() == this) return;
    LocalizedManager::uiTextList.push_back(Ref<UILocalizedText>(this));
}

void UILocalizedText::OnEnable() {
    const size_t before = LocalizedManager::uiTextList.size();
    Register();
    // A grown list means the label has just been added and missed earlier loads, so it is drawn
    // now. On later enables it is already up to date, as loads refresh disabled labels too.
    if (LocalizedManager::uiTextList.size() != before) LocalizedManager::UpdateText(this);
}

void UILocalizedText::Start() { Register(); }

void UILocalizedText::SetKey(const std::string& value) {
    if (value == key) return;
    key = value;
    // Drawn directly, so the new key shows even if the label has not registered yet.
    LocalizedManager::UpdateText(this);
}

void UILocalizedText::SetText(const std::string& value) {
    // Before Awake has found the Text, or on an object without one, the call does nothing.
    if (!uiText) return;
    std::string styled;
    switch (textStyle) {
        case TextStyle::Normal:
            styled = value;
            break;
        case TextStyle::ToLower:
            styled = TextExtend::ToLower(value);
            break;
        case TextStyle::ToUpper:
            styled = TextExtend::ToUpper(value);
            break;
        default:
            // A style value outside the enum leaves the label as it is.
            return;
    }
    // Compared once styled: a label already reading the plain value must still take its style.
    if (styled != uiText->text()) uiText->SetText(styled);
}
