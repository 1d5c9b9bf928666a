/*
 * Feeds made-up pointer and key input to the event system and checks which objects hear it and how
 * buttons, masks and scroll views respond. The cases lay out boxes, run a frame before reading
 * screen positions, and then send downs, moves and ups. State carries on within a case, so click
 * counts add up from step to step and the order of steps matters.
 */
#include "UITest.h"

namespace ui_test {

namespace {
// Presses and clicks are counted apart, because a press may be heard without ever becoming a
// click.
struct ClickCounter : Behaviour, IPointerClickHandler, IPointerDownHandler {
    int clicks = 0, downs = 0;
    void OnPointerClick(PointerEventData&) override { ++clicks; }
    void OnPointerDown(PointerEventData&) override { ++downs; }
};
}  // namespace

TEST_F(UITest, TopMostTargetGetsTheClickAndAnOverlayBlocksIt) {
    Image* back = ImageBox("Back", {0, 0}, {400, 400});
    auto* backCounter = back->gameObject->AddComponent<ClickCounter>();
    Image* front = ImageBox("Front", {0, 0}, {200, 200});
    auto* frontCounter = front->gameObject->AddComponent<ClickCounter>();
    Frames(1);

    Vector2 centre = Center(GetRect(front));
    Click(centre);
    EXPECT_EQ(frontCounter->clicks, 1);
    EXPECT_EQ(backCounter->clicks, 0);
    Click(centre + Vector2{150, 0});  // only the back is there
    EXPECT_EQ(backCounter->clicks, 1);

    // A child without a handler passes the event to its parent's handler.
    Image* icon = ImageBox("Icon", {0, 0}, {50, 50}, front->transform);
    // The icon is now the topmost hit, as the raycast below shows, yet the click climbs to the
    // nearest parent that handles it.
    Click(centre);
    EXPECT_EQ(frontCounter->clicks, 2);
    EXPECT_EQ(EventSystem::Raycast(centre).graphic, icon);

    // A transparent full-screen overlay on a higher canvas takes everything.
    GameObject* top = CreateUIObject("Overlay");
    top->AddComponent<Canvas>()->SetSortingOrder(10);
    top->AddComponent<CanvasScaler>();
    Image* blocker = CreateUIObject("Blocker", top->transform)->AddComponent<Image>();
    GetRect(blocker)->StretchToParent();
    // An alpha of 0 makes the image invisible but does not take it out of raycasts.
    blocker->SetColor({0, 0, 0, 0});
    Click(centre);
    EXPECT_EQ(frontCounter->clicks, 2);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(centre));

    // Hidden from raycasts through a canvas group: clicks reach below again.
    top->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Click(centre);
    EXPECT_EQ(frontCounter->clicks, 3);
    // A graphic that is not a raycast target is ignored too.
    top->GetComponent<CanvasGroup>()->blocksRaycasts = true;
    // The group blocks raycasts again at this point, so only the graphic's own flag can let the
    // click through.
    blocker->raycastTarget = false;
    Click(centre);
    EXPECT_EQ(frontCounter->clicks, 4);
}

TEST_F(UITest, ClickNeedsTheSameObjectUnderTheRelease) {
    Image* a = ImageBox("A", {-200, 0}, {200, 200});
    Image* b = ImageBox("B", {200, 0}, {200, 200});
    auto* ca = a->gameObject->AddComponent<ClickCounter>();
    auto* cb = b->gameObject->AddComponent<ClickCounter>();
    Frames(1);
    EventSystem::PointerDown(0, Center(GetRect(a)));
    // The press is delivered at once, while the click waits for the release. Released over another
    // object, neither of the two gets a click.
    EventSystem::PointerUp(0, Center(GetRect(b)));
    EXPECT_EQ(ca->downs, 1);
    EXPECT_EQ(ca->clicks + cb->clicks, 0);
}

TEST_F(UITest, CanvasOrderAndMaskClippingDecideHits) {
    GameObject* low = CreateUIObject("Low");
    low->AddComponent<Canvas>()->SetSortingOrder(-5);
    low->AddComponent<CanvasScaler>();
    Image* lowImg = CreateUIObject("LowImg", low->transform)->AddComponent<Image>();
    GetRect(lowImg)->SetSizeDelta({300, 300});
    Image* mid = ImageBox("Mid", {0, 0}, {100, 100});
    Frames(1);
    Vector2 c = Screen({540, 960});
    EXPECT_EQ(EventSystem::Raycast(c).graphic, mid);
    // 120 to the side is outside Mid, which reaches 50 from its centre, but inside LowImg, which
    // reaches 150.
    EXPECT_EQ(EventSystem::Raycast(c + Vector2{120, 0}).graphic, lowImg);

    // A child sticking out of a mask is not hit outside the mask.
    RectTransform* viewport = Box("Viewport", {0, 600}, {200, 200});
    viewport->gameObject->AddComponent<Image>();
    // Hiding the mask's own graphic must not switch off its clipping.
    viewport->gameObject->AddComponent<Mask>()->showMaskGraphic = false;
    Image* inside = ImageBox("Inside", {0, 0}, {600, 100}, viewport->transform);
    Frames(1);
    Vector2 vc = Center(viewport);
    EXPECT_EQ(EventSystem::Raycast(vc).graphic, inside);
    // Inside reaches 300 from the centre and the viewport only 100. At 250 the child is there by
    // its own size, but the mask has cut it off.
    EXPECT_EQ(EventSystem::Raycast(vc + Vector2{250, 0}).graphic, nullptr);
    // The draw list clips it (a command with a clip rect).
    bool clipped = false;
    for (const UIDrawCommand& cmd : UISystem::drawList().commands)
        if (cmd.clip.width >= 0) clipped = clipped || (std::abs(cmd.clip.width - 200) < 0.01f);
    EXPECT_TRUE(clipped);
}

TEST_F(UITest, FingerOverUIIsReportedAndEveryDownIsHeard) {
    Image* button = ImageBox("Button", {0, -600}, {300, 150});
    button->gameObject->AddComponent<Button>();
    Frames(1);
    std::vector<int> heard;
    EventSystem::onAnyPointerDown += [&](int id, Vector2) { heard.push_back(id); };
    EventSystem::PointerDown(3, Center(GetRect(button)));
    // This point is away from the button. The listener must hear the press all the same, while the
    // UI does not claim the finger.
    EventSystem::PointerDown(4, Screen({100, 1800}));
    EXPECT_TRUE(EventSystem::IsPointerOverUI(3));
    EXPECT_FALSE(EventSystem::IsPointerOverUI(4));
    // The finger stays the UI's while held, even when it slides off.
    EventSystem::PointerMove(3, Screen({100, 100}));
    EXPECT_TRUE(EventSystem::IsPointerOverUI(3));
    EventSystem::PointerUp(3, Screen({100, 100}));
    EventSystem::PointerUp(4, Screen({100, 1800}));
    EXPECT_EQ(heard, (std::vector<int>{3, 4}));

    int back = 0;
    EventSystem::onBackKey += [&] { ++back; };
    EventSystem::Key(UIKey::Escape);
    EXPECT_EQ(back, 1);
}

TEST_F(UITest, ButtonListenersTintAndPressScale) {
    Image* img = ImageBox("Button", {0, 0}, {300, 120});
    Button* b = img->gameObject->AddComponent<Button>();
    int scene = 0, runtime = 0;
    // Persistent listeners survive RemoveAllListeners, which drops only those added with
    // AddListener. That is why `scene` goes on counting below and `runtime` stops at 1.
    b->onClick.AddPersistentListener([&] { ++scene; });
    b->onClick.AddListener([&] { ++runtime; });
    Frames(1);
    Vector2 c = Center(GetRect(img));
    EventSystem::PointerDown(0, c);
    // The press scale and the tint change over several frames, so ten frames pass before the
    // settled values are checked.
    Frames(10);
    EXPECT_FLOAT_EQ(GetRect(img)->feedbackScale, 0.95f);
    EXPECT_LT(img->tint().r, 0.9f);
    EventSystem::PointerUp(0, c);
    Frames(10);
    EXPECT_FLOAT_EQ(GetRect(img)->feedbackScale, 1.0f);
    EXPECT_EQ(scene, 1);
    EXPECT_EQ(runtime, 1);

    b->onClick.RemoveAllListeners();
    Click(c);
    EXPECT_EQ(scene, 2);
    EXPECT_EQ(runtime, 1);

    b->SetInteractable(false);
    Frames(10);
    Click(c);
    EXPECT_EQ(scene, 2);
    EXPECT_NEAR(img->tint().a, 0.5f, 0.01f);
    // A canvas group switches interactability of everything below it.
    b->SetInteractable(true);
    // The button's own flag is on again, so the missing click below can come only from the group
    // above it.
    canvasGo->AddComponent<CanvasGroup>()->interactable = false;
    Click(c);
    EXPECT_EQ(scene, 2);
}

TEST_F(UITest, DraggingAScrollViewCancelsTheClickOfAButtonInside) {
    RectTransform* view = Box("Scroll", {0, 0}, {600, 600});
    view->gameObject->AddComponent<Image>();
    view->gameObject->AddComponent<Mask>();
    auto* sr = view->gameObject->AddComponent<ScrollRect>();
    RectTransform* content = Box("Content", {0, 0}, {600, 1800}, view->transform);
    // With pivot and anchors at the top, anchoredPosition.y is the distance scrolled: 0 at the top
    // and 1800 - 600 = 1200 at the end.
    content->SetPivot({0.5f, 1});
    content->SetAnchors({0.5f, 1}, {0.5f, 1});
    sr->content = content;
    sr->horizontal = false;
    sr->movementType = ScrollRect::MovementType::Clamped;
    sr->inertia = false;
    Image* btnImg = ImageBox("Btn", {0, -150}, {400, 200}, content->transform);
    GetRect(btnImg)->SetAnchors({0.5f, 1}, {0.5f, 1});
    btnImg->gameObject->AddComponent<Button>();
    int clicks = 0;
    btnImg->gameObject->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    Frames(1);

    Vector2 c = Center(GetRect(btnImg));
    Click(c);
    EXPECT_EQ(clicks, 1);
    // The pointer goes down on the button, but the movement turns the press into a drag: the
    // content follows by 300 and the click count stays at 1.
    Drag(0, c, c + Vector2{0, 300});
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(content->anchoredPosition().y, 300, 0.5f);
    // Clamped: cannot scroll past the end.
    Drag(0, c, c + Vector2{0, 3000});
    Frames(1);
    EXPECT_NEAR(content->anchoredPosition().y, 1200, 0.5f);
    // The normalized position runs from 1 at the top to 0 at the bottom, so setting it to 1 below
    // scrolls back to the start.
    EXPECT_NEAR(sr->verticalNormalizedPosition(), 0.0f, 0.01f);
    sr->SetVerticalNormalizedPosition(1);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);
}

TEST_F(UITest, ScrollRectSnapsToTheNearestChild) {
    RectTransform* view = Box("Strip", {0, 0}, {400, 300});
    view->gameObject->AddComponent<Image>();
    auto* sr = view->gameObject->AddComponent<ScrollRect>();
    RectTransform* content = Box("Content", {0, 0}, {10, 300}, view->transform);
    content->SetPivot({0, 0.5f});
    content->SetAnchors({0, 0.5f}, {0, 0.5f});
    auto* row = content->gameObject->AddComponent<HorizontalLayoutGroup>();
    // The side padding is (400 - 200) / 2 = 100, which lets the first and last card reach the
    // middle of the view. The content width is then 5 * 200 + 2 * 100 = 1200.
    row->padding = {100, 100, 0, 0};
    row->childForceExpandWidth = false;
    content->gameObject->AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 5; ++i) Box("Card" + std::to_string(i), {}, {200, 280}, content->transform);
    sr->content = content;
    sr->vertical = false;
    sr->snapToChildren = true;
    int snapped = -1;
    sr->onSnapped.AddListener([&](int i) { snapped = i; });
    Frames(1);
    EXPECT_NEAR(content->rect().width, 1200, 0.01f);

    // Passing true snaps at once, so the listener has already run when the call returns.
    sr->SnapTo(3, true);
    EXPECT_EQ(snapped, 3);
    EXPECT_NEAR(sr->ChildCenterOffset(3).x, 0, 0.01f);
    // Let go a little past card 1: it glides onto it.
    sr->SnapTo(1, true);
    // 70 is less than half of a 200 wide card, so card 1 is still the nearest. `snapped` may
    // already be 1 from the call above, which makes the offset the real proof of the glide.
    content->SetAnchoredX(content->anchoredPosition().x - 70);
    Frames(40);
    EXPECT_EQ(snapped, 1);
    EXPECT_NEAR(sr->ChildCenterOffset(1).x, 0, 0.5f);
    EXPECT_EQ(sr->NearestChild(), 1);

    // A fling glides onto the card where it would have come to rest, further than the nearest one.
    snapped = -1;
    Vector2 c = Center(view);
    Drag(0, c, c - Vector2{150, 0}, 3);
    Frames(40);
    EXPECT_GT(snapped, 1);
    EXPECT_NEAR(sr->ChildCenterOffset(snapped).x, 0, 0.5f);
}

}  // namespace ui_test
