// The runtime's own rules: timers, modal message boxes, mouse capture, window lifecycle.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "platform/files.h"
#include "platform/headless/session.h"
#include "platform/render.h"
#include "platform/runtime.h"
#include "tests/support/scoped_env.h"

namespace kelto {
namespace {

struct TestWindow : Window {
    explicit TestWindow(std::vector<std::string>& log, std::string name = "W")
        : Window(std::move(name)), log(log) {
        SetClientSize(300, 300);
        Slow.Tick = [this] { Note("Slow"); };
        Fast.Tick = [this] { Note("Fast"); };
        Other.Tick = [this] { Note("Other"); };
    }
    // Each tick also shows on the window, as a program's state is in its controls: a tick that
    // changed nothing would let its timer rest.
    void Note(const std::string& what) {
        log.push_back(what);
        B.Caption = std::to_string(log.size());
    }
    void KeyDown(int k) override { log.push_back("key " + std::to_string(k)); }
    std::vector<std::string>& log;
    Label A{*this, nullptr, "A"};
    Label B{*this, nullptr, "B"};
    Timer Slow{*this, "Slow", 50, false};
    Timer Fast{*this, "Fast", 10, false};
    Timer Other{*this, "Other", 50, false};
};

struct RuntimeTest : ::testing::Test {
    std::ostringstream out;
    HeadlessSession session{out, nullptr};
    HeadlessBackend& backend = session.backend();
    Runtime& runtime = session.runtime();
    std::vector<std::string> log;
    TestWindow* window = nullptr;

    void SetUp() override {
        runtime.RegisterWindow("W", [this] { return std::make_unique<TestWindow>(log); });
        runtime.Deliver([&] { window = static_cast<TestWindow*>(&runtime.Show("W")); });
    }
    void AdvanceTo(double ms) { session.AdvanceTo(ms); }
};

TEST_F(RuntimeTest, TicksDueTogetherComeInDeclarationOrderAndShortIntervalsTickAt15625) {
    window->Other.SetEnabled(true);
    window->Slow.SetEnabled(true);
    window->Fast.SetEnabled(true);
    AdvanceTo(50);
    // Fast ticks every 15.625 ms: 15.625, 31.25, 46.875; then Slow before Other at 50.
    EXPECT_EQ(log, (std::vector<std::string>{"Fast", "Fast", "Fast", "Slow", "Other"}));
    EXPECT_DOUBLE_EQ(window->Fast.due(), 62.5);
}

TEST_F(RuntimeTest, TicksDueTogetherInTwoWindowsComeInTheOrderTheWindowsLoaded) {
    std::vector<std::string> unused;
    runtime.RegisterWindow("W2", [&] { return std::make_unique<TestWindow>(unused, "W2"); });
    TestWindow* second = nullptr;
    runtime.Deliver([&] { second = static_cast<TestWindow*>(&runtime.Show("W2")); });
    second->Slow.Tick = [this] { log.push_back("W2.Slow"); };
    // The later window's timer is switched on first; the earlier window still ticks first.
    second->Slow.SetEnabled(true);
    window->Other.SetEnabled(true);
    AdvanceTo(50);
    EXPECT_EQ(log, (std::vector<std::string>{"Other", "W2.Slow"}));
}

TEST_F(RuntimeTest, CountedTicksStopRightAfterTheLastOneAndRefuseATimerThatIsOff) {
    window->Slow.SetEnabled(true);
    window->Other.SetEnabled(true);
    session.AdvanceTicks("W", "Slow", 2);
    // Other is due at 100 too, after Slow: it waits for the next advance.
    EXPECT_EQ(log, (std::vector<std::string>{"Slow", "Other", "Slow"}));
    EXPECT_DOUBLE_EQ(session.now(), 100);
    session.AdvanceTo(100);
    EXPECT_EQ(log.back(), "Other");
    EXPECT_THROW(session.AdvanceTicks("W", "Fast", 1), ScriptError);
    EXPECT_THROW(session.AdvanceTicks("W", "Nowhere", 1), ScriptError);
}

TEST_F(RuntimeTest, AdvancingUntilAConditionStopsAtTheInstantItHoldsOrWhenNoTickIsLeft) {
    window->Slow.SetEnabled(true);
    EXPECT_TRUE(session.AdvanceUntil([&] { return log.size() == 3; }));
    EXPECT_DOUBLE_EQ(session.now(), 150);
    window->Slow.SetEnabled(false);
    EXPECT_FALSE(session.AdvanceUntil([&] { return log.size() == 4; }));
}

TEST_F(RuntimeTest, TheSessionReportsEveryTickAndThenEachInstantWhoseTicksAreAllDelivered) {
    window->Slow.SetEnabled(true);
    window->Other.SetEnabled(true);
    session.afterTick = [&] { log.push_back("after"); };
    session.afterInstant = [&] { log.push_back("instant " + std::to_string(session.now())); };
    AdvanceTo(60);
    EXPECT_EQ(log,
              (std::vector<std::string>{"Slow", "after", "Other", "after", "instant 50.000000"}));
    EXPECT_DOUBLE_EQ(session.now(), 60);
}

TEST_F(RuntimeTest, OverdueTimerTicksOnceAndKeepsItsPhase) {
    window->Slow.SetEnabled(true);
    backend.SetNow(1020);  // twenty intervals pass while something else runs
    runtime.RunDueTimers();
    EXPECT_EQ(log.size(), 1u);
    EXPECT_DOUBLE_EQ(window->Slow.due(), 1050);
}

TEST_F(RuntimeTest, EnablingStartsAFreshIntervalButReEnablingAnOnTimerChangesNothing) {
    window->Slow.SetEnabled(true);
    backend.SetNow(30);
    window->Slow.SetEnabled(true);
    EXPECT_DOUBLE_EQ(window->Slow.due(), 50);
    window->Slow.SetEnabled(false);
    window->Slow.SetEnabled(true);
    EXPECT_DOUBLE_EQ(window->Slow.due(), 80);
}

// A backend whose message box tries to deliver input and ticks while it is open.
struct MeddlingBackend : HeadlessBackend {
    using HeadlessBackend::HeadlessBackend;
    Runtime* runtime = nullptr;
    int ShowMessageBox(const std::string&, int, const std::string&) override {
        SetNow(500);
        runtime->RunDueTimers();
        runtime->KeyDown(32);
        return kOk;
    }
};

// A window whose timer does something only while its label says "go", and counts its ticks
// where the program cannot see them.
struct IdleWindow : Window {
    IdleWindow() : Window("I") {
        Idle.Tick = [this] {
            ++calls;
            if (Go.Caption.get() == "go") Moved.Left += 15;
        };
    }
    void KeyDown(int) override { Go.Caption = Go.Caption.get() == "go" ? "" : "go"; }
    int calls = 0;
    Label Go{*this, nullptr, "Go"};
    Label Moved{*this, nullptr, "Moved"};
    Label Elsewhere{*this, nullptr, "Elsewhere"};
    Timer Idle{*this, "Idle", 50, true};
};

struct RestingTest : ::testing::Test {
    std::ostringstream out;
    HeadlessSession session{out, nullptr};
    Runtime& runtime = session.runtime();
    IdleWindow* window = nullptr;

    void SetUp() override {
        runtime.CheckResting(false);  // these tests watch timers rest
        runtime.RegisterWindow("I", [] { return std::make_unique<IdleWindow>(); });
        runtime.Deliver([&] { window = static_cast<IdleWindow*>(&runtime.Show("I")); });
    }
};

TEST_F(RestingTest, ATickThatChangedNothingRestsUntilAChangeAndTheTimerKeepsItsSchedule) {
    session.AdvanceTo(500);
    EXPECT_EQ(window->calls,
              1);  // the tick at 50 changed nothing; those up to 500 would not either
    EXPECT_FALSE(runtime.NextDue());
    session.AdvanceTo(520);
    runtime.KeyDown(kKeySpace);                // "go"
    EXPECT_EQ(window->Idle.tickCount(), 10u);  // the ticks at 50 to 500, as if they had come
    EXPECT_DOUBLE_EQ(window->Idle.due(), 550);
    session.AdvanceTo(700);
    EXPECT_EQ(window->calls, 5);  // 550, 600, 650, 700
    EXPECT_FLOAT_EQ(window->Moved.Left, 4 * 15);
    runtime.KeyDown(kKeySpace);  // idle again: one more tick to find out, then rest
    session.AdvanceTo(2000);
    EXPECT_EQ(window->calls, 6);
    // Counting ticks delivers every one of them.
    session.AdvanceTicks("I", "Idle", 3);
    EXPECT_EQ(window->calls, 9);
    EXPECT_DOUBLE_EQ(session.now(), 2150);
}

TEST_F(RestingTest, OnlyAChangeOfWhatTheTickReadOrOfAVariableWakesTheTimer) {
    int16_t variable = 0;
    runtime.ExposeModuleVariable("M", "V", {[&] { return Value{double(variable)}; }, {}});
    session.AdvanceTo(100);
    ASSERT_EQ(window->calls, 1);
    runtime.Deliver([&] { window->Elsewhere.Caption = "x"; });  // never read by the tick
    session.AdvanceTo(300);
    EXPECT_EQ(window->calls, 1);
    runtime.Deliver([&] { window->Go.Caption = "not yet"; });  // read by it: one tick to see
    session.AdvanceTo(500);
    EXPECT_EQ(window->calls, 2);
    runtime.Deliver([&] { variable = 1; });  // a variable: who read which is not known
    session.AdvanceTo(700);
    EXPECT_EQ(window->calls, 3);
}

TEST_F(RestingTest, ATickThatLooksOutsideTheProgramOrChangesAnythingNeverRests) {
    const std::vector<std::pair<const char*, std::function<void()>>> ticks = {
        {"clock", [] { Now(); }},
        {"date", [] { LocalTime(); }},
        {"file", [] { FileExists("/"); }},
        {"random", [] { Rnd(); }},
        {"sound", [] { PlaySound("/nowhere.wav"); }},
        {"timer", [this] { window->Idle.SetInterval(50); }},
    };
    for (auto& [what, tick] : ticks) {
        SCOPED_TRACE(what);
        const int before = window->calls;
        window->Idle.Tick = [&, tick = tick] {
            ++window->calls;
            tick();
        };
        session.AdvanceBy(500);
        EXPECT_GE(window->calls - before, 9);
    }
}

TEST(RestingCheck, ATickThatChangesWhatItCouldNotHaveSeenEndsTheProgramWithAMessage) {
    EXPECT_DEATH(
        {
            ScopedEnv resting("KELTO_CHECK_RESTING", "1");
            std::ostringstream out;
            HeadlessSession session(out, nullptr);
            Runtime& runtime = session.runtime();
            runtime.RegisterWindow("I", [] { return std::make_unique<IdleWindow>(); });
            IdleWindow* w = nullptr;
            runtime.Deliver([&] { w = static_cast<IdleWindow*>(&runtime.Show("I")); });
            // State the runtime cannot see: the calls counted behind its back.
            w->Idle.Tick = [w] {
                if (++w->calls == 3) w->Moved.Left = 15;
            };
            session.AdvanceTo(500);
        },
        "resting check: I.Idle rested, yet its tick changed something");
}

TEST(ModalMessageBox, HoldsBackTicksAndInputUntilAnswered) {
    std::ostringstream out;
    MeddlingBackend backend(out);
    Runtime runtime(backend);
    backend.runtime = &runtime;
    std::vector<std::string> log;
    runtime.RegisterWindow("W", [&] { return std::make_unique<TestWindow>(log); });
    TestWindow* w = nullptr;
    runtime.Deliver([&] { w = static_cast<TestWindow*>(&runtime.Show("W")); });
    w->Slow.SetEnabled(true);
    runtime.Deliver([&] { MsgBox("?"); });
    EXPECT_TRUE(log.empty());
    runtime.RunDueTimers();  // the tick that fell due during the box comes after it, once
    EXPECT_EQ(log, std::vector<std::string>{"Slow"});
}

TEST(ModalMessageBox, TitleDefaultsToTheProgramTitleAndAnswersComeFromTheScript) {
    std::ostringstream out;
    HeadlessBackend backend(out);
    Runtime runtime(backend);
    backend.QueueAnswer(kNo);
    EXPECT_EQ(MsgBox("Точно?", kYesNoQuestion), kNo);
    EXPECT_NE(out.str().find("title=\"Келто_PC\""), std::string::npos);
    EXPECT_THROW(MsgBox("again"), ScriptError);  // no answer queued
}

TEST_F(RuntimeTest, MouseGoesToWhereThePressBeganAndClicksOnlyOverTheSameControl) {
    for (Label* l : {&window->A, &window->B}) {
        const std::string n = l->name();
        l->MouseDown = [this, n](int) { log.push_back("down " + n); };
        l->MouseMove = [this, n](int) { log.push_back("move " + n); };
        l->MouseUp = [this, n](int) { log.push_back("up " + n); };
        l->Click = [this, n] { log.push_back("click " + n); };
    }
    using M = Runtime::Mouse;
    runtime.MouseEvent(*window, &window->A, M::Down, 2);
    runtime.MouseEvent(*window, &window->B, M::Move, 2);
    runtime.MouseEvent(*window, &window->B, M::Up, 2);
    runtime.MouseEvent(*window, &window->A, M::Down, 1);
    runtime.MouseEvent(*window, &window->A, M::Up, 1);
    runtime.MouseEvent(*window, &window->B, M::Move, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"down A", "move A", "up A", "down A", "up A",
                                             "click A", "move B"}));
}

TEST_F(RuntimeTest, UnloadInsideAHandlerLetsItFinishAndTheLastWindowEndsTheProgram) {
    bool ranToEnd = false;
    runtime.Deliver([&] {
        Unload(*window);
        window->log.push_back("after");  // the window is destroyed only after the handler
        ranToEnd = true;
    });
    EXPECT_TRUE(ranToEnd);
    EXPECT_TRUE(runtime.ended());
    EXPECT_EQ(runtime.Find("W"), nullptr);
}

TEST_F(RuntimeTest, EndStopsTheHandlerAtOnceAndNothingRunsAfter) {
    runtime.Deliver([&] {
        log.push_back("before");
        End();
    });
    runtime.KeyDown(32);
    EXPECT_TRUE(runtime.ended());
    EXPECT_EQ(log, std::vector<std::string>{"before"});
}

TEST_F(RuntimeTest, AHandlerThatThrowsLeavesTheRuntimeReadyForTheNextEvent) {
    EXPECT_THROW(runtime.Deliver([] { throw std::runtime_error("handler failed"); }),
                 std::runtime_error);
    window->Slow.Tick = [] { throw std::runtime_error("tick failed"); };
    EXPECT_THROW(runtime.DeliverTick(window->Slow), std::runtime_error);
    EXPECT_EQ(changes::reads, nullptr);  // a read after a failed tick counts for no tick
    // The next event is an outermost one again: the unloaded window goes and the program ends.
    runtime.Deliver([&] { Unload(*window); });
    EXPECT_TRUE(runtime.ended());
    EXPECT_EQ(runtime.Find("W"), nullptr);
}

TEST_F(RuntimeTest, KeysGoToTheActiveWindow) {
    runtime.KeyDown(37);
    EXPECT_EQ(log, std::vector<std::string>{"key 37"});
}

TEST(Renderer, BoxesCoverLightControlsAndHiddenControlsAreNotDrawn) {
    std::ostringstream out;
    HeadlessBackend backend(out);
    Runtime runtime(backend);
    struct W : Window {
        W() : Window("R") {
            BorderStyle = Border::None;
            SetClientSize(150, 150);  // 10 x 10 pixels
            BackColor = Rgb(0, 0, 255);
            // Declared first, so on top among the light controls - but a box still covers it.
            S.Move(0, 0, 150, 150);
            S.FillColor = Rgb(255, 0, 0);
            S.BorderColor = Rgb(255, 0, 0);
            P.Move(0, 0, 75, 150);
            P.BackColor = Rgb(0, 255, 0);
            Hidden.Move(0, 0, 150, 150);
            Hidden.Visible = false;
        }
        Shape S{*this, nullptr, "S"};
        PictureBox P{*this, nullptr, "P"};
        PictureBox Hidden{*this, nullptr, "Hidden"};
    } w;
    Canvas cv = RenderWindow(w);
    EXPECT_EQ(cv.pixels[0], 0xFF00FF00u);  // the box, left half
    EXPECT_EQ(cv.pixels[8], 0xFFFF0000u);  // the shape, right half
    EXPECT_EQ(ControlAt(w, 2, 2), &w.P);
    EXPECT_EQ(ControlAt(w, 8, 2), nullptr);  // shapes take no mouse events
}

}  // namespace
}  // namespace kelto
