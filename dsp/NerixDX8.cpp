// The full-duplex sound engine over the sound device seam.
#include "dsp/NerixDX8.h"

#include <algorithm>

#include "frame/DebugTools.h"
#include "platform/runtime/Convert.h"
#include "platform/runtime/Hooks.h"
#include "platform/runtime/RuntimeError.h"

namespace {

constexpr const char* kSource = "NerixDX8";
// StopSound gives each buffer this long to report that it stopped.
constexpr int64_t kStopWaitMicroseconds = 1'000'000;
constexpr int64_t kStopPollMicroseconds = 1'000;

int32_t blockAlign(int32_t bits, int32_t channels) {
    return runtime::CLng(runtime::roundHalfEven(static_cast<double>(bits) * channels / 8.0));
}

int32_t checkedProduct(int64_t a, int64_t b) {
    return runtime::checkedNarrow<int32_t>(a * b);
}

const std::string& deviceId(const std::vector<sound::DeviceEntry>& list, int32_t index) {
    if (index < 1 || static_cast<size_t>(index) > list.size())
        runtime::raise(runtime::err::kSubscriptOutOfRange, kSource);
    return list[static_cast<size_t>(index - 1)].id;
}

int32_t fillNames(const std::vector<sound::DeviceEntry>& list, std::vector<std::string>& names) {
    names.clear();
    for (const auto& entry : list)
        names.push_back(entry.description);
    return static_cast<int32_t>(list.size()) - 1;
}

} // namespace

NerixDX8::NerixDX8(sound::SoundSystem& system, Nerix::Wrappers& nerix) : system_(system), nerix_(nerix) {
    setSamplesPerEvent(2048);
    captureList_ = system_.CaptureDevices();
    playbackList_ = system_.PlaybackDevices();
}

NerixDX8::~NerixDX8() {
    if (Prepared_ || watch_.lost()) ReleaseDevices();
}

bool NerixDX8::channelsValid() {
    const auto valid = [](int32_t n) { return n == 1 || n == 2; };
    if (valid(NoChannelsIn_) && valid(NoChannelsOut_)) return true;
    runtime::MsgBox(kMsgChannels, runtime::mb::kOkOnly);
    LastErr_ = kErrChannels;
    return false;
}

void NerixDX8::setNoChannelsOut(int32_t v) {
    const int32_t old = NoChannelsOut_;
    NoChannelsOut_ = v;
    if (!channelsValid()) NoChannelsOut_ = old;
}

void NerixDX8::setNoChannelsIn(int32_t v) {
    const int32_t old = NoChannelsIn_;
    NoChannelsIn_ = v;
    if (!channelsValid()) NoChannelsIn_ = old;
}

void NerixDX8::setSamplesPerEvent(int32_t n) {
    if (n < 1) runtime::raise(runtime::err::kInvalidCall, kSource);
    const int32_t captureBytes = checkedProduct(int64_t{NoChannelsIn_} * n, 2);
    const int32_t playbackBytes = checkedProduct(int64_t{NoChannelsOut_} * n, 2);
    const int32_t upper = checkedProduct(int64_t{16} * NoChannelsOut_, n);
    SamplesPerEvent_ = n;
    captureBlockBytes_ = captureBytes;
    playbackBlockBytes_ = playbackBytes;
    scratch_.assign(static_cast<size_t>(captureBytes / 2) + 1, 0);
    ring_.assign(static_cast<size_t>(upper) + 1, 0);
    ringUpper_ = upper;
}

int32_t NerixDX8::GetPlayDeviceNames(std::vector<std::string>& DeviceNames) {
    return fillNames(playbackList_, DeviceNames);
}

int32_t NerixDX8::GetCapDeviceNames(std::vector<std::string>& DeviceNames) {
    return fillNames(captureList_, DeviceNames);
}

int32_t NerixDX8::PrepareDevices() {
    if (Prepared_) return 0;
    if (!channelsValid()) return kErrChannels;
    try {
        const int32_t number = CreateDevices();
        if (number != 0) {
            destroyObjects();
            return number;
        }
        CreateNotifications();
        Prepared_ = true;
        watch_.opened();
        return 0;
    } catch (const runtime::RuntimeError& e) {
        destroyObjects();
        return e.Number();
    }
}

int32_t NerixDX8::CreateDevices() {
    LastErr_ = 0;
    int32_t number = 0;
    try {
        playbackDevice_ = system_.CreatePlaybackDevice(deviceId(playbackList_, CurrentPlaybackDevice_));
        runtime::DoEvents();
        captureDevice_ = system_.CreateCaptureDevice(deviceId(captureList_, CurrentCaptureDevice_));
        runtime::DoEvents();
    } catch (const runtime::RuntimeError& e) {
        number = e.Number();
    }
    if (number != 0) {
        if (!quietPreparation_) runtime::MsgBox(kMsgNoDevice, runtime::mb::kOkOnly);
        LastErr_ = number;
        return number;
    }

    const int32_t alignIn = blockAlign(BitsPerSample_, NoChannelsIn_);
    const int32_t alignOut = blockAlign(BitsPerSample_, NoChannelsOut_);
    captureDesc_ = {};
    captureDesc_.flags = 0x102;
    captureDesc_.format.channels = static_cast<int16_t>(NoChannelsIn_);
    captureDesc_.format.samplesPerSec = FSampling_;
    captureDesc_.format.bitsPerSample = runtime::checkedNarrow<int16_t>(BitsPerSample_);
    captureDesc_.format.blockAlign = runtime::checkedNarrow<int16_t>(alignIn);
    captureDesc_.format.avgBytesPerSec = checkedProduct(alignIn, FSampling_);
    playbackDesc_ = {};
    playbackDesc_.flags = sound::flags::kCtrlVolume | sound::flags::kCtrlPositionNotify |
                          sound::flags::kGlobalFocus | sound::flags::kGetCurrentPosition2;
    playbackDesc_.format.channels = static_cast<int16_t>(NoChannelsOut_);
    playbackDesc_.format.samplesPerSec = FSampling_;
    playbackDesc_.format.bitsPerSample = runtime::checkedNarrow<int16_t>(BitsPerSample_);
    playbackDesc_.format.blockAlign = runtime::checkedNarrow<int16_t>(alignOut);
    playbackDesc_.format.avgBytesPerSec = checkedProduct(alignOut, FSampling_);
    captureBlockBytes_ = checkedProduct(alignIn, SamplesPerEvent_);
    playbackBlockBytes_ = checkedProduct(alignOut, SamplesPerEvent_);
    captureDesc_.bufferBytes = checkedProduct(captureBlockBytes_, NoBlocksInBuffer_);
    playbackDesc_.bufferBytes =
        checkedProduct(int64_t{playbackBlockBytes_} * NoBlocksInBuffer_, Inp2OutpBufferRatio_);
    primaryDesc_ = {};
    primaryDesc_.flags = sound::flags::kPrimaryBuffer;
    primaryDesc_.format = playbackDesc_.format;

    playbackDevice_->SetCooperativeLevel(hWnd_, sound::kPriorityLevel);
    runtime::DoEvents();
    primaryBuffer_ = playbackDevice_->CreateSoundBuffer(primaryDesc_);
    runtime::DoEvents();
    playbackBuffer_ = playbackDevice_->CreateSoundBuffer(playbackDesc_);
    playbackBuffer_->setAheadBlocks(designDelay());
    if (everyBlock_) playbackBuffer_->setLive(false);
    runtime::DoEvents();
    captureBuffer_ = captureDevice_->CreateCaptureBuffer(captureDesc_);
    runtime::DoEvents();
    return 0;
}

void NerixDX8::CreateNotifications() {
    if (!EventForm_ || !captureBuffer_ || !playbackBuffer_)
        runtime::raise(runtime::err::kObjectNotSet, kSource);
    const auto build = [this](std::vector<sound::NotifyPosition>& list, const sound::BufferDesc& desc,
                              int32_t blockBytes, sound::SoundBuffer& buffer) {
        runtime::checkedDivide(desc.bufferBytes, blockBytes);
        const int32_t count =
            runtime::CLng(runtime::roundHalfEven(static_cast<double>(desc.bufferBytes) / blockBytes));
        list.assign(static_cast<size_t>(std::max(count, 1)), {});
        for (int32_t i = 0; i < count; ++i) {
            auto& entry = list[static_cast<size_t>(i)];
            entry.eventId = system_.CreateEvent(*EventForm_);
            entry.offset = checkedProduct(int64_t{i} + 1, blockBytes) - 1;
        }
        buffer.SetNotificationPositions(std::span(list.data(), static_cast<size_t>(std::max(count, 0))));
    };
    build(captureNotify_, captureDesc_, captureBlockBytes_, *captureBuffer_);
    build(playbackNotify_, playbackDesc_, playbackBlockBytes_, *playbackBuffer_);
}

void NerixDX8::destroyObjects() noexcept {
    playing_ = false;
    for (auto* list : {&captureNotify_, &playbackNotify_}) {
        for (auto& entry : *list) {
            runtime::DoEvents();
            if (entry.eventId != 0) runtime::resumeNext([&] { system_.DestroyEvent(entry.eventId); });
        }
        list->assign(1, {});
    }
    captureDevice_.reset();
    playbackBuffer_.reset();
    captureBuffer_.reset();
    primaryBuffer_.reset();
    playbackDevice_.reset();
}

int32_t NerixDX8::ReleaseDevices() {
    // Lost devices are closed already; releasing ends the retries, so the sound card stays free.
    if (watch_.lost()) StopSound();
    if (!Prepared_) return 0;
    if (InAction_) StopSound();
    destroyObjects();
    Prepared_ = false;
    return 0;
}

int32_t NerixDX8::StartSound() {
    if (InAction_) {
        if (watch_.lost()) watch_.reopen();
        return 0;
    }
    if (!Prepared_ && watch_.outage()) {
        // The user was told of the loss already: the devices are looked for as the retries do.
        InAction_ = true;
        watch_.lookAgain(EventForm_);
        return 0;
    }
    if (!Prepared_) {
        const int32_t number = PrepareDevices();
        if (number != 0) return number;
    }
    const int32_t number = startCapture();
    if (number == 0) watch_.start(EventForm_);
    return number;
}

int32_t NerixDX8::startCapture() {
    OutBufferWritePtr_ = 0;
    OutBufferWritePtrWrap_ = false;
    OutBufferReadPtr_ = 0;
    OutBufferReadPtrWrap_ = false;
    queued_ = 0;
    lostAtStart_ = LostBlocks();
    captureDropsSeen_ = captureBuffer_ ? captureBuffer_->lostBeforeTaken() : 0;
    watch_.captureStarts(system_.nowMicroseconds());
    InAction_ = true;
    playing_ = false;
    OutDelay_ = designDelay();
    if (playbackBuffer_) silencePlayback();
    try {
        captureBuffer_->Start(sound::kLooping);
    } catch (const runtime::RuntimeError& e) {
        // Capture never ran, so the engine is not in action; the next start may try again.
        InAction_ = false;
        return e.Number();
    }
    return 0;
}

std::optional<std::string> NerixDX8::failure() {
    for (sound::SoundBuffer* buffer : {captureBuffer_.get(), playbackBuffer_.get()}) {
        int32_t status = 0;
        runtime::resumeNext([&] { status = buffer->GetStatus(); });
        if (status == sound::kStatusLost) return buffer->lossReason();
    }
    return std::nullopt;
}

void NerixDX8::closeFailed(const std::string& reason) {
    const int64_t blocks = LostBlocks() - lostAtStart_;
    runtime::AddLog("NerixDX8: sound device lost: " + reason + "; " + runtime::CStr(blocks) +
                    " sound blocks lost before");
    for (sound::SoundBuffer* buffer : {captureBuffer_.get(), playbackBuffer_.get()})
        if (buffer) runtime::resumeNext([&] { buffer->Stop(); });
    destroyObjects();
    Prepared_ = false;
}

int32_t NerixDX8::openAgain() {
    runtime::resumeNext([&] {
        system_.RefreshDevices();
        captureList_ = system_.CaptureDevices();
        playbackList_ = system_.PlaybackDevices();
    });
    quietPreparation_ = true;
    const int32_t prepared = PrepareDevices();
    quietPreparation_ = false;
    if (prepared != 0) return prepared;
    // What was waiting in the ring belongs to the time before the loss.
    nerix_.ZeroIntegers(ring_.data(), static_cast<int32_t>(ring_.size()));
    const int32_t started = startCapture();
    if (started != 0) {
        InAction_ = true; // still on: the next retry tries again
        destroyObjects();
        Prepared_ = false;
    }
    return started;
}

void NerixDX8::missedBlocks(int64_t count) {
    if (listener_) listener_->missedBlocks(runtime::checkedNarrow<int32_t>(count));
}

void NerixDX8::setEveryBlockHeard(bool every) {
    everyBlock_ = every;
    // The block being handled is a played file's, which the player has given already: held back for
    // coming late, it would never be heard.
    if (every) outputHeld_ = false;
    if (playbackBuffer_) runtime::resumeNext([&] { playbackBuffer_->setLive(!every); });
}

// Half a block: the delay a start adds to the design's at most.
int64_t NerixDX8::lateLimitMicroseconds() const {
    return FSampling_ > 0 ? int64_t{SamplesPerEvent_} * 1'000'000 / FSampling_ / 2 : 0;
}

void NerixDX8::waitStopped(sound::SoundBuffer* buffer, int64_t start) {
    if (!buffer) return;
    for (;;) {
        runtime::DoEvents();
        int32_t status = 0;
        if (!runtime::resumeNext([&] { status = buffer->GetStatus(); })) return;
        if (status != sound::kStatusRunning) return;
        if (system_.nowMicroseconds() - start >= kStopWaitMicroseconds) return;
        system_.pause(kStopPollMicroseconds);
    }
}

int32_t NerixDX8::StopSound() {
    if (watch_.receiverOff(system_.nowMicroseconds())) {
        InAction_ = false;
        watch_.stop();
        return 0;
    }
    if (!Prepared_ || !InAction_) return 0;
    watch_.stop();
    playing_ = false;
    runtime::resumeNext([&] { captureBuffer_->Stop(); });
    runtime::resumeNext([&] { playbackBuffer_->Stop(); });
    // One deadline for both buffers: a device that never reports stopped must not hang the UI thread.
    const int64_t start = system_.nowMicroseconds();
    waitStopped(captureBuffer_.get(), start);
    waitStopped(playbackBuffer_.get(), start);
    InAction_ = false;
    if (const int64_t lost = LostBlocks() - lostAtStart_; lost > 0)
        runtime::AddLog("NerixDX8.StopSound: " + runtime::CStr(lost) + " sound blocks lost");
    return 0;
}

int64_t NerixDX8::LostBlocks() const noexcept {
    return (captureBuffer_ ? captureBuffer_->lostBlocks() : 0) +
           (playbackBuffer_ ? playbackBuffer_->lostBlocks() : 0);
}

std::span<int16_t> NerixDX8::ringSlice(int32_t offset, int32_t count) {
    if (offset < 0 || count < 0 || static_cast<size_t>(offset) + static_cast<size_t>(count) > ring_.size())
        runtime::raise(runtime::err::kSubscriptOutOfRange, kSource);
    return std::span(ring_).subspan(static_cast<size_t>(offset), static_cast<size_t>(count));
}

// The ring's indices crossed: the capture's clock and the playback's drift apart, or a stall let blocks
// go. Playback goes on: the blocks were handed to it as they were made, and it keeps its own depth, so a
// stop and a new start would only add a gap.
void NerixDX8::resetRing() {
    ++ringResets_;
    OutBufferWritePtr_ = 0;
    OutBufferReadPtr_ = 0;
    OutBufferWritePtrWrap_ = false;
    queued_ = 0;
}

// The blocks waiting in the ring go to the device at once, in turn, and every block made after them as it
// is made: the delay they stand for is then a cushion the device has against a late UI thread.
void NerixDX8::startPlayback() {
    if (!playbackBuffer_) runtime::raise(runtime::err::kObjectNotSet, kSource);
    playbackBuffer_->Start(sound::kLooping);
    playing_ = true;
    const int32_t slots = runtime::checkedDivide(ringUpper_, playbackBlockBytes_);
    for (int32_t i = 0; i < queued_; ++i) {
        const int32_t slot = (OutBufferReadPtr_ / playbackBlockBytes_ + i) % slots;
        handAhead(ringSlice(slot * playbackBlockBytes_, playbackBlockBytes_ / 2),
                  slotDueAt_[static_cast<size_t>(slot) % slotDueAt_.size()]);
    }
}

void NerixDX8::handAhead(std::span<const int16_t> block, int64_t madeAt) {
    const int64_t late = std::max<int64_t>(system_.nowMicroseconds() - madeAt, 0);
    runtime::resumeNext([&] { playbackBuffer_->WriteAhead(block, late); });
}

void NerixDX8::silencePlayback() {
    // A stopped buffer keeps what it played last and starts again where it stopped: without this, the
    // blocks before a stop are heard a second time when the ring has filled again.
    const std::vector<int16_t> silence(static_cast<size_t>(playbackDesc_.bufferBytes / 2));
    runtime::resumeNext([&] { playbackBuffer_->WriteBuffer(0, playbackDesc_.bufferBytes, silence); });
}

void NerixDX8::Capture(std::span<int16_t> Channel1, std::span<int16_t> Channel2) {
    const int32_t n = SamplesPerEvent_;
    if (NoChannelsIn_ != 1 && NoChannelsIn_ != 2) {
        runtime::MsgBox(kMsgChannels, runtime::mb::kOkOnly);
        LastErr_ = kErrChannels;
        return;
    }
    const auto need = static_cast<size_t>(n);
    if (Channel1.size() < need || Channel2.size() < need ||
        scratch_.size() < need * static_cast<size_t>(NoChannelsIn_))
        runtime::raise(runtime::err::kSubscriptOutOfRange, kSource);
    if (NoChannelsIn_ == 1) {
        DebugTools::CopyWords(scratch_.data(), Channel1.data(), n);
        DebugTools::CopyWords(scratch_.data(), Channel2.data(), n);
    } else {
        nerix_.Dll().DeInterlace_16_2(scratch_.data(), Channel1.data(), Channel2.data(), n);
    }
}

void NerixDX8::Output(std::span<const int16_t> Channel1, std::span<const int16_t> Channel2, int32_t) {
    const int32_t n = SamplesPerEvent_;
    if (NoChannelsOut_ != 1 && NoChannelsOut_ != 2) {
        runtime::MsgBox(kMsgChannels, runtime::mb::kOkOnly);
        LastErr_ = kErrChannels;
        return;
    }
    const auto need = static_cast<size_t>(n);
    if (Channel1.size() < need || (NoChannelsOut_ == 2 && Channel2.size() < need))
        runtime::raise(runtime::err::kSubscriptOutOfRange, kSource);
    if (outputHeld_) return;
    // Every slot holds an unplayed block: the writer would overtake the reader.
    const int32_t slots = runtime::checkedDivide(ringUpper_, playbackBlockBytes_);
    if (InAction_ && queued_ >= slots) resetRing();
    const auto slot = ringSlice(OutBufferWritePtr_, checkedProduct(n, NoChannelsOut_));
    if (NoChannelsOut_ == 1)
        DebugTools::CopyWords(Channel1.data(), slot.data(), n);
    else
        nerix_.Dll().Interlace_16_2(Channel1.data(), Channel2.data(), slot.data(), n);
    const int64_t made = inCapture_ ? blockDueAt_ : system_.nowMicroseconds();
    slotDueAt_[static_cast<size_t>(OutBufferWritePtr_ / playbackBlockBytes_) % slotDueAt_.size()] = made;
    if (playing_) handAhead(slot, made);
    OutBufferWritePtrWrap_ = false;
    OutBufferWritePtr_ += playbackBlockBytes_;
    if (OutBufferWritePtr_ >= ringUpper_) {
        OutBufferWritePtr_ = 0;
        OutBufferWritePtrWrap_ = true;
    }
    ++queued_;
}

bool NerixDX8::EventHandler(int32_t eventid, std::span<int16_t> Channel1, std::span<int16_t> Channel2) {
    if (watch_.owns(eventid)) {
        watch_.onEvent(eventid);
        return false;
    }
    for (const auto& entry : captureNotify_) {
        if (entry.eventId != eventid) continue;
        if (!captureBuffer_) runtime::raise(runtime::err::kObjectNotSet, kSource);
        captureBuffer_->ReadBuffer(entry.offset - captureBlockBytes_ + 1, captureBlockBytes_, scratch_);
        Capture(Channel1, Channel2);
        // Gaps are measured between the ends of blocks at their stream's pace, not when they came.
        const int64_t now = system_.nowMicroseconds();
        const int64_t paced = captureBuffer_->endedMicroseconds();
        const int64_t ended = paced != 0 ? paced : now;
        const bool resumed = watch_.blockCaptured(ended);
        // Blocks the capture let go before this one (no room, or lost on the way) go by as well: their time
        // is given as silence, in its place.
        const int64_t dropped = captureBuffer_->lostBeforeTaken();
        if (dropped > captureDropsSeen_ && listener_)
            listener_->missedBlocks(runtime::checkedNarrow<int32_t>(dropped - captureDropsSeen_));
        captureDropsSeen_ = dropped;
        // While playback waits to start, a block that came late (it waited behind a stall) is shown and
        // recorded but not played, and the start waits for blocks that come on time: playback started on a
        // late block would keep its lateness in the delay for good.
        const int64_t late = captureBuffer_->lateMicroseconds();
        const bool held = !everyBlock_ && OutDelay_ > 0 && late > lateLimitMicroseconds();
        const bool outerHeld = outputHeld_;
        const bool outerInCapture = inCapture_;
        const int64_t outerDueAt = blockDueAt_;
        outputHeld_ = held;
        inCapture_ = true;
        blockDueAt_ = now - late;
        if (listener_ && resumed) listener_->captureResumed();
        if (listener_) listener_->DataReady(Channel1, Channel2, SamplesPerEvent_);
        const bool played = !outputHeld_;
        outputHeld_ = outerHeld;
        inCapture_ = outerInCapture;
        blockDueAt_ = outerDueAt;
        if (OutDelay_ > 0 && played) {
            --OutDelay_;
            if (OutDelay_ < 1) startPlayback();
        }
        return true;
    }
    for (const auto& entry : playbackNotify_) {
        if (entry.eventId != eventid) continue;
        if (!playbackBuffer_) runtime::raise(runtime::err::kObjectNotSet, kSource);
        // Nothing unplayed is left: the reader would overtake the writer.
        if (queued_ == 0) {
            resetRing();
            return false;
        }
        const int32_t offset = entry.offset - playbackBlockBytes_ + 1; // the handler may release the lists
        playbackBuffer_->SetVolume(OutputAttenuation_ < 0 ? OutputAttenuation_ : 0);
        if (listener_) listener_->DataOut(ring_, OutBufferReadPtr_, playbackBlockBytes_);
        if (!playbackBuffer_) runtime::raise(runtime::err::kObjectNotSet, kSource);
        const auto slot = ringSlice(OutBufferReadPtr_, playbackBlockBytes_ / 2);
        playbackBuffer_->WriteBuffer(offset, playbackBlockBytes_, slot);
        nerix_.ZeroIntegers(slot.data(), static_cast<int32_t>(slot.size()));
        OutBufferReadPtr_ += playbackBlockBytes_;
        OutBufferReadPtrWrap_ = false;
        if (OutBufferReadPtr_ >= ringUpper_) {
            OutBufferReadPtr_ = 0;
            OutBufferReadPtrWrap_ = true;
        }
        --queued_;
        return false;
    }
    return false;
}
