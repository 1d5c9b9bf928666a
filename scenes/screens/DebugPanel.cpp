/*
 * Builds the tester's interface in code, on a canvas of its own, and hands the widgets to one
 * DebugMode component that does the rest. BuildDebugPanel makes the corner button, then the group
 * with the toggles, log and streak line, and last the frame-rate strip and the screenshot button.
 * The group, strip and screenshot button go into debugGroup and start inactive, so it is up to
 * DebugMode to show them. The small helpers place each box by one corner.
 */
#include "scenes/screens/DebugPanel.h"

#include "core/DebugMode.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/CameraTakeScreenShot.h"
#include "foundation/FPSDisplay.h"

using namespace engine;

namespace {

// The anchor doubles as the pivot, so `pos` is measured between the same corner of box and parent:
// {0, 1} with {24, -740} puts the top-left corner 24 right of and 740 below the parent's. With
// both anchors equal, the size delta is the real size.
RectTransform* Box(const char* name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    RectTransform* rt = GetRect(CreateUIObject(name, parent));
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return rt;
}

Image* Panel(const char* name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color c) {
    Image* img = Box(name, parent, anchor, pos, size)->gameObject->AddComponent<Image>();
    img->SetSprite(Sprites::RoundedRect(24));
    img->SetColor(c);
    return img;
}

// Fills its parent, so the parent's size bounds the text. It takes no raycasts, so a tap on a
// caption reaches the button or toggle behind it.
Text* Label(Transform* parent, const std::string& s, int size, TextAnchor align) {
    GameObject* go = CreateUIObject("Label", parent);
    GetRect(go)->StretchToParent();
    Text* t = go->AddComponent<Text>();
    t->SetText(s);
    t->SetFontSize(size);
    t->SetColor(Color::white());
    t->SetAlignment(align);
    t->raycastTarget = false;
    return t;
}

Toggle* Switch(const char* name, Transform* parent, Vector2 pos, const std::string& caption) {
    Image* track = Panel(name, parent, {0, 1}, pos, {300, 90}, Color::FromBytes(40, 40, 60, 230));
    Label(track->transform, caption, 34, TextAnchor::MiddleCenter);
    Toggle* t = track->gameObject->AddComponent<Toggle>();
    // Set without notifying, so no listener runs while the panel is still being built.
    t->SetIsOnWithoutNotify(false);
    return t;
}

// The frame rate while debug mode is on: the best, average and worst of the last second's frames, and now.
GameObject* BuildFpsStrip(Transform* parent) {
    Image* strip = Panel("FPSDisplay", parent, {0, 1}, {24, -740}, {560, 96}, Color(0, 0, 0, 0.55f));
    ConstructionScope scope(strip->gameObject);
    strip->gameObject->AddComponent<Plovis::FPSCounter>();
    auto* display = strip->gameObject->AddComponent<FPSDisplay>();
    display->updateColor = true;
    display->coloring = {
        {Color::FromBytes(90, 230, 120), 50}, {Color::FromBytes(255, 210, 60), 30}, {Color::FromBytes(255, 90, 80), 0}};
    // Addresses of the display's own label fields, in the order of `captions`. The loop pairs them
    // by index, so both arrays and its count of 4 must change together.
    Text** labels[] = {&display->highestFPSLabel, &display->averageFPSLabel, &display->lowestFPSLabel,
                       &display->currentFPSLabel};
    const char* captions[] = {"MAX", "AVG", "MIN", "FPS"};
    for (int i = 0; i < 4; ++i) {
        // Cells step by 135 and are 125 wide: the last starts at 20 + 405 = 425 and ends at 550,
        // inside the 560-wide strip.
        RectTransform* cell = Box(captions[i], strip->transform, {0, 1}, {20 + i * 135.0f, -8}, {125, 80});
        RectTransform* cap = Box("Caption", cell->transform, {0, 1}, {0, 0}, {60, 80});
        Label(cap->transform, captions[i], 22, TextAnchor::MiddleLeft)->SetColor(Color(1, 1, 1, 0.6f));
        RectTransform* value = Box("Value", cell->transform, {0, 1}, {56, 0}, {66, 80});
        *labels[i] = Label(value->transform, "00", 40, TextAnchor::MiddleLeft);
        (*labels[i])->SetFontStyle(FontStyle::Bold);
    }
    strip->gameObject->SetActive(false);
    return strip->gameObject;
}

// A camera shot at four times the screen, without the interface, into the desktop folder (store pictures).
GameObject* BuildScreenshotButton(Transform* parent) {
    // The strip ends at 24 + 560 = 584, so x = 600 leaves a gap of 16 on the same row.
    Image* face = Panel("ScreenshotButton", parent, {0, 1}, {600, -740}, {240, 96}, Color::FromBytes(70, 130, 220));
    Label(face->transform, "SHOT", 34, TextAnchor::MiddleCenter);
    auto* shots = face->gameObject->AddComponent<Kettrin::Tool::CameraTakeScreenShot>();
    Button* b = face->gameObject->AddComponent<Button>();
    Ref<Kettrin::Tool::CameraTakeScreenShot> tool(shots);
    b->onClick.AddListener([tool] {
        if (tool) tool->SaveScreenshot("", true);
    });
    face->gameObject->SetActive(false);
    return face->gameObject;
}

}  // namespace

DebugMode* BuildDebugPanel(Transform* parent) {
    GameObject* root = CreateUIObject("DebugMode", parent);
    ConstructionScope scope(root);  // every reference is set before the panel wakes up
    auto* canvas = root->AddComponent<Canvas>();
    // Above the toasts (100) and the coin counter (105), so neither covers the panel.
    canvas->SetSortingOrder(900);
    root->AddComponent<CanvasScaler>();
    auto* debug = root->AddComponent<DebugMode>();

    // Alpha 0 hides the image but still gives the button an area to hit.
    Image* hidden = Panel("HiddenButton", root->transform, {1, 1}, {0, 0}, {180, 180}, Color(0, 0, 0, 0));
    debug->buttonDebugModeButton = hidden->gameObject->AddComponent<Button>();

    // Ends 200 + 520 = 720 below the top; the strip and the screenshot button start at 740.
    Image* group = Panel("DebugGroup", root->transform, {0, 1}, {24, -200}, {660, 520}, Color(0, 0, 0, 0.55f));
    debug->debugGroup.push_back(group->gameObject);
    debug->debugModeToggle = Switch("DebugModeToggle", group->transform, {20, -20}, "DEBUG MODE");
    debug->showLogPanelToggle = Switch("ShowLogToggle", group->transform, {340, -20}, "SHOW LOG");
    Image* send = Panel("SendLog", group->transform, {0, 1}, {20, -130}, {300, 90}, Color::FromBytes(70, 130, 220));
    Label(send->transform, "SEND LOG", 34, TextAnchor::MiddleCenter);
    debug->sendDebugButton = send->gameObject->AddComponent<Button>();
    Image* streak = Panel("WinLose", group->transform, {0, 1}, {340, -130}, {300, 90}, Color(0, 0, 0, 0.3f));
    debug->textWinLose = Label(streak->transform, "WS:0  LS:0", 34, TextAnchor::MiddleCenter);
    Image* log = Panel("LogPanel", group->transform, {0, 1}, {20, -240}, {620, 260}, Color(0, 0, 0, 0.6f));
    debug->logPanel = log->gameObject;
    debug->textLog = Label(log->transform, "", 22, TextAnchor::UpperLeft);
    // Switched off apart from its group, so showing the group does not open the log; its toggle
    // starts off to match.
    log->gameObject->SetActive(false);
    group->gameObject->SetActive(false);
    // These two are siblings of the group, not children, so each needs its own entry in debugGroup
    // to be switched with it.
    debug->debugGroup.push_back(BuildFpsStrip(root->transform));
    debug->debugGroup.push_back(BuildScreenshotButton(root->transform));
    return debug;
}
