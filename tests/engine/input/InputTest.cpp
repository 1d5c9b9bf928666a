/*
 * Plays timed text scripts through Input and checks the finger events, key states and UI hook
 * calls that result. A test loads a script, then runs frames; an event takes effect in the first
 * frame whose time has reached it. A Recorder attached before those frames turns finger events
 * into text lines, so content and order are compared together. The script parser and key names are
 * tested without the engine fixture.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/render/Screen.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Attach stores this in the event handlers, so a Recorder must stay alive and in place while
// frames run. A line reads like "3 update 110,200 d10,0".
struct Recorder {
    std::vector<std::string> log;
    void Attach() {
        Input::OnFingerDown += [this](Finger* f) { Add("down", f); };
        Input::OnFingerUpdate += [this](Finger* f) { Add("update", f); };
        Input::OnFingerUp += [this](Finger* f) { Add("up", f); };
        Input::OnFingerTap += [this](Finger* f) { Add("tap", f); };
    }
    void Add(const char* what, Finger* f) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%d %s %.0f,%.0f d%.0f,%.0f", Time::frameCount, what, f->screenPosition.x,
                      f->screenPosition.y, f->screenDelta().x, f->screenDelta().y);
        log.push_back(buf);
    }
};

}  // namespace

class InputTest : public testing_support::EngineTest {};

// 3.5e38 is just above the largest float, about 3.4e38, so it is refused though it fits a double.
// NaN compares false with every number, so an order check alone would let it pass.
TEST(InputScriptTest, MalformedLinesAreReportedWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"0.1 down 10 20\n0.2 jump 1 2\n", "line 2: unknown event 'jump'"},
        {"# comment\n\n0.5 move 10\n", "line 3: move needs <x> <y>"},
        {"x down 1 2\n", "line 1: bad time 'x'"},
        {"0.5 key\n", "line 1: key needs one <name>"},
        {"0.5 key Hyperspace\n", "line 1: unknown key 'Hyperspace'"},
        {"0.5 up 1 2\n0.4 down 1 2\n", "line 2: time goes backwards"},
        {"0.5 down 1 2z\n", "line 1: bad position"},
        {"0 move -1e300 9696\n", "line 1: bad position"},  // beyond a float: an infinite finger
        {"0 up 1 3.5e38\n", "line 1: bad position"},
        {"nan up 1 1\n", "line 1: bad time 'nan'"},
    };
    for (auto& c : cases) {
        std::vector<InputScriptEvent> ev;
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, ev, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    std::vector<InputScriptEvent> ev;
    std::string error;
    ASSERT_TRUE(ParseInputScript("0 down 1 2 # press\n  \n1.5 key escape\n2 up 3 4\n", ev, error)) << error;
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[1].key, KeyCode::Escape);
    EXPECT_EQ(ev[1].line, 3);
    EXPECT_EQ(ev[2].position, Vector2(3, 4));
}

TEST_F(InputTest, AScriptedDragGivesDownUpdatesWithDeltasAndUp) {
    Recorder rec;
    rec.Attach();
    std::string error;
    // Frame n runs at time n/60: events due at 1/60 s land in frame 1.
    ASSERT_TRUE(Input::LoadScriptText("0.016 down 100 200\n0.05 move 110 200\n0.1 up 130 210\n", error)) << error;
    Frames(8);
    std::vector<std::string> expect = {
        "1 down 100,200 d0,0",    "1 update 100,200 d0,0",   "2 update 100,200 d0,0",
        "3 update 110,200 d10,0",  // the move at 0.05 s is due at frame 3
        "4 update 110,200 d0,0",   // held still: updates keep coming
        "5 update 110,200 d0,0",  "6 update 130,210 d20,10", "6 up 130,210 d20,10",
    };
    // Comparing the whole log also fixes the order within a frame: down before update, update
    // before up. The press is short but gives no tap line, as the finger moved 30 pixels across.
    EXPECT_EQ(rec.log, expect);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::scriptRunning());
}

TEST_F(InputTest, TapNeedsAShortPressThatStaysPut) {
    Recorder rec;
    rec.Attach();
    std::string error;
    ASSERT_TRUE(
        Input::LoadScriptText("0.02 down 50 50\n0.1 up 52 51\n"    // tap
                              "0.5 down 50 50\n1.5 up 50 50\n"     // too long
                              "2.0 down 50 50\n2.05 up 150 50\n",  // moved too far
                              error));
    Seconds(2.3f);
    int taps = 0;
    for (auto& l : rec.log) taps += l.find(" tap ") != std::string::npos;
    // The presses last 0.08, 1.0 and 0.05 s and move about 2, 0 and 100 pixels: the second fails
    // on time alone, the third on distance alone.
    EXPECT_EQ(taps, 1);
}

TEST_F(InputTest, ScriptPositionsScaleToTheScreenAndKeysLastOneFrame) {
    Screen::SetResolution(1080, 1920);
    Recorder rec;
    rec.Attach();
    std::string error;
    ASSERT_TRUE(Input::LoadScriptText("0 down 270 480\n0 key Escape\n", error));
    Frames(1);
    ASSERT_FALSE(rec.log.empty());
    // Script positions are in units of a 540 x 960 screen, so at twice that size 270,480 becomes
    // 540,960.
    EXPECT_EQ(rec.log[0], "1 down 540,960 d0,0");
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::GetMouseButton(0));  // finger 0 is the mouse's left button
    Frames(1);
    // The script never releases the key: it goes up by itself one frame later, while the finger
    // waits for an up event.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    ASSERT_NE(Input::GetFinger(0), nullptr);  // still down at its last position
    EXPECT_EQ(Input::GetFinger(0)->screenPosition, Vector2(540, 960));
    Screen::SetResolution(540, 960);
}

TEST_F(InputTest, TheUiClaimsFingersThatLandOnIt) {
    Recorder rec;
    rec.Attach();
    Rect button(0, 0, 100, 100);
    int claims = 0;
    int moves = 0, ups = 0;
    Input::UiHook hook;
    // The return value decides whether the UI claims the finger. claims counts calls, so the
    // second press, which is refused, counts too.
    hook.down = [&](const Finger& f) {
        ++claims;
        return button.Contains(f.screenPosition);
    };
    hook.move = [&](const Finger&) { ++moves; };
    hook.up = [&](const Finger&) { ++ups; };
    hook.overGui = [&](Vector2 p) { return button.Contains(p); };
    Input::SetUiHook(hook);
    std::string error;
    ASSERT_TRUE(Input::LoadScriptText(
        "0 down 50 50\n0.03 move 60 50\n0.05 up 50 50\n0.1 down 300 300\n0.15 up 300 300\n", error));
    Frames(1);
    ASSERT_EQ(Input::fingers().size(), 1u);  // the UI still sees it
    EXPECT_TRUE(Input::fingers()[0]->startedOverGui);
    EXPECT_TRUE(Input::fingers()[0]->isOverGui());
    // Frame 2 plays the move and frame 3 the up, so the claimed finger is gone before the log is
    // checked.
    Frames(3);
    EXPECT_TRUE(rec.log.empty());  // claimed: gameplay hears nothing
    Frames(6);
    EXPECT_EQ(claims, 2);
    EXPECT_EQ(moves, 2);  // to 60 and back to 50 as it lifted (both fingers' ups count)
    EXPECT_EQ(ups, 2);
    ASSERT_FALSE(rec.log.empty());
    EXPECT_NE(rec.log[0].find("down 300,300"), std::string::npos);
    EXPECT_TRUE(Input::IsPointerOverGui({10, 10}));
    EXPECT_FALSE(Input::IsPointerOverGui({200, 10}));
}

TEST(KeyCodeTest, NamesParseCaseInsensitively) {
    KeyCode k;
    EXPECT_TRUE(ParseKeyCode("escape", k));
    EXPECT_EQ(k, KeyCode::Escape);
    EXPECT_TRUE(ParseKeyCode("Back", k));
    EXPECT_EQ(k, KeyCode::Escape);
    EXPECT_TRUE(ParseKeyCode("7", k));
    EXPECT_EQ(k, KeyCode::Alpha7);
    EXPECT_TRUE(ParseKeyCode("f12", k));
    EXPECT_EQ(k, KeyCode::F12);
    EXPECT_TRUE(ParseKeyCode("equals", k));
    EXPECT_EQ(k, KeyCode::Equals);
    // Back and a bare digit work as other spellings, but None is refused as a name.
    EXPECT_FALSE(ParseKeyCode("None", k));
    EXPECT_STREQ(KeyCodeName(KeyCode::UpArrow), "UpArrow");
}
