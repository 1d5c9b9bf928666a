/*
 * Drives toggles, toggle groups, sliders and input fields both through their setters and through
 * pointer, key and text events. Listeners append to vectors, so the tests check how often and in
 * what order a widget notifies as well as its final value. Click and Drag take screen pixels,
 * which Center and Screen work out from canvas rectangles. Frames usually run before the first
 * pointer event, once the widgets are built.
 */
#include "UITest.h"

namespace ui_test {

TEST_F(UITest, ToggleNotifiesOnlyWhenTheValueChanges) {
    Image* bg = ImageBox("Toggle", {0, 0}, {120, 120});
    Image* check = ImageBox("Check", {0, 0}, {80, 80}, bg->transform);
    Toggle* t = bg->gameObject->AddComponent<Toggle>();
    t->graphic = check;
    std::vector<bool> seen;
    t->onValueChanged.AddListener([&](bool v) { seen.push_back(v); });
    Frames(1);
    t->SetIsOn(true);  // already on
    t->SetIsOn(false);
    t->SetIsOn(false);
    t->SetIsOnWithoutNotify(true);
    // Of the four calls only the first change to off notifies: the toggle starts on, the repeat
    // changes nothing, and the last call is silent.
    EXPECT_EQ(seen, (std::vector<bool>{false}));
    // The silent setter still has to update the check mark.
    EXPECT_FLOAT_EQ(check->tint().a, 1.0f);
    Click(Center(GetRect(bg)));
    EXPECT_EQ(seen, (std::vector<bool>{false, false}));
    EXPECT_FALSE(t->isOn());
    EXPECT_FLOAT_EQ(check->tint().a, 0.0f);
}

TEST_F(UITest, ToggleGroupKeepsOneOn) {
    GameObject* holder = Box("Group", {}, {10, 10})->gameObject;
    auto* group = holder->AddComponent<ToggleGroup>();
    std::vector<Toggle*> ts;
    for (int i = 0; i < 3; ++i) {
        Image* img = ImageBox("T" + std::to_string(i), {-300.0f + 300 * i, 0}, {100, 100});
        Toggle* t = img->gameObject->AddComponent<Toggle>();
        // The state is set before joining, so the group never receives two toggles that are on.
        t->SetIsOnWithoutNotify(i == 0);
        t->SetGroup(group);
        ts.push_back(t);
    }
    Frames(1);
    // The toggles stand 300 apart and are 100 wide, so a click reaches just one of them.
    Click(Center(GetRect(ts[2])));
    EXPECT_FALSE(ts[0]->isOn());
    EXPECT_TRUE(ts[2]->isOn());
    Click(Center(GetRect(ts[2])));  // cannot switch the last one off
    EXPECT_TRUE(ts[2]->isOn());
}

TEST_F(UITest, SliderClampsRoundsAndNotifiesOnChangesFromCode) {
    RectTransform* area = Box("Slider", {0, 0}, {800, 60});
    area->gameObject->AddComponent<Image>();
    RectTransform* fill = Box("Fill", {}, {0, 0}, area->transform);
    fill->gameObject->AddComponent<Image>();
    Slider* s = area->gameObject->AddComponent<Slider>();
    s->fillRect = fill;
    s->SetMaxValue(3);
    s->SetWholeNumbers(true);
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    struct Step {
        float set;
        float value;
    };
    // Values are rounded and clamped to 0 to 3 before comparing: 2.4 becomes 2 and 9 becomes 3,
    // neither of which is a change, so six calls give three notifications.
    for (Step st : {Step{2, 2}, Step{2, 2}, Step{2.4f, 2}, Step{2.6f, 3}, Step{9, 3}, Step{-1, 0}}) {
        s->SetValue(st.set);
        EXPECT_EQ(s->value(), st.value) << st.set;
    }
    EXPECT_EQ(seen, (std::vector<float>{2, 3, 0}));
    s->SetValueWithoutNotify(1);
    EXPECT_EQ(seen.size(), 3u);
    Frames(1);
    // The silent value of 1 out of 3 still moves the fill, to a third of the 800-wide bar.
    EXPECT_NEAR(fill->CanvasRect().width, 800.0f / 3, 0.01f);

    // Pressing at 3/4 of the bar snaps to the whole number there, dragging follows.
    Rect r = area->CanvasRect();
    // The press gives 0.74 x 3 = 2.22, rounded to 2, and the drag ends at 0.02 x 3 = 0.06, rounded
    // to 0.
    Drag(0, Screen({r.x + r.width * 0.74f, r.center().y}), Screen({r.x + r.width * 0.02f, r.center().y}));
    // Three entries came from code, so index 3 is the one from the press.
    EXPECT_EQ(seen[3], 2);
    EXPECT_EQ(s->value(), 0);
}

TEST_F(UITest, InputFieldTypesEditsAndEnds) {
    Image* bg = ImageBox("Input", {0, 0}, {600, 100});
    RectTransform* textRt = Box("Text", {}, {560, 80}, bg->transform);
    Text* text = textRt->gameObject->AddComponent<Text>();
    Text* ph = Box("Placeholder", {}, {560, 80}, bg->transform)->gameObject->AddComponent<Text>();
    ph->SetText("Your name");
    InputField* f = bg->gameObject->AddComponent<InputField>();
    f->textComponent = text;
    f->placeholder = ph;
    f->characterLimit = 8;
    // Awake ran before the fields were set (the builder sets them before activation in scenes): run it again.
    f->Awake();
    std::vector<std::string> changes, ends;
    f->onValueChanged.AddListener([&](std::string s) { changes.push_back(s); });
    f->onEndEdit.AddListener([&](std::string s) { ends.push_back(s); });
    Frames(1);
    EXPECT_TRUE(ph->enabled());

    EventSystem::TextInput("ignored");  // not focused
    Click(Center(GetRect(bg)));
    EXPECT_TRUE(f->isFocused());
    EventSystem::TextInput("Hé");
    EXPECT_FALSE(ph->enabled());
    EventSystem::TextComposition("한");  // being composed: shown, not committed
    EXPECT_EQ(f->text(), "Hé");
    EXPECT_EQ(text->text(), "Hé한");
    // The committed text replaces the composition instead of following it.
    EventSystem::TextInput("한국어");
    // Left puts the caret before the last character, so Backspace removes the middle one of the
    // three.
    EventSystem::Key(UIKey::Left);
    EventSystem::Key(UIKey::Backspace);
    EXPECT_EQ(f->text(), "Hé한어");
    EventSystem::TextInput("1234567");  // the limit is 8 characters
    // Four characters are present, so only 1234 fits, and it goes in at the caret. The limit
    // counts characters, not bytes.
    EXPECT_EQ(f->text(), "Hé한1234어");
    EventSystem::Key(UIKey::Enter);
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Hé한1234어"}));
    // The first change is the text typed after the click, so the unfocused input caused none.
    EXPECT_EQ(changes.front(), "Hé");
    f->Clear();
    EXPECT_EQ(f->text(), "");
    EXPECT_TRUE(ph->enabled());

    f->contentType = InputField::ContentType::IntegerNumber;
    f->ActivateInputField();
    EventSystem::TextInput("-1a2.5");
    // The letter and the dot are dropped one by one, while the leading minus and the digits stay.
    EXPECT_EQ(f->text(), "-125");
    // Pressing elsewhere ends the edit.
    Click(Screen({10, 10}));
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(ends.back(), "-125");
}

}  // namespace ui_test
