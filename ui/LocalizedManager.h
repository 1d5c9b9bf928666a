#pragma once
// Localization: LocalizedManager picks the user's language among twelve, keeps it in the preference "localize",
// loads its table from the JSON resource localization/<code>.json and answers key look-ups; UILocalizedText
// shows the text of a key on its label and follows each load.
//
//   LocalizedManager::SetLocalized("fr-FR");           // chosen and stored; the table loads, every label follows
//   LocalizedManager::Key("menu_title", gameObject);   // "..." before a load; a missing key reads as itself
//
// A table file: {"items": [{"key": "menu_title", "value": "Mini games"}, ...]}; the first of repeated keys wins.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/ui/Text.h"

struct LocalizationItem {
    std::string key;
    std::string value;
};

struct LocalizationData {
    std::vector<LocalizationItem> items;
};

struct LocalizationCode {
    std::string code;  // "en-UK", "fr-FR", ...
    std::string name;  // the language's own name
    LocalizationCode(std::string code_, std::string name_) : code(std::move(code_)), name(std::move(name_)) {}
};

class UILocalizedText;

class LocalizedManager : public engine::Behaviour {
public:
    using SetLocalizedEvent = engine::Event<bool>;  // true: the chosen table; false: fell back to English
    static constexpr const char* kPrefKey = "localize";
    static constexpr const char* kDefaultCode = "en-UK";
    static constexpr const char* kFolder = "localization";  // resources folder of the tables

    // ---- editor-set ----
    bool dontDestroyOnLoad = false;
    bool loadAtStart = true;  // load the saved or the system's language at start

    // ---- state (static) ----
    static LocalizedManager* instance() { return instance_.get(); }
    static inline std::string stringCode;                                // the loaded language's code
    static const std::vector<LocalizationCode>& languages();             // the twelve, in menu order
    static inline std::map<std::string, std::string> localizedData;      // the loaded table
    static inline std::vector<engine::Ref<UILocalizedText>> uiTextList;  // every label that registered
    static inline SetLocalizedEvent onSetLocalized;

    // The entry of `languages` for stringCode, looked up while unset (none when no entry matches); once set it
    // changes only through SetCurrent. Null unsets it.
    static const LocalizationCode* Current();
    static void SetCurrent(const LocalizationCode* code);

    // ---- operations ----
    // A non-empty code is stored and loaded; an empty one stores the system's language and loads stringCode.
    static void SetLocalized(const std::string& code);
    static void LoadLocalized(std::string code);
    // The trimmed text of a key; "..." with no manager or an empty table; a missing key, without "base_".
    static std::string Key(const std::string& key, engine::GameObject* context = nullptr);
    // Moves Current by step places, wrapping, and loads it.
    static void NextLanguage(int step);
    static void UpdateText(UILocalizedText* text);
    static void UpdateAllText();

    // The language code for a system locale ("fr_FR.UTF-8" -> "fr-FR"; "zh_TW" -> "zh-Hant"; "it_IT" -> "en-UK").
    static std::string CodeForLocale(const std::string& locale);
    // Reads a table's JSON; throws on text that is no object with an "items" array. `errors` gets one line for
    // each item that could not be read (it is skipped).
    static LocalizationData ParseTable(const std::string& json, std::vector<std::string>* errors = nullptr);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static bool IsSafeCode(const std::string& code);
    static inline engine::Ref<LocalizedManager> instance_;
    static inline int current_ = -1;  // index into languages(), -1 unset
};

class UILocalizedText : public engine::Behaviour {
public:
    enum class TextStyle { Normal = 0, ToLower = 1, ToUpper = 2 };

    engine::Text* uiText = nullptr;  // the label on the same object, taken at creation
    TextStyle textStyle = TextStyle::Normal;
    std::string key;  // editor-set: the key to show

    const std::string& Key() const { return key; }
    void SetKey(const std::string& value);  // a different key is stored and shown at once
    // Writes the label in the label's style, when it differs from what it shows.
    void SetText(const std::string& value);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    void Register();
};
