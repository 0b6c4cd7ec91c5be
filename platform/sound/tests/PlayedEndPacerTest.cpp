// The pacing of played block ends on a clock the test moves: one end a pass of the UI thread however the
// device takes its blocks, and a backlog told at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "platform/runtime/RuntimeError.h"
#include "platform/sound/PlayedEndPacer.h"
#include "platform/sound/SoundSystem.h"

namespace {

using namespace sound;

// Blocks of 2048 frames at 48 kHz, as the program's: a block is 42.67 ms.
constexpr int64_t kBlockUs = 2048 * 1'000'000LL / 48000;

// A playback stream: the device's count of blocks played, and the UI thread's of the ends it was told.
struct Playback {
    explicit Playback(int32_t slots = 20) {
        pacer.open(slots, kBlockUs);
        pacer.start();
    }
    // The device takes so many blocks at once.
    void play(int blocks) {
        for (int i = 0; i < blocks; ++i)
            pacer.played(now, played++, false);
    }
    // Block ends told in one pass of the UI thread: it takes them while they are due.
    int64_t pass() {
        const int64_t before = told;
        while (told < played && pacer.due(now, told, played))
            ++told;
        return told - before;
    }

    PlayedEndPacer pacer;
    int64_t now = 1'000'000;
    int64_t played = 0;
    int64_t told = 0;
};

// A sound server takes the blocks it lacks of its queue in bursts, while the UI thread passes once a block
// (at each captured block). The played blocks end one a pass, as they are heard, so each pass arms one
// display frame and bursts do not merge them.
TEST(PlayedEndPacer, PlayedBlocksEndOneAPassWhateverBurstsTheDeviceTakesThemIn) {
    for (const int burst : {1, 2, 3, 4}) {
        for (const int64_t phase : {int64_t{0}, kBlockUs / 3, kBlockUs * 9 / 10}) {
            SCOPED_TRACE(testing::Message() << "burst " << burst << ", phase " << phase);
            Playback playback;
            std::vector<int64_t> told;
            const int64_t start = playback.now;
            for (int k = 1; k <= 60; ++k) {
                const int64_t blockEnd = start + k * kBlockUs;
                if (k % burst == 0) {
                    playback.now = blockEnd;
                    playback.play(burst);
                }
                playback.now = blockEnd + phase;
                told.push_back(playback.pass());
            }
            EXPECT_EQ(*std::max_element(told.begin() + 4, told.end()), 1) << "two block ends in one pass";
            EXPECT_GE(std::accumulate(told.begin(), told.end(), int64_t{0}), 60 - burst - 1);
        }
    }
}

// A UI thread that comes back after a stall is told what was played meanwhile at once: blocks a block
// overdue, and a burst longer than the ends the pacer keeps (their times were written over).
TEST(PlayedEndPacer, AUiThreadBackFromAStallIsToldTheBacklogAtOnce) {
    struct Case {
        const char* what;
        int32_t slots;
        int blocks; // played while the UI thread did not pass
        bool burst; // taken at once, rather than a block apart
        int atOnce; // told in the pass after it, at least
    };
    for (const Case c : {Case{"a block apart", 20, 6, false, 5}, Case{"one burst", 4, 8, true, 5}}) {
        SCOPED_TRACE(c.what);
        Playback playback(c.slots);
        for (int k = 0; k < c.blocks; ++k) {
            if (!c.burst) playback.now += kBlockUs;
            playback.play(1);
        }
        EXPECT_GE(playback.pass(), c.atOnce);
        for (int k = 0; k < 10 && playback.told < playback.played; ++k) {
            playback.now += kBlockUs;
            playback.pass();
        }
        EXPECT_EQ(playback.told, playback.played);
    }
}

TEST(PlayedEndPacer, NoRoomForAnyBlockEndIsRefused) {
    PlayedEndPacer pacer;
    try {
        pacer.open(0, kBlockUs);
        FAIL() << "opened without room";
    } catch (const runtime::RuntimeError& e) {
        EXPECT_EQ(e.Number(), err::kInvalidParam);
    }
}

} // namespace
