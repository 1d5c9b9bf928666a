// The main menu and its cards: build and redraw, lock rules, taps, the video answers and the unlock on a win.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "engine/platform/Platform.h"
#include "foundation/MainThreadDispatcher.h"
#include "scenes/content/Content.h"
#include "scenes/screens/MenuScreen.h"
#include "sdk/Services.h"
#include "services/AdsScene.h"
#include "services/FirebaseHelper.h"
#include "support/CaseName.h"
#include "tests/ui/MenuData.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/UIMainScreen.h"
#include "ui/UIPlayMode.h"

using namespace engine;

namespace {

// Builds the menu on the screens of the base fixture and leaves the game in Idle, the state in
// which a tap on an unlocked card starts its game. The tests edit the scene records and then call
// ShowBuilt, or call FillData to redraw a single card after a later edit.
class Menu : public testing_support::ShippedScreensTest {
protected:
    void SetUp() override {
        ShippedScreensTest::SetUp();
        BuildMenuScreen(root);
        Frames(1);
        menu = UIMainScreen::Instance();
        ASSERT_NE(menu, nullptr);
        GameStateManager::Idle();
    }
    // Returns the list itself and not a copy, so an edit made here reaches the records that the
    // cards show.
    std::vector<std::shared_ptr<SceneData>>& Games() { return DataManager::ScenesAsset()->list; }
    // Shows the menu and waits for its cards.
    void ShowBuilt() {
        // The build runs over several frames and the slide-in has its own length, so the loop
        // waits for both. The limit of 240 frames turns a stuck build into a failed ASSERT instead
        // of a hang.
        UIMainScreen::Show();
        for (int f = 0; f < 240 && (menu->IsBusy() || !menu->isInit || UIMainScreen::Status() != UIAnimStatus::IsShow);
             ++f)
            Frames(1);
        ASSERT_TRUE(menu->isInit);
        ASSERT_FALSE(menu->IsBusy());
    }
    UIPlayMode* Card(size_t i) { return menu->playModeList.at(i).get(); }
    // Counts the cards that exist under the list object, where playModeList might know of fewer. A
    // card built twice would show up here.
    size_t CardsUnderList() const {
        size_t n = 0;
        for (Transform* t : menu->playListTrasform->children())
            if (t->gameObject->GetComponent<UIPlayMode>()) ++n;
        return n;
    }
    // A hidden toast reads as empty, whatever text its label still holds.
    std::string ToastText() const { return UIToast::Status == UIAnimStatus::IsHide ? "" : toast->message->text(); }
    bool BoxShown() const { return PopupMes::Status() == UIAnimStatus::IsShow; }
    std::shared_ptr<SceneData> Loading() const {
        // The state is asked before the cast, since any_cast throws when the any is empty or holds
        // another type.
        if (GameStateManager::CurrentState() != GameState::LoadGame) return nullptr;
        return std::any_cast<std::shared_ptr<SceneData>>(GameStateManager::stateChangedData);
    }

    UIMainScreen* menu = nullptr;
};

TEST_F(Menu, BuildsOneCardPerFrameInListOrder) {
    UIMainScreen::Show();
    size_t last = 0;
    int grew = 0;
    for (int f = 0; f < 60 && !menu->isInit; ++f) {
        Frames(1);
        size_t n = menu->playModeList.size();
        // The routine's first step and its first end-of-frame fall in the same frame; then one a frame.
        EXPECT_LE(n, last + (last == 0 ? 2 : 1));
        if (n > last) ++grew;
        last = n;
    }
    ASSERT_TRUE(menu->isInit);
    // The first growing frame brings two cards and the others one each. Ten games therefore take 1
    // + 8 = 9 growing frames, one fewer than there are games.
    EXPECT_EQ(grew, (int)Games().size() - 1);
    for (size_t i = 0; i < Games().size(); ++i) {
        // Compares pointers: the card has to hold the very record of the list and not a copy.
        EXPECT_EQ(Card(i)->data, Games()[i]);
        EXPECT_TRUE(Card(i)->gameObject->activeSelf());
        EXPECT_EQ(Card(i)->thumb->sprite(), UIMainScreen::Thumbnail(Games()[i]->thumbnail)) << "a picture per game";
    }
    // Rules out a lookup that gives the same picture, or none, for each game, which the loop above
    // would accept.
    EXPECT_NE(Card(0)->thumb->sprite(), Card(1)->thumb->sprite());
    EXPECT_FALSE(menu->uiPlayMode->activeSelf()) << "the template stays hidden";
}

TEST_F(Menu, SecondInitDataWhileTheBuildRunsDoesNotBuildTwice) {
    UIMainScreen::Show();
    // Stops part of the way, with a few cards made and the routine still running, so that the two
    // InitData calls below fall into the middle of a build.
    for (int f = 0; f < 5 && menu->playModeList.size() < 3; ++f) Frames(1);
    ASSERT_TRUE(menu->IsBusy());
    menu->InitData();
    menu->InitData();
    for (int f = 0; f < 60 && !menu->isInit; ++f) {
        size_t before = menu->playModeList.size();
        Frames(1);
        // Two builds side by side would add two cards in one frame.
        EXPECT_LE(menu->playModeList.size(), before + 1) << "still one build, one card a frame";
    }
    EXPECT_TRUE(menu->isInit);
    EXPECT_EQ(menu->playModeList.size(), Games().size());
    EXPECT_EQ(CardsUnderList(), Games().size());
}

TEST_F(Menu, BuildCutShortByAHideResumesWithoutDuplicates) {
    for (int i = 0; i < 40; ++i) {  // a list longer than the hide takes to build
        auto g = std::make_shared<SceneData>();
        g->id = g->name = "Extra " + std::to_string(i);
        g->index = 10 + i;
        Games().push_back(g);
    }
    UIMainScreen::Show();
    // The hide comes when a few of the fifty cards are there, which leaves a half-made list for
    // the second Show.
    for (int f = 0; f < 5 && menu->playModeList.size() < 3; ++f) Frames(1);
    UIMainScreen::Hide();
    Seconds(0.5f);
    ASSERT_FALSE(menu->gameObject->activeInHierarchy());
    EXPECT_FALSE(menu->isInit);
    EXPECT_FALSE(menu->IsBusy()) << "the routine stopped with the menu";
    // The second Show has to end with one card per game in list order, whatever the first run had
    // got done.
    ShowBuilt();
    EXPECT_EQ(menu->playModeList.size(), Games().size());
    EXPECT_EQ(CardsUnderList(), Games().size());
    for (size_t i = 0; i < Games().size(); ++i) EXPECT_EQ(Card(i)->data, Games()[i]);
}

TEST_F(Menu, CardsShowTheirLockedOrUnlockedLook) {
    Games()[0]->isUnlocked = false;  // the first game is unlocked whatever its record says
    Games()[2]->isUnlocked = true;
    Games()[2]->count = 4;
    Games()[2]->complete = 3;
    Games()[3]->isUnlocked = true;
    Games()[3]->count = 2;
    // The unlock text names the game whose index is one lower. Index 40 has no such neighbour, so
    // the card falls back to the game's own description.
    Games()[5]->index = 40;  // no game at index 39
    ShowBuilt();
    EXPECT_TRUE(Games()[0]->isUnlocked) << "written back into the record";
    // Card 2 has wins and gets the complete mark; card 3 was played twice without a win and does
    // not. Card 4 is locked behind MARBLES, the game of card 3. Locked cards are dimmed to 0.65.
    const struct {
        size_t card;
        bool locked, complete;
        float alpha;
        const char* name;
        const char* description;
    } cases[] = {
        {0, false, false, 1.0f, "RED LIGHT, GREEN LIGHT", "Play 0 - Win 0"},
        {1, true, false, 0.65f, "DALGONA", "Complete RED LIGHT, GREEN LIGHT to unlock"},
        {2, false, true, 1.0f, "TUG OF WAR", "Play 4 - Win 3"},
        {3, false, false, 1.0f, "MARBLES", "Play 2 - Win 0"},
        {4, true, false, 0.65f, "GLASS BRIDGE", "Complete MARBLES to unlock"},
        {5, true, false, 0.65f, "SNIPER", "Zoom, aim and shoot every gamer the doll marks before green. Nobody else!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UIPlayMode* card = Card(c.card);
        EXPECT_EQ(card->gameName->text(), c.name);
        EXPECT_EQ(card->gameDescription->text(), c.description);
        EXPECT_EQ(card->imageLocked->activeSelf(), c.locked);
        EXPECT_EQ(card->imageComplete->activeSelf(), c.complete);
        EXPECT_FLOAT_EQ(card->thumb->alpha(), c.alpha);
    }
}

TEST_F(Menu, EveryShowRedrawsTheCardsAndAnnouncesAnUnlockedGameNotYetPlayed) {
    ShowBuilt();
    EXPECT_EQ(ToastText(), "") << "the first game is current: nothing to announce";
    Games()[0]->count = 1;
    Games()[0]->complete = 1;
    Games()[1]->isUnlocked = true;
    // The toast is about the current game. DALGONA is unlocked and has not been played, so the
    // next Show announces it, while the first game got no toast although it was current too.
    DataManager::SetCurrentScene(Games()[1]);
    UIMainScreen::Hide();
    Seconds(0.5f);
    ShowBuilt();
    EXPECT_EQ(menu->playModeList.size(), Games().size()) << "redrawn in place";
    EXPECT_EQ(CardsUnderList(), Games().size());
    EXPECT_EQ(Card(0)->gameDescription->text(), "Play 1 - Win 1");
    EXPECT_TRUE(Card(0)->imageComplete->activeSelf());
    EXPECT_FALSE(Card(1)->imageLocked->activeSelf());
    EXPECT_EQ(ToastText(), "DALGONA is UNLOCKED");
}

TEST_F(Menu, TapPlaysAnUnlockedGameOnlyInIdle) {
    ShowBuilt();
    GameStateManager::Pause();
    Games()[2]->isUnlocked = true;
    // The record was changed after the cards were drawn, so this one is redrawn by hand.
    Card(2)->FillData(Games()[2]);
    Card(2)->playButton->Press();
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Pause) << "outside Idle a tap does nothing";
    EXPECT_FALSE(BoxShown());
    GameStateManager::Idle();
    Card(2)->playButton->Press();
    EXPECT_EQ(Loading(), Games()[2]);
    // The tap also makes the game the current scene, besides passing it to the load.
    EXPECT_EQ(DataManager::CurrentScene(), Games()[2]);
}

TEST_F(Menu, AGameWithoutASceneIsComing) {
    ShowBuilt();
    for (bool unlocked : {true, false}) {
        // An empty id marks a game that has no scene. That comes ahead of the lock: the locked
        // card gives the same toast and not the box with the game to beat.
        Games()[3]->id = "";
        Games()[3]->isUnlocked = unlocked;
        Card(3)->FillData(Games()[3]);
        Card(3)->playButton->Press();
        Frames(2);
        EXPECT_EQ(ToastText(), "Marbles is coming...");
        EXPECT_EQ(GameStateManager::CurrentState(), GameState::Idle);
        EXPECT_FALSE(BoxShown());
        // Hidden between the passes, so that the second one cannot read the text of the first.
        UIToast::Hide();
        Seconds(0.5f);
    }
}

TEST_F(Menu, PlayClickPlaysTheGameWithThatIdOrTheFirstOne) {
    ShowBuilt();
    menu->PlayClick("7_Battle_GlassBridge");
    EXPECT_EQ(Loading(), Games()[4]);
    // Leaves LoadGame, so the second call has to ask for a load of its own.
    GameStateManager::Idle();
    menu->PlayClick("no_such_scene");
    EXPECT_EQ(Loading(), Games()[0]);
}

// One setting of nextGameType and what the box then says. With 0 the cancel button is a plain
// LATER; with 1 or 2 the message and the button offer a video.
struct LockedCase {
    int nextGameType;
    const char* message;
    const char* cancel;
};
class LockedBox : public Menu, public ::testing::WithParamInterface<LockedCase> {};

TEST_P(LockedBox, OffersTheGameToBeatAndByTheSettingsAVideo) {
    const LockedCase c = GetParam();
    Content::Config().gameConfig.SetNextGameType(c.nextGameType);
    ShowBuilt();
    // Card 3 is tapped, yet the box names game 0: the game to beat is the first one not yet won,
    // not the direct neighbour of the locked card.
    Card(3)->playButton->Press();
    Seconds(0.4f);
    ASSERT_TRUE(BoxShown());
    EXPECT_EQ(popup->title->text(), "MARBLES IS LOCKED");
    EXPECT_EQ(popup->message->text(), c.message);
    EXPECT_EQ(popup->confirmButtonContent->text(), "PLAY");
    EXPECT_EQ(popup->cancelButtonContent->text(), c.cancel);
    EXPECT_EQ(popup->image->sprite(), UIMainScreen::Thumbnail(Games()[0]->thumbnail)) << "the game to beat";
    // The confirm plays the game still to be won, whatever the state.
    GameStateManager::Pause();
    popup->confirmButton->Press();
    Seconds(0.4f);
    EXPECT_EQ(Loading(), Games()[0]);
    // Playing the game to beat does not open the tapped one; that takes a win or a video.
    EXPECT_FALSE(Games()[3]->isUnlocked);
}

// The names are built from the setting because Google Test wants them unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    NextGameType, LockedBox,
    ::testing::Values(LockedCase{0, "Complete RED LIGHT, GREEN LIGHT to unlock", "LATER"},
                      LockedCase{2,
                                 "Complete RED LIGHT, GREEN LIGHT to unlock\nCan not wait!\nwatch video to UNLOCK NOW",
                                 "WATCH AD"},
                      LockedCase{1,
                                 "Complete RED LIGHT, GREEN LIGHT to unlock\nCan not wait!\nwatch video to UNLOCK NOW",
                                 "WATCH AD"}),
    [](const ::testing::TestParamInfo<LockedCase>& i) { return "NextGameType" + std::to_string(i.param.nextGameType); });

TEST_F(Menu, LaterOnlyClosesTheBox) {
    Content::Config().gameConfig.SetNextGameType(0);
    ShowBuilt();
    Card(1)->playButton->Press();
    Seconds(0.4f);
    // With the setting at 0 this button just closes the box: no load starts and the lock stays.
    popup->cancelButton->Press();
    Seconds(0.4f);
    EXPECT_FALSE(BoxShown());
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Idle);
    EXPECT_FALSE(Games()[1]->isUnlocked);
}

TEST_F(Menu, ALockedTapWhenEveryGameIsWonDoesNothing) {
    ShowBuilt();
    for (auto& g : Games()) {
        g->isUnlocked = true;
        g->complete = 1;
    }
    // The card gets its own copy of the record, so it can be locked while the record in the list
    // is unlocked and won. With all games won there is none to name in the box, and the tap ends
    // without one.
    Card(4)->data = std::make_shared<SceneData>(*Games()[4]);
    Card(4)->data->isUnlocked = false;  // drawn locked before the last unlock
    Card(4)->playButton->Press();
    Seconds(0.4f);
    EXPECT_FALSE(BoxShown());
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Idle);
}

// "Watch AD" through the real facade on the SDK stand-ins, each answer set by the stand-ins' settings.
struct WatchCase {
    const char* name;
    // Changes the quick ad settings before the services start, so each case states just what
    // differs from a video that is watched to the end.
    std::function<void(sdk::ServiceSettings&)> settings;
    bool unlocks;
    const char* toast;
    const char* report;  // the analytics line of the outcome
};
// Google Test finds this overload and prints the case by its name; without it a failure would show
// the raw bytes of the struct.
void PrintTo(const WatchCase& c, std::ostream* os) { *os << c.name; }
class WatchAd : public Menu, public ::testing::WithParamInterface<WatchCase> {
protected:
    void SetUp() override {
        // The order counts: the menu's set-up provides the root and the current scene, then the
        // case adjusts the settings, and the ads start with them last.
        Menu::SetUp();
        sdk::ServiceSettings s = testing_support::QuickAdSettings();
        GetParam().settings(s);
        ASSERT_TRUE(DataManager::CurrentScene());
        ASSERT_TRUE(testing_support::StartAdsOnStandIns(root, s));
    }
    // The analytics events of that name, as received.
    std::vector<nlohmann::json> Sent(const std::string& name) {
        // Flushed first, so that events not yet written are in the file when it is read.
        sdk::Services::Flush();
        std::vector<nlohmann::json> out;
        std::ifstream in(dataDir + "/analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            // With exceptions off, a line that is not valid JSON parses to a discarded value,
            // which is_object rejects. Such a line is passed over instead of ending the test.
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object() && j.value("type", "") == "event" && j.value("name", "") == name) out.push_back(j);
        }
        return out;
    }
    static nlohmann::json Param(const nlohmann::json& event, const std::string& key) {
        // The parameters are an array of name and value pairs, so the key has to be searched for.
        // An absent key gives null.
        for (const auto& p : event["params"])
            if (p.value("name", "") == key) return p["value"];
        return nullptr;
    }
};

TEST_P(WatchAd, UnlocksAndPlaysOnlyWhenTheVideoIsWatched) {
    const WatchCase c = GetParam();
    Content::Config().gameConfig.SetNextGameType(2);
    ShowBuilt();
    Card(1)->playButton->Press();
    Seconds(0.4f);
    ASSERT_TRUE(BoxShown());
    // With the setting at 2 the cancel button is the one that reads "WATCH AD".
    popup->cancelButton->Press();
    // The box closes, then the card asks for the video; the answer replaces the facade's wait toast once the
    // video is over.
    const std::string placement = Card(1)->gameObject->name;
    bool asked = false;
    AdsManager::AdsDelegate watch = [&](AdType type, AdEvent, const std::string& p, const std::string&) {
        // Once true, asked stays true, so a later event cannot undo it. The type and the placement
        // keep other ads from being taken for this card's request.
        asked = asked || (type == AdType::VideoReward && p == placement);
    };
    AdsManager::OnStateChanged += watch;
    for (int f = 0; f < 60 && !asked; ++f) Frames(1);
    // The delegate refers to locals of this test, so it is taken off the static event as soon as
    // the wait is over.
    AdsManager::OnStateChanged -= watch;
    ASSERT_TRUE(asked) << "the video was asked for";
    testing_support::WaitForTheVideosAnswer();
    Seconds(0.4f);  // the toast's cross-fade
    EXPECT_EQ(Games()[1]->isUnlocked, c.unlocks);
    EXPECT_EQ(Loading(), c.unlocks ? Games()[1] : nullptr);
    if (!c.unlocks) {
        EXPECT_EQ(GameStateManager::CurrentState(), GameState::Idle);
    }
    EXPECT_EQ(ToastText(), c.toast);
    auto report = Sent(c.report);
    // Exactly one line for the outcome: a request reported twice fails as well as one not
    // reported.
    ASSERT_EQ(report.size(), 1u) << c.report;
    // The expected strings go through StringValue to have the form used in the report.
    EXPECT_EQ(Param(report[0], "placement"), FirebaseHelper::StringValue(placement)) << "the card";
    EXPECT_EQ(Param(report[0], "item"), FirebaseHelper::StringValue(Games()[1]->id)) << "the game to unlock";
    EXPECT_EQ(Sent("ad_success").size(), c.unlocks ? 1u : 0u);
}

// No fill and offline end in the same answer, that the video is not ready, while a video that
// cannot be shown counts as a failure. For no fill both networks are set to 0, so that neither can
// step in for the other.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, WatchAd,
    ::testing::Values(
        WatchCase{"watched", [](sdk::ServiceSettings&) {}, true, "Thanks for watching video...!",
                  "videoreward_success"},
        WatchCase{"no fill",
                  [](sdk::ServiceSettings& s) {
                      s.networkA.rewarded.fillRate = 0;
                      s.networkB.rewarded.fillRate = 0;
                  },
                  false, "Video not ready, please try again...!", "videoreward_notavailable"},
        WatchCase{"offline", [](sdk::ServiceSettings& s) { s.device.online = false; }, false,
                  "Video not ready, please try again...!", "videoreward_notavailable"},
        WatchCase{"show fails", [](sdk::ServiceSettings& s) { s.networkA.rewarded.showFails = true; }, false,
                  "Something wrong, please try again...!", "videoreward_fail"}),
    testing_support::NameBy(&WatchCase::name));

// An answer to the video request and what has to follow: grants means that the game starts, and an
// empty toast means that none is up.
struct VideoCase {
    AdEvent result;
    bool grants;
    const char* toast;
};
class VideoAnswer : public Menu, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(VideoAnswer, UnlockByVideoUnlocksAndPlaysOnlyOnSuccess) {
    const VideoCase c = GetParam();
    ShowBuilt();
    // Hands the answer straight to the card, so neither the box nor the ad services take part.
    Card(1)->OnUnlockVideo(c.result);
    Frames(2);
    EXPECT_EQ(Games()[1]->isUnlocked, c.grants);
    EXPECT_EQ(Loading(), c.grants ? Games()[1] : nullptr);
    EXPECT_EQ(ToastText(), c.toast);
}

TEST_P(VideoAnswer, PlayByVideoPlaysALockedGameWithoutUnlockingIt) {
    const VideoCase c = GetParam();
    ShowBuilt();
    Card(1)->OnPlayVideo(c.result);
    Frames(2);
    // This way the game is started for one round and its lock stays, unlike the unlock by video
    // above.
    EXPECT_FALSE(Games()[1]->isUnlocked);
    EXPECT_EQ(Loading(), c.grants ? Games()[1] : nullptr);
    EXPECT_EQ(ToastText(), c.toast);
}

// Close is an answer like the others, but it neither starts the game nor shows a toast.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, VideoAnswer,
    ::testing::Values(VideoCase{AdEvent::Success, true, "Thanks for watching video...!"},
                      VideoCase{AdEvent::Fail, false, "Something wrong, please try again...!"},
                      VideoCase{AdEvent::NotAvailable, false, "Video not ready, please try again...!"},
                      VideoCase{AdEvent::NotInternet, false, "Please check your internet connection...!"},
                      VideoCase{AdEvent::Close, false, ""}),
    [](const ::testing::TestParamInfo<VideoCase>& i) -> std::string {
        switch (i.param.result) {
            case AdEvent::Success: return "Success";
            case AdEvent::Fail: return "Fail";
            case AdEvent::NotAvailable: return "NotAvailable";
            case AdEvent::NotInternet: return "NotInternet";
            case AdEvent::Close: return "Close";
            default: return "Other";
        }
    });

TEST_F(Menu, PlayByVideoOfAGameWithoutASceneOnlySaysItIsComing) {
    ShowBuilt();
    Games()[1]->id = "";
    // Even a watched video cannot start a game without a scene: no load is asked for and the state
    // stays Idle.
    Card(1)->OnPlayVideo(AdEvent::Success);
    Frames(2);
    EXPECT_EQ(ToastText(), "Dalgona is coming...");
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Idle);
}

// won and next are positions in the list of games. unlocks tells whether the win is to open next,
// so it is false too when next was open before.
struct WinCase {
    const char* what;
    size_t won;
    size_t next;
    bool nextUnlocked, nextPublished;
    bool unlocks;
};
class WinUnlock : public Menu, public ::testing::WithParamInterface<WinCase> {};

TEST_P(WinUnlock, AWinUnlocksTheNextPublishedGameAndAnnouncesIt) {
    const WinCase c = GetParam();
    auto won = Games()[c.won], next = Games()[c.next];
    won->isUnlocked = true;
    next->isUnlocked = c.nextUnlocked;
    next->isPublished = c.nextPublished;
    // The current scene tells which game was won, so it is set before Complete. The menu is not
    // shown in this test: the unlock does not need built cards.
    DataManager::SetCurrentScene(won);
    GameStateManager::Play();
    GameStateManager::Complete();
    Frames(2);
    // A game that was open before stays open, but the toast belongs to a lock that this win has
    // removed.
    EXPECT_EQ(next->isUnlocked, c.unlocks || c.nextUnlocked);
    EXPECT_EQ(ToastText(), c.unlocks ? ToUpperText(next->name) + " is UNLOCKED" : "");
    if (c.unlocks) {  // only Complete unlocks
        // The lock is put back to see that a GameOver leaves it in place.
        next->isUnlocked = false;
        GameStateManager::GameOver();
        EXPECT_FALSE(next->isUnlocked);
    }
}

// Position 9 is the last in the list and its follower is position 0. An unpublished follower stays
// locked and nothing is announced.
INSTANTIATE_TEST_SUITE_P(Cases, WinUnlock,
                         ::testing::Values(WinCase{"next", 0, 1, false, true, true},
                                           WinCase{"last wraps to the first", 9, 0, false, true, true},
                                           WinCase{"unpublished", 2, 3, false, false, false},
                                           WinCase{"already unlocked", 2, 3, true, true, false}),
                         testing_support::NameBy(&WinCase::what));

TEST_F(Menu, WithoutAMenuShowStillRunsItsCallbacks) {
    Object::DestroyImmediate(menu->gameObject);
    ASSERT_EQ(UIMainScreen::Instance(), nullptr);
    testing_support::LogCapture log;
    int started = 0, done = 0;
    // Both callbacks have to run inside the call although no menu can slide in, or a flow that
    // waits for them would stop here. The log line tells what happened.
    UIMainScreen::Show([&] { ++started; }, [&] { ++done; });
    EXPECT_EQ(started, 1);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(log.Contains("[UIMainScreen] instance NULL"));
}

}  // namespace
