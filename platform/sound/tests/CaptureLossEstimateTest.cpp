// The capture's loss estimate on a clock the test moves: when blocks were due, and what a stop, a full ring
// or a server that let go of blocks lost before them.
#include <gtest/gtest.h>

#include "platform/sound/CaptureLossEstimate.h"

namespace {

using namespace sound;
using BlockEnd = CaptureLossEstimate::BlockEnd;

// Blocks of 2048 frames at 48 kHz, as the program's: a block is 42.67 ms.
constexpr int32_t kFrames = 2048;
constexpr int64_t kBlockUs = kFrames * 1'000'000LL / 48000;
// Block ends are compared to within a millisecond: the test's block and the stream's differ by a fraction
// of a microsecond.
constexpr double kNear = 1000.0;

// A capture stream on the test's clock, with the blocks kept and the losses counted before them.
struct Capture {
    Capture() { estimate.start(kFrames, 48000); }

    BlockEnd keep() {
        const BlockEnd end = estimate.blockEnded(now);
        ++kept;
        lost += end.lostBefore;
        return end;
    }
    // Blocks that end a block apart, as a device keeping its pace; the last one's end.
    BlockEnd paced(int blocks) {
        BlockEnd end;
        for (int i = 0; i < blocks; ++i) {
            now += kBlockUs;
            end = keep();
        }
        return end;
    }

    CaptureLossEstimate estimate;
    int64_t now = 1'000'000;
    int64_t kept = 0;
    int64_t lost = 0; // the lostBefore of the blocks kept, summed
};

// Blocks on time are due as they end. A backlog the device hands over at once (it kept what it captured
// while the program did not take it) is due where each block would have ended on time, a block apart, to
// within what the estimate lets the device's clock drift over the wait; nothing is lost.
TEST(CaptureLoss, BlocksAreDueAtTheirPlacesInTheStreamHoweverLateTheyCome) {
    for (const int stopped : {8, 234}) {
        SCOPED_TRACE(stopped);
        Capture capture;
        const BlockEnd onTime = capture.paced(20);
        EXPECT_NEAR(double(onTime.dueAt), double(capture.now), kNear);
        EXPECT_NEAR(double(onTime.paceEnd), double(capture.now), kNear);
        const int64_t before = capture.now;
        capture.now += stopped * kBlockUs;
        for (int k = 1; k <= stopped; ++k) {
            const BlockEnd end = capture.keep();
            ASSERT_NEAR(double(end.dueAt), double(before + k * kBlockUs), double(kBlockUs) / 4) << k;
            ASSERT_NEAR(double(end.paceEnd), double(before + k * kBlockUs), double(kBlockUs) / 4) << k;
        }
        const BlockEnd after = capture.paced(20);
        EXPECT_NEAR(double(after.dueAt), double(capture.now), kNear);
        EXPECT_EQ(capture.lost, 0);
        EXPECT_EQ(capture.estimate.lostOnTheWay(), 0);
    }
}

// The program stops well within what its sound server says it keeps: every block of the stop comes, whether
// the server hands them over at once and its latency has grown by a few blocks after the stop, or a loaded
// client thread takes them a block at a time. None is counted lost: a loss counted there was recorded as
// silence where the station had come.
TEST(CaptureLoss, AStopTheServerKeptWholeLosesNothingHoweverItsBlocksCome) {
    struct Case {
        const char* how;
        bool oneAtATime; // the kept blocks come a block apart, else at once
        int later;       // blocks the blocks after the stop come later by, for good
    };
    for (const Case c : {Case{"at once, latency grown", false, 4}, Case{"a block at a time", true, 0}}) {
        SCOPED_TRACE(c.how);
        constexpr int kStopped = 23;
        Capture capture;
        capture.estimate.setDeviceHold(511 + 8);
        capture.paced(50);
        capture.now += kStopped * kBlockUs;
        for (int i = 0; i < kStopped; ++i) {
            if (c.oneAtATime) capture.now += kBlockUs;
            capture.keep();
        }
        capture.now += c.later * kBlockUs;
        capture.paced(40);
        EXPECT_EQ(capture.lost, 0);
        EXPECT_EQ(capture.estimate.lostOnTheWay(), 0);
        EXPECT_EQ(capture.kept, 50 + kStopped + 40);
    }
}

// The program stops for longer than its sound server holds what it captures: once it goes on, the server
// hands over what it kept at once, and the blocks after it come late for good. Every block of the time is
// then either kept or counted lost, to within one, so a recording keeps its time; a stop the server held
// whole loses nothing. A server that tells what it keeps has what it let go counted in its place: with the
// first block after the kept ones. Blocks that came later for good before the stop, by less than a loss
// (the server's latency grew), are no loss, and the loss is counted against their lateness.
TEST(CaptureLoss, OverAStopEveryBlockOfTheTimeIsKeptOrCountedLost) {
    struct Case {
        int stopped; // blocks of time the program did not run
        int held;    // of them, what the server kept
        bool told;   // the server told what it keeps
        int later;   // blocks the blocks came later by, a while before the stop
    };
    for (const Case c : {Case{234, 234, false, 0}, Case{703, 511, false, 0}, Case{1406, 511, false, 0},
                         Case{1406, 511, false, 2}, Case{234, 234, true, 0}, Case{703, 511, true, 0},
                         Case{1406, 511, true, 0}, Case{703, 511, true, 2}}) {
        SCOPED_TRACE(testing::Message() << c.stopped << (c.told ? ", told" : "") << ", later " << c.later);
        Capture capture;
        if (c.told) capture.estimate.setDeviceHold(c.held);
        capture.paced(10);
        capture.now += c.later * kBlockUs;
        capture.paced(40);
        capture.now += c.stopped * kBlockUs;
        for (int i = 0; i < c.held; ++i)
            ASSERT_EQ(capture.keep().lostBefore, 0) << "counted before the kept blocks were";
        if (c.told) {
            EXPECT_EQ(capture.paced(1).lostBefore, c.stopped - c.held);
        }
        capture.paced(20);
        const int64_t blocks = 50 + c.stopped + 20 + (c.told ? 1 : 0);
        EXPECT_NEAR(double(capture.kept + capture.lost), double(blocks), 1.0);
        EXPECT_EQ(capture.estimate.lostOnTheWay(), capture.lost);
        if (c.held == c.stopped) {
            EXPECT_EQ(capture.lost, 0);
        }
    }
}

// The device's clock runs apart from the backend's by 0.2 %, either way, for a quarter of an hour: blocks
// coming ever later or earlier are drift, not a loss, and stay due as they end.
TEST(CaptureLoss, ADriftingDeviceClockLosesNothing) {
    for (const int64_t perMille : {2, -2}) {
        SCOPED_TRACE(perMille);
        Capture capture;
        const int64_t step = kBlockUs + kBlockUs * perMille / 1000;
        BlockEnd end;
        for (int i = 0; i < 20000; ++i) {
            capture.now += step;
            end = capture.keep();
            ASSERT_EQ(end.lostBefore, 0) << "at block " << i;
        }
        EXPECT_NEAR(double(end.dueAt), double(capture.now), double(kBlockUs) / 4);
        EXPECT_EQ(capture.estimate.lostOnTheWay(), 0);
    }
}

// Blocks the ring had no room for keep their places in the stream and are counted with the next block
// kept; they are the ring's loss, not the stream's. Without a clock they are still counted.
TEST(CaptureLoss, BlocksTheRingHadNoRoomForCountWithTheNextOneKept) {
    for (const bool clocked : {true, false}) {
        SCOPED_TRACE(clocked ? "clocked" : "no clock");
        Capture capture;
        const auto next = [&] {
            capture.now += kBlockUs;
            return capture.estimate.blockEnded(clocked ? std::optional<int64_t>(capture.now) : std::nullopt);
        };
        for (int i = 0; i < 20; ++i)
            next();
        for (int i = 0; i < 3; ++i) {
            capture.now += kBlockUs;
            capture.estimate.blockDropped();
        }
        const BlockEnd end = next();
        EXPECT_EQ(end.lostBefore, 3);
        if (clocked) {
            EXPECT_NEAR(double(end.dueAt), double(capture.now), kNear);
        }
        EXPECT_EQ(next().lostBefore, 0);
        EXPECT_EQ(capture.estimate.lostOnTheWay(), 0);
    }
}

// The buffer stops and starts again a minute later (the receiver switched off and on): the new stream's
// blocks are on time, not a minute late, and nothing is lost.
TEST(CaptureLoss, AStartBeginsANewStream) {
    Capture capture;
    capture.estimate.setDeviceHold(10);
    capture.paced(20);
    capture.now += 60'000'000;
    capture.estimate.start(kFrames, 48000);
    const BlockEnd first = capture.paced(1);
    EXPECT_NEAR(double(first.dueAt), double(capture.now), kNear);
    capture.paced(20);
    EXPECT_EQ(capture.lost, 0);
    EXPECT_EQ(capture.estimate.lostOnTheWay(), 0);
}

} // namespace
