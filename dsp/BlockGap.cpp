// The blocks a lost capture missed, counted on the clock.
#include "dsp/BlockGap.h"

#include <algorithm>

int64_t BlockGap::give(bool closing, int64_t until, Pace pace) {
    if (!open_ || pace.rate <= 0 || pace.blockSamples <= 0) return 0;
    const int64_t elapsed = std::max<int64_t>(until - lastBlockAt_, 0);
    const int64_t scaled = elapsed * pace.rate;
    const int64_t perBlock = int64_t{pace.blockSamples} * 1'000'000;
    // The block that ends the gap is delivered itself, so the count stops one short of the time gone; until
    // then only the blocks wholly gone are given, so no more are given than the end finds. The end rounds
    // with what the whole blocks of earlier gaps gave over their time or fell short of it, so that over many
    // gaps the recording keeps its time within half a block.
    int64_t blocks = scaled / perBlock - 1;
    if (closing) {
        const int64_t missed = scaled - perBlock + carry_;
        blocks = std::max(std::max<int64_t>(missed + perBlock / 2, 0) / perBlock, given_);
        carry_ = std::clamp(missed - blocks * perBlock, -perBlock / 2, perBlock / 2);
        open_ = false;
    }
    const int64_t give = blocks - given_;
    if (give <= 0) return 0;
    given_ = blocks;
    return give;
}
