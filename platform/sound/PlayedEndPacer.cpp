// The pacing of played block ends towards the UI thread.
#include "platform/sound/PlayedEndPacer.h"

#include <algorithm>

#include "platform/runtime/RuntimeError.h"
#include "platform/sound/SoundSystem.h"

namespace sound {

void PlayedEndPacer::open(int32_t slots, int64_t blockMicroseconds) {
    // At least one slot is needed, since played and due index the ring of due times by a count
    // modulo its size.
    if (slots < 1) runtime::raise(err::kInvalidParam, "PlayedEndPacer");
    endDue_ = std::make_unique<std::atomic<int64_t>[]>(static_cast<size_t>(slots));
    endDueSize_ = slots;
    block_ = blockMicroseconds;
}

void PlayedEndPacer::start() noexcept {
    playedDue_ = 0;
    lastEndTold_ = 0;
}

void PlayedEndPacer::played(int64_t now, int64_t count, bool past) noexcept {
    // A burst longer than this is a backlog, told at once.
    constexpr int64_t kSpreadBlocks = 2;
    if (endDueSize_ == 0) return;
    // Each end is due a block after the previous one, held between now and two blocks ahead; with
    // a block of 10000 and now 45000 after a due time of 50000, a burst of three gives 60000,
    // 65000, 65000, while past restarts from now.
    playedDue_ = past ? now : std::clamp(playedDue_ + block_, now, now + kSpreadBlocks * block_);
    endDue_[static_cast<size_t>(count % endDueSize_)].store(playedDue_, std::memory_order_relaxed);
}

bool PlayedEndPacer::due(int64_t now, int64_t seen, int64_t count) {
    // When the count is a whole ring ahead of seen, the slot holding this end's due time has been
    // overwritten, so the end is told at once.
    if (endDueSize_ == 0 || count - seen >= endDueSize_) return true;
    const int64_t due = endDue_[static_cast<size_t>(seen % endDueSize_)].load(std::memory_order_relaxed);
    if (due > now) return false;
    // Less than a block past due and under half a block since the last end told waits, spacing
    // ends out; a block overdue or more goes regardless.
    if (now - due < block_ && now - lastEndTold_ < block_ / 2) return false;
    lastEndTold_ = now;
    return true;
}

} // namespace sound
