/*
 * Checks where rectangles end up: canvas scaling, anchors and pivots, transforms, depth, layout
 * groups and size fitters. Expected values are in canvas units with the origin at the bottom-left,
 * so on the fixture's 1080 x 1920 screen the centre is (540, 960). CanvasRect follows screen,
 * anchor and transform changes when it is read, while layout groups and fitters get a frame to run
 * before their results are checked. Raycasts take screen pixels, so their points are canvas points
 * times the scale factor.
 */
#include "UITest.h"

namespace ui_test {

// Canvas size follows the scaler: width matched, so the canvas is 1080 wide on every portrait screen.
TEST_F(UITest, ScalerMatchesWidthOrHeight) {
    struct Case {
        int w, h;
        float match;
        float scale;
        Vector2 canvasSize;
    };
    // The cases imply a 1080 x 1920 reference. For 1080 x 2400 matched to height, the scale is
    // 2400 / 1920 = 1.25 and the canvas is 1080 / 1.25 = 864 wide.
    const Case cases[] = {
        {1080, 1920, 0, 1.0f, {1080, 1920}},          {540, 960, 0, 0.5f, {1080, 1920}},
        {1080, 2400, 0, 1.0f, {1080, 2400}},          {1080, 2400, 1, 1.25f, {864, 1920}},
        {720, 1280, 0.5f, 2.0f / 3.0f, {1080, 1920}},
    };
    for (const Case& c : cases) {
        UISystem::SetScreenSize(c.w, c.h);
        scaler->matchWidthOrHeight = c.match;
        // No frame runs after the screen and match change, so the scale has to be current as soon
        // as it is read.
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
        EXPECT_NEAR(canvas->canvasSize().x, c.canvasSize.x, 0.01f);
        EXPECT_NEAR(canvas->canvasSize().y, c.canvasSize.y, 0.01f);
    }
}

// Anchors and pivots place a rect where expected, on a 16:9 and a 20:9 screen.
TEST_F(UITest, AnchorsAndPivotsPlaceRects) {
    RectTransform* topBar = Box("TopBar", {0, 0}, {0, 200});
    // With anchors on both sides, the size is added to the anchored span: a width of 0 means the
    // full 1080. The pivot at the top makes the bar hang down from the screen's upper edge.
    topBar->SetAnchors({0, 1}, {1, 1});
    topBar->SetPivot({0.5f, 1});
    RectTransform* corner = Box("Corner", {-20, 20}, {100, 60});
    corner->SetAnchors({1, 0}, {1, 0});
    corner->SetPivot({1, 0});
    RectTransform* centred = Box("Centred", {10, -30}, {200, 100});
    RectTransform* child = Box("Child", {0, 0}, {-40, -40}, centred->transform);
    // Stretched over its 200 x 100 parent, a size of -40 leaves 160 x 60, centred in it.
    child->SetAnchors({0, 0}, {1, 1});

    struct Case {
        int w, h;
        float H;  // canvas height (width is 1080)
    };
    for (Case c : {Case{1080, 1920, 1920}, Case{1080, 2400, 2400}}) {
        UISystem::SetScreenSize(c.w, c.h);
        SCOPED_TRACE(c.h);
        EXPECT_EQ(topBar->CanvasRect(), Rect(0, c.H - 200, 1080, 200));
        EXPECT_EQ(corner->CanvasRect(), Rect(1080 - 20 - 100, 20, 100, 60));
        // At height 1920 this is x = 450 and y = 960 - 30 - 50 = 880; at 2400 the y becomes 1120.
        EXPECT_EQ(centred->CanvasRect(), Rect(540 + 10 - 100, c.H / 2 - 30 - 50, 200, 100));
        EXPECT_EQ(child->CanvasRect(), Rect(540 + 10 - 80, c.H / 2 - 30 - 30, 160, 60));
    }
    // A half-size screen keeps canvas units and halves the pixels.
    UISystem::SetScreenSize(540, 960);
    Image* img = corner->gameObject->AddComponent<Image>();
    Frames(1);
    // The corner box is centred at (1010, 50) in canvas units, which is pixel (505, 25) at scale
    // 0.5.
    EXPECT_EQ(EventSystem::Raycast({(1080 - 70) * 0.5f, 50 * 0.5f}).graphic, img);
}

TEST_F(UITest, RotationAndScaleComeFromTheTransform) {
    RectTransform* rt = Box("Box", {0, 0}, {200, 100});
    rt->SetLocalScale({2, 2, 1});
    // Scaling works about the centre pivot, so the box doubles in size but keeps its middle at
    // (540, 960).
    EXPECT_EQ(rt->CanvasRect(), Rect(540 - 200, 960 - 100, 400, 200));
    rt->SetLocalScale({1, 1, 1});
    rt->SetRotationZ(90);
    // For a turned box this is the upright rectangle around it, so a quarter turn swaps width and
    // height.
    Rect r = rt->CanvasRect();
    EXPECT_NEAR(r.width, 100, 0.01f);
    EXPECT_NEAR(r.height, 200, 0.01f);
    rt->SetLocalZ(-150);
    EXPECT_FLOAT_EQ(rt->localPosition3D().z, -150);
    EXPECT_FLOAT_EQ(rt->transform->localPosition().z, -150);
}

TEST_F(UITest, DepthZoomsOnACanvasDrawnThroughACamera) {
    Image* img = ImageBox("Digit", {0, 0}, {100, 100});
    GetRect(img)->SetLocalZ(-500);
    Vector2 c = Screen({540, 960});
    Frames(1);
    // The box reaches 50 from its centre, so 65 is outside unless depth enlarges it.
    EXPECT_FALSE(EventSystem::Raycast(c + Vector2{65, 0}));  // the overlay ignores depth
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    Frames(1);
    // 60-degree view at 100 units: 500 canvas units of 1920 are 30 world units nearer, so 100 / 70 larger.
    EXPECT_TRUE(EventSystem::Raycast(c + Vector2{65, 0}));
    // The enlarged half-width is 50 x 100 / 70 = 71.4, which puts 65 inside and 75 outside.
    EXPECT_FALSE(EventSystem::Raycast(c + Vector2{75, 0}));
    GetRect(img)->SetLocalZ(0);
    Frames(1);
    EXPECT_FALSE(EventSystem::Raycast(c + Vector2{55, 0}));
}

TEST_F(UITest, VerticalLayoutPlacesChildrenAndCanBeSwitchedOff) {
    RectTransform* list = Box("List", {0, 0}, {400, 1000});
    auto* group = list->gameObject->AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom: the checks below expect 10 at the side and 20 at the
    // top.
    group->padding = {10, 10, 20, 20};
    group->spacing = 5;
    // Heights stay the items' own 100, so with the spacing of 5 each item starts 105 below the
    // previous one.
    group->childControlHeight = false;
    group->childForceExpandHeight = false;
    group->childControlWidth = true;
    std::vector<RectTransform*> items;
    for (int i = 0; i < 3; ++i) items.push_back(Box("Item" + std::to_string(i), {0, 0}, {50, 100}, list->transform));
    Frames(1);
    // Top edge of the 1000-high list centred at 960, so the items' tops are at 1440, 1335 and
    // 1230.
    float top = 960 + 500;
    for (int i = 0; i < 3; ++i) {
        Rect r = items[i]->CanvasRect();
        EXPECT_NEAR(r.yMax(), top - 20 - i * 105, 0.01f) << i;
        EXPECT_NEAR(r.width, 380, 0.01f);
        EXPECT_NEAR(r.x, 540 - 200 + 10, 0.01f);
    }
    // Switched off, the group leaves children where they are so they can be animated.
    group->SetEnabled(false);
    items[0]->SetAnchoredY(items[0]->anchoredPosition().y + 300);
    Frames(1);
    EXPECT_NEAR(items[0]->CanvasRect().yMax(), top - 20 + 300, 0.01f);
    group->SetEnabled(true);
    Frames(1);
    EXPECT_NEAR(items[0]->CanvasRect().yMax(), top - 20, 0.01f);
    // An inactive child takes no room.
    items[1]->gameObject->SetActive(false);
    Frames(1);
    // The third item moves up into the second slot, at 1335.
    EXPECT_NEAR(items[2]->CanvasRect().yMax(), top - 20 - 105, 0.01f);
}

TEST_F(UITest, HorizontalLayoutExpandsAndAligns) {
    RectTransform* row = Box("Row", {0, 0}, {600, 100});
    auto* group = row->gameObject->AddComponent<HorizontalLayoutGroup>();
    group->childControlWidth = true;
    group->childForceExpandWidth = true;
    group->spacing = 0;
    RectTransform* a = Box("A", {}, {10, 10}, row->transform);
    RectTransform* b = Box("B", {}, {10, 10}, row->transform);
    auto* le = b->gameObject->AddComponent<LayoutElement>();
    le->preferredWidth = 100;
    Frames(1);
    // 600 - 100 preferred = 500 spread over two flexible children.
    EXPECT_NEAR(a->CanvasRect().width, 250, 0.01f);
    // B gets its preferred 100 plus half of the 500 left over; A prefers nothing and gets the
    // other 250.
    EXPECT_NEAR(b->CanvasRect().width, 350, 0.01f);

    group->childForceExpandWidth = false;
    group->childAlignment = TextAnchor::MiddleRight;
    // These settings are plain fields, so the group has to be told to lay out again.
    group->SetDirty();
    Frames(1);
    EXPECT_NEAR(b->CanvasRect().xMax(), 540 + 300, 0.01f);
    EXPECT_NEAR(b->CanvasRect().width, 100, 0.01f);
}

TEST_F(UITest, GridAndContentSizeFitter) {
    RectTransform* grid = Box("Grid", {0, 0}, {700, 10});
    // With the pivot at the top, the fitter's extra height grows downwards and the first row stays
    // put.
    grid->SetPivot({0.5f, 1});
    auto* g = grid->gameObject->AddComponent<GridLayoutGroup>();
    g->cellSize = {200, 150};
    g->spacing = {10, 20};
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 3;
    auto* fit = grid->gameObject->AddComponent<ContentSizeFitter>();
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 7; ++i) cells.push_back(Box("Cell", {}, {1, 1}, grid->transform));
    Frames(1);
    // Seven cells in three columns need three rows: 450 of cells plus two gaps of 20 make 490.
    EXPECT_NEAR(grid->rect().height, 3 * 150 + 2 * 20, 0.01f);
    Rect first = cells[0]->CanvasRect(), fifth = cells[4]->CanvasRect();
    EXPECT_NEAR(first.width, 200, 0.01f);
    EXPECT_NEAR(first.x, 540 - 350, 0.01f);
    // Index 4 is row 1, column 1: one step of 200 + 10 across and 150 + 20 down.
    EXPECT_NEAR(fifth.x - first.x, 210, 0.01f);
    EXPECT_NEAR(first.yMax() - fifth.yMax(), 170, 0.01f);
}

TEST_F(UITest, FitterFollowsText) {
    RectTransform* label = Box("Label", {0, 0}, {10, 10});
    Text* t = label->gameObject->AddComponent<Text>();
    t->SetFontSize(40);
    // Without this the text would wrap to the 10-unit box it starts with.
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    t->SetText("Hello");
    auto* fit = label->gameObject->AddComponent<ContentSizeFitter>();
    fit->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Frames(1);
    float w1 = label->rect().width;
    EXPECT_GT(w1, 60);
    EXPECT_GT(label->rect().height, 40);
    t->SetText("Hello, world");
    Frames(1);
    // Changing the text alone must trigger a new fit. Twelve characters against five would be
    // about 2.4 times as wide, and 1.8 leaves room for narrow letters.
    EXPECT_GT(label->rect().width, w1 * 1.8f);
}

}  // namespace ui_test
