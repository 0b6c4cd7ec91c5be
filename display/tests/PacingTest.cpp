// The redraw pacing on simulated platform timers over an analyser on recording pictures: which calls draw,
// the frozen chain with the power off, a minimised window, an idle frozen display, failing frames, and
// one arm on the real event loop.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "display/frmUpDateScopeDisplay.h"
#include "display/tests/AnalyserFixture.h"
#include "platform/runtime/Hooks.h"
#include "platform/ui/QtPlatformTimers.h"
#include "platform/ui/testing/FakePlatformTimers.h"
#include "platform/ui/testing/RecordingPicture.h"

namespace {

using Kind = ui::testing::RecordingPicture::Kind;

struct Shell final : display::DisplayShell {
    bool minimised = false;
    bool Minimised() const override { return minimised; }
};

template <class Timers> struct PacingRig {
    PacingRig() : analyser(1024, 300) {
        analyser.setUp(1024, 300);
        knobs[lblFrameRateIndex].Value = 1;
        forget();
    }

    // The frames drawn since the last forget: each starts by clearing its picture.
    int frames() const {
        int n = 0;
        for (const auto* p : {&analyser.pic0, &analyser.pic1})
            for (const auto& d : p->drawn)
                n += d.kind == Kind::Cls ? 1 : 0;
        return n;
    }
    void forget() {
        analyser.pic0.forget();
        analyser.pic1.forget();
    }
    // One played block: the drivers' 1 ms arm, then the block's 42.67 ms pass.
    void block() {
        pacing.SetScopeTimer(frmUpDateScopeDisplay::kBlockArmMs);
        advance(43);
    }
    void advance(int64_t ms) {
        if constexpr (requires { timers.advance(ms); }) timers.advance(ms);
    }
    bool armed() const { return timers.isArmed(&pacing, frmUpDateScopeDisplay::kTimerId); }

    AnalyserOn<ui::testing::RecordingPicture> analyser;
    Timers timers;
    modTiming::Timing timing;
    CtlArray knobs{};
    Shell shell;
    frmUpDateScopeDisplay pacing{{timers, timing, analyser.a, knobs, shell}};
};
using Rig = PacingRig<ui::testing::FakePlatformTimers>;

TEST(RedrawPacing, EveryNthPlayedBlockDraws) {
    const struct {
        float frameRate;
        std::vector<int> drawingCalls;
    } cases[] = {{1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}, {4, {4, 8, 12}}, {3.6f, {4, 8, 12}}, {16, {}}};
    for (const auto& c : cases) {
        Rig rig;
        rig.knobs[lblFrameRateIndex].Value = c.frameRate;
        std::vector<int> drawing;
        for (int call = 1; call <= 12; ++call) {
            const int before = rig.frames();
            rig.block();
            if (rig.frames() > before) drawing.push_back(call);
            EXPECT_FALSE(rig.armed()) << "every arm yields one call";
            if (c.frameRate == 4 && call == 5) {
                EXPECT_EQ(rig.pacing.FrameCounter(), 5);
            }
        }
        EXPECT_EQ(drawing, c.drawingCalls) << c.frameRate;
        EXPECT_EQ(rig.pacing.FrameCounter(), 12);
    }
}

TEST(RedrawPacing, TheCounterIsMaskedOnlyOnCallsThatDoNotDraw) {
    // 40000 calls: past 0x7FFF with N = 1 the counter goes on; with N = 3 it wraps at 15 bits.
    Rig one, three;
    three.knobs[lblFrameRateIndex].Value = 3;
    // An analyser that is switched off draws nothing, so only the counting is left.
    one.analyser.a.Active = false;
    three.analyser.a.Active = false;
    for (int call = 0; call < 40000; ++call) {
        one.pacing.UpdateScopeDisplay();
        three.pacing.UpdateScopeDisplay();
    }
    EXPECT_EQ(one.pacing.FrameCounter(), 40000);
    EXPECT_LT(three.pacing.FrameCounter(), 0x8000);
}

TEST(RedrawPacing, AFrameRateBelowOneStillDrawsEveryCall) {
    for (const float value : {0.0f, 0.4f, -5.0f}) {
        Rig rig;
        rig.knobs[lblFrameRateIndex].Value = value;
        rig.block();
        rig.block();
        EXPECT_EQ(rig.frames(), 2) << value;
    }
}

TEST(RedrawPacing, AMinimisedWindowNeitherDrawsNorCounts) {
    Rig rig;
    rig.shell.minimised = true;
    rig.analyser.a.Freeze = true;
    for (int i = 0; i < 5; ++i)
        rig.block();
    EXPECT_EQ(rig.frames(), 0);
    EXPECT_EQ(rig.pacing.FrameCounter(), 0);
    EXPECT_FALSE(rig.armed()); // the frozen chain does not go on either
    rig.shell.minimised = false;
    rig.block();
    EXPECT_EQ(rig.frames(), 2); // the chain draws both pictures, then waits for a change
    EXPECT_FALSE(rig.armed());
    EXPECT_TRUE(rig.pacing.Waiting());
}

// While Off and nothing changes, nothing wakes: the chain redraws until both pictures show the frozen
// frame and then waits, without a timer, for a handler to change what they would show.
TEST(RedrawPacing, PowerOffStartsAFrozenChainThatRedrawsWhatChangesUntilPowerOnKillsIt) {
    Rig rig;
    rig.analyser.a.Freeze = true;
    rig.pacing.SetScopeTimer(frmUpDateScopeDisplay::kPowerOffArmMs);
    rig.advance(49);
    EXPECT_EQ(rig.pacing.FrameCounter(), 0);
    // The chain asks for 1 ms: its next call comes in the same wake-up, without a wait of its own.
    rig.advance(1);
    EXPECT_EQ(rig.pacing.FrameCounter(), 2);
    EXPECT_EQ(rig.frames(), 2);
    rig.advance(1000);
    EXPECT_EQ(rig.pacing.FrameCounter(), 2);
    EXPECT_EQ(rig.frames(), 2);
    EXPECT_FALSE(rig.armed());
    EXPECT_TRUE(rig.pacing.Waiting());
    // A knob turned while Off: the chain draws both pictures again once the handler is done, then waits.
    rig.analyser.a.setChn1Shift(30);
    rig.advance(0);
    EXPECT_EQ(rig.frames(), 4);
    rig.advance(1000);
    EXPECT_EQ(rig.pacing.FrameCounter(), 4);
    EXPECT_EQ(rig.frames(), 4);
    // "On": the timer killed, the display unfrozen; the chain neither waits nor goes on.
    rig.pacing.KillScopeTimer();
    rig.analyser.a.Freeze = false;
    rig.analyser.a.setChn1Shift(40);
    rig.advance(1000);
    EXPECT_EQ(rig.pacing.FrameCounter(), 4);
    EXPECT_FALSE(rig.pacing.Waiting());
}

TEST(RedrawPacing, WithTwoBlocksPerFrameAFrozenChainDrawsAtMostOnce) {
    for (const int callsBefore : {0, 1}) {
        Rig rig;
        rig.knobs[lblFrameRateIndex].Value = 2;
        for (int i = 0; i < callsBefore; ++i)
            rig.pacing.UpdateScopeDisplay();
        rig.forget();
        rig.analyser.a.Freeze = true;
        rig.pacing.SetScopeTimer(frmUpDateScopeDisplay::kPowerOffArmMs);
        rig.advance(5000);
        EXPECT_EQ(rig.frames(), callsBefore) << callsBefore;
        EXPECT_FALSE(rig.armed());
    }
}

TEST(RedrawPacing, AnIdleFrozenDisplayDrawsNothingUntilWhatItShowsChanges) {
    Rig rig;
    rig.analyser.load(tone(100, 1000), tone(200, 1000));
    rig.block();
    rig.analyser.a.Freeze = true;
    rig.forget();
    rig.pacing.SetScopeTimer(frmUpDateScopeDisplay::kPowerOffArmMs);
    rig.advance(50);
    rig.advance(10);
    // Both pictures show the frozen frame: the chain waits and draws nothing.
    EXPECT_EQ(rig.frames(), 2);
    rig.forget();
    rig.advance(1000);
    EXPECT_EQ(rig.frames(), 0);
    EXPECT_FALSE(rig.armed());
    EXPECT_EQ(rig.analyser.pic0.events.size() + rig.analyser.pic1.events.size(), 0u);

    auto& a = rig.analyser.a;
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"a brightness knob", [&] { a.SetChannelBrightness(0, 50); }},
        {"a shift knob", [&] { a.setChn1Shift(20); }},
        {"the span", [&] { a.StopBin = 900; }},
        {"a colour", [&] { a.setGraticuleColour(0x203040); }},
        {"the notch", [&] { rig.analyser.state.NotchCentre = 1500; }},
        {"a picture's size", [&] { rig.analyser.pic1.Move(0, 0, 1000 * 15, 280 * 15); }},
        {"the filter curve", [&] { a.LoadFilterCoeffs_T_S(std::vector<float>(2048, 0.001f)); }},
    };
    for (const auto& c : changes) {
        c.make();
        rig.advance(0);
        EXPECT_EQ(rig.frames(), 2) << c.change << " shows on both pictures once the handler is done";
        rig.advance(200);
        EXPECT_EQ(rig.frames(), 2) << c.change << " then nothing more";
        rig.forget();
    }
}

// The lines of the frame a picture shows last, in the colour of either trace: what the user sees of the
// traces.
std::vector<std::array<double, 4>> traceLines(const ui::testing::RecordingPicture& pic,
                                              const clsSpectrumAnalyser& a) {
    std::vector<std::array<double, 4>> lines;
    for (const auto& d : pic.sinceCls())
        if (d.kind == Kind::Line && !d.restored && (d.colour == a.Y1Colour || d.colour == a.Y2Colour))
            lines.push_back({d.x1, d.y1, d.x2, d.y2});
    return lines;
}

// A layout that ends above the display: nothing is drawn, yet every frame is worked out, so the frame
// drawn once the display can be seen again is the one it would have shown had it been drawn all along
// (the averaging, the scaled traces and the time scope's gain went on), and it is drawn at once.
TEST(RedrawPacing, FramesNoOneCanSeeAreWorkedOutAndTheLastIsDrawnOnceTheyCanBeSeen) {
    const struct {
        const char* what;
        std::function<void(clsSpectrumAnalyser&)> set;
    } modes[] = {
        {"an averaged log spectrum", [](clsSpectrumAnalyser&) {}},
        {"a time scope with gain and shift",
         [](clsSpectrumAnalyser& a) {
             a.setMode(display::kModeTime);
             a.setChn1Gain(3);
             a.setChn2Shift(20);
         }},
        {"an X-Y plot", [](clsSpectrumAnalyser& a) { a.setMode(display::kModeXY); }},
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.what);
        Rig seen, unseen;
        for (Rig* r : {&seen, &unseen}) {
            m.set(r->analyser.a);
            r->forget();
        }
        unseen.analyser.pic0.onScreen = unseen.analyser.pic1.onScreen = false;
        for (uint32_t b = 0; b < 11; ++b)
            for (Rig* r : {&seen, &unseen}) {
                r->analyser.load(plus(tone(90 + 7 * b, 900), randomFloats(kPoints, b, 40.0f)),
                                 plus(tone(300, 200), randomFloats(kPoints, 50 + b, 40.0f)));
                r->block();
            }
        EXPECT_EQ(seen.frames(), 11);
        EXPECT_EQ(unseen.analyser.pic0.drawn.size() + unseen.analyser.pic1.drawn.size(), 0u);
        EXPECT_EQ(unseen.pacing.FrameCounter(), seen.pacing.FrameCounter());
        const clsSpectrumAnalyser& s = seen.analyser.a;
        const clsSpectrumAnalyser& u = unseen.analyser.a;
        EXPECT_TRUE(std::ranges::equal(u.Trace1(), s.Trace1()));
        EXPECT_TRUE(std::ranges::equal(u.Trace2(), s.Trace2()));
        // Still unseen: waiting draws nothing.
        unseen.advance(500);
        EXPECT_EQ(unseen.frames(), 0);

        unseen.analyser.pic0.onScreen = unseen.analyser.pic1.onScreen = true;
        unseen.advance(1);
        EXPECT_EQ(unseen.frames(), 1);
        const auto& seenPicture = seen.analyser.pic0.Visible() ? seen.analyser.pic0 : seen.analyser.pic1;
        const auto& unseenPicture =
            unseen.analyser.pic0.Visible() ? unseen.analyser.pic0 : unseen.analyser.pic1;
        const auto lines = traceLines(unseenPicture, u);
        EXPECT_GT(lines.size(), 500u);
        EXPECT_EQ(lines, traceLines(seenPicture, s));
        unseen.advance(500);
        EXPECT_EQ(unseen.frames(), 1) << "drawn once";
        EXPECT_FALSE(u.FrameUnseen());
    }
}

// Nothing played yet and nothing frozen: a frame the start-up drew before it set the offset for the band
// it selected is drawn again for that offset, once the display can be seen (at once, or when a layout
// shows it); a display that shows the frame already is left alone.
TEST(RedrawPacing, AFrameDrawnBeforeTheOffsetChangedIsDrawnAgainOnceItCanBeSeen) {
    const struct {
        const char* what;
        bool changed, onScreen;
        int frames;
    } cases[] = {
        {"the offset changed, seen", true, true, 1},
        {"the offset changed, seen later", true, false, 1},
        {"nothing changed", false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        clsSpectrumAnalyser& a = rig.analyser.a;
        a.FOffset = 9'988'000;
        rig.block(); // the frame drawn so far, on each page
        rig.block();
        rig.forget();
        if (c.changed) a.FOffset = 1'828'000;
        rig.analyser.pic0.onScreen = rig.analyser.pic1.onScreen = c.onScreen;
        a.RedrawWhenSeen();
        rig.advance(500);
        if (!c.onScreen) {
            EXPECT_EQ(rig.frames(), 0) << "drawn where no one could see it";
            rig.analyser.pic0.onScreen = rig.analyser.pic1.onScreen = true;
            rig.advance(1);
        }
        EXPECT_EQ(rig.frames(), c.frames);
        if (c.frames == 0) continue;
        const auto& shown = rig.analyser.pic0.Visible() ? rig.analyser.pic0 : rig.analyser.pic1;
        std::vector<std::string> labels;
        for (const auto& d : shown.sinceCls())
            if (d.kind == Kind::Print) labels.push_back(d.text);
        EXPECT_NE(std::find(labels.begin(), labels.end(), "1 840"), labels.end())
            << "the frame is not drawn around the new offset's middle";
        EXPECT_EQ(std::find(labels.begin(), labels.end(), "10 000"), labels.end());
    }
}

// Off in a layout that does not show the display: the frozen chain waits without drawing or waking, and
// once the display can be seen it draws the frozen frame with what was changed meanwhile.
TEST(RedrawPacing, AFrozenDisplayNoOneCanSeeWaitsUntilItCanBeSeen) {
    Rig rig;
    rig.analyser.load(tone(100, 1000), tone(200, 1000));
    rig.block();
    rig.analyser.a.Freeze = true;
    rig.analyser.pic0.onScreen = rig.analyser.pic1.onScreen = false;
    rig.forget();
    rig.pacing.SetScopeTimer(frmUpDateScopeDisplay::kPowerOffArmMs);
    rig.advance(1000);
    EXPECT_EQ(rig.frames(), 0);
    EXPECT_EQ(rig.pacing.FrameCounter(), 2);
    EXPECT_TRUE(rig.pacing.Waiting());
    EXPECT_FALSE(rig.armed());
    rig.analyser.a.setGraticuleColour(0x203040);
    rig.advance(1000);
    EXPECT_EQ(rig.frames(), 0);
    EXPECT_FALSE(rig.armed());

    rig.analyser.pic0.onScreen = rig.analyser.pic1.onScreen = true;
    rig.advance(100);
    EXPECT_EQ(rig.frames(), 2);
    EXPECT_EQ(rig.analyser.pic0.lastCls().colour, 0); // the scope's back colour
    EXPECT_TRUE(rig.pacing.Waiting());
    bool newColour = false;
    for (const auto& d : rig.analyser.pic0.sinceCls())
        newColour = newColour || d.colour == 0x203040;
    EXPECT_TRUE(newColour) << "the graticule in the colour chosen while it could not be seen";
}

TEST(RedrawPacing, AFailingFrameIsLoggedAndThePacingGoesOn) {
    std::vector<std::string> lines;
    const runtime::ScopedHooks hooks({{}, [&](const std::string& l) { lines.push_back(l); }, {}});
    Rig rig;
    // An I/Q marker over an empty span divides by zero in the graticule.
    rig.analyser.a.setIQMode(true);
    rig.analyser.a.StopBin = rig.analyser.a.StartBin;
    rig.block();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Code=11"), std::string::npos) << lines[0];
    EXPECT_EQ(rig.pacing.FrameCounter(), 1);
    rig.analyser.a.StopBin = 1024;
    rig.forget();
    rig.block();
    EXPECT_EQ(rig.frames(), 1);
    EXPECT_EQ(lines.size(), 1u);
}

// The drivers arm the redraw inside the playback notification; it runs once the handler has returned.
TEST(RedrawPacing, ARedrawArmedInANotificationRunsAfterItReturns) {
    PacingRig<ui::QtPlatformTimers> rig;
    int64_t countAtReturn = -1;
    bool notified = false;
    QTimer::singleShot(0, [&] {
        rig.pacing.SetScopeTimer(frmUpDateScopeDisplay::kBlockArmMs);
        // The rest of the notification's work; the event loop does not run meanwhile.
        countAtReturn = rig.pacing.FrameCounter();
        notified = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.pacing.FrameCounter() == 1; }, 30000));
    EXPECT_TRUE(notified);
    EXPECT_EQ(countAtReturn, 0);
    EXPECT_EQ(rig.frames(), 1);
    EXPECT_EQ(rig.timers.intervalMs(&rig.pacing, frmUpDateScopeDisplay::kTimerId), 0);
}

} // namespace
