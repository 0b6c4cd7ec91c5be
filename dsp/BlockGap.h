// The blocks a capture did not deliver while its devices were lost, counted on the clock, so that what
// keeps time by the blocks (a recording being made) takes as many silent ones in their place.
#pragma once

#include <cstdint>

class BlockGap {
public:
    // The stream's rate and block length, as they stand when the blocks are counted.
    struct Pace {
        int32_t rate = 0;
        int32_t blockSamples = 0;
    };

    // A block ended at `at` (microseconds), or the capture started then: a gap runs from there.
    void blockEnded(int64_t at) noexcept { lastBlockAt_ = at; }
    int64_t lastBlockAt() const noexcept { return lastBlockAt_; }
    // The devices were lost: the blocks from the last one delivered on are counted.
    void open() noexcept {
        open_ = true;
        given_ = 0;
    }
    // The blocks to give now for a gap that runs until `until`: while it is open, those wholly gone and not
    // given yet; `closing` ends it at the block that ended at `until`.
    int64_t give(bool closing, int64_t until, Pace pace);
    // Off: the gap ends, and nothing of it is carried into the next.
    void drop() noexcept {
        open_ = false;
        carry_ = 0;
    }

private:
    bool open_ = false;
    int64_t lastBlockAt_ = 0; // microseconds
    int64_t given_ = 0;
    int64_t carry_ = 0; // what the gaps' whole blocks fell short of their time, in sample-microseconds
};
