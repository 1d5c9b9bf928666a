// Banner areas: the anchor moved by the banner's share of the canvas for each banner edge, the remembered
// anchors for none and for ad-free users, registration with the facade, and an area without a rectangle.
#include <gtest/gtest.h>

#include "core/UserData.h"
#include "engine/ui/RectTransform.h"
#include "services/AdsBannerArea.h"
#include "services/AdsScene.h"
#include "support/game/GameFixture.h"

using namespace engine;

namespace {

class BannerArea : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        testing_support::ResetAdStatics();
        canvas = CreateUIObject("Canvas");
        GetRect(canvas)->SetSizeDelta({720, 1280});
    }
    // A full-canvas area (anchors (0, 0) to (1, 1)).
    AdsBannerArea* Area(const std::string& name) {
        GameObject* go = CreateUIObject(name, canvas->transform);
        GetRect(go)->SetAnchors({0, 0}, {1, 1});
        return go->AddComponent<AdsBannerArea>();
    }
    void StartFacade() {
        scene = testing_support::BuildAdsScene();
        AdsManager::instance()->parentTransform = GetRect(canvas);
        Frames(1);
        ASSERT_TRUE(DataManager::UserData());
    }
    static Vector2 Min(AdsBannerArea* a) { return GetRect(a)->anchorMin(); }
    static Vector2 Max(AdsBannerArea* a) { return GetRect(a)->anchorMax(); }
    GameObject* canvas = nullptr;
    testing_support::AdsScene scene;
};

TEST_F(BannerArea, EachEdgeMovesItsAnchorFromTheRememberedOnes) {
    AdsBannerArea* area = Area("Menu");
    const float share = 68.0f / 1280.0f;
    struct Step {
        BannerPos pos;
        Vector2 min, max;
    } steps[] = {
        {BannerPos::BOTTOM, {0, 0.053125f}, {1, 1}},
        {BannerPos::BOTTOM, {0, 0.053125f}, {1, 1}},       // the same again: no drift
        {BannerPos::TOP, {0, 0.053125f}, {1, 0.946875f}},  // the raised bottom stays
        {BannerPos::NONE, {0, 0}, {1, 1}},
        {BannerPos::TOP, {0, 0}, {1, 0.946875f}},
        {(BannerPos)7, {0, 0}, {1, 1}},  // an unknown edge counts as none
    };
    for (const Step& s : steps) {
        area->SetArea(share, s.pos);
        EXPECT_NEAR(Min(area).x, s.min.x, 1e-6f);
        EXPECT_NEAR(Min(area).y, s.min.y, 1e-6f) << (int)s.pos;
        EXPECT_NEAR(Max(area).x, s.max.x, 1e-6f);
        EXPECT_NEAR(Max(area).y, s.max.y, 1e-6f) << (int)s.pos;
    }
}

// Areas register at creation and are applied when enabled once the facade exists; an area enabled before it is
// set by the next one; ad-free users get the remembered anchors and no banner; a destroyed area leaves the list.
TEST_F(BannerArea, TheFacadeAppliesTheBannerToEveryRegisteredArea) {
    AdsBannerArea* early = Area("Early");
    EXPECT_EQ(Min(early).y, 0.0f) << "no facade yet";
    StartFacade();
    EXPECT_EQ(Min(early).y, 0.0f);
    AdsBannerArea* late = Area("Late");
    EXPECT_NEAR(Min(late).y, 0.053125f, 1e-6f);
    EXPECT_NEAR(Min(early).y, 0.053125f, 1e-6f) << "set when the next area is enabled";
    EXPECT_EQ(AdsManager::AdsBannerAreaList.size(), 2u);

    AdsManager::instance()->bannerPos = BannerPos::TOP;
    DataManager::UserData()->SetIsRemovedAds(true);  // re-applies the areas
    EXPECT_EQ(Min(early), Vector2(0, 0));
    EXPECT_EQ(Max(early), Vector2(1, 1));
    EXPECT_EQ(Max(late), Vector2(1, 1));

    Object::DestroyImmediate(late->gameObject);
    EXPECT_EQ(AdsManager::AdsBannerAreaList, std::vector<AdsBannerArea*>{early});
}

TEST_F(BannerArea, AnAreaWithoutARectangleLogsOnEveryCall) {
    GameObject* plain = GameObject::Create("NotUI");
    auto* area = plain->AddComponent<AdsBannerArea>();
    testing_support::LogCapture log;
    area->SetArea(0.05f, BannerPos::BOTTOM);
    area->SetArea(0.05f, BannerPos::NONE);
    EXPECT_EQ(log.Count("NotUI AdsBannerArea rectTransform NULL"), 2);
}

}  // namespace
