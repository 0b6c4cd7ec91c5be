// The sound engine's watch over its devices.
#include "dsp/DeviceWatch.h"

#include <utility>

#include "frame/ScopedFlag.h"
#include "platform/runtime/Hooks.h"
#include "platform/runtime/RuntimeError.h"

DeviceWatch::~DeviceWatch() {
    for (const int32_t id : {event_, tellEvent_})
        if (id != 0) runtime::resumeNext([&] { system_.DestroyEvent(id); });
}

void DeviceWatch::start(sound::EventSink* sink) {
    if (event_ == 0 && sink) {
        event_ = system_.CreateEvent(*sink);
        tellEvent_ = system_.CreateEvent(*sink);
    }
    if (event_ != 0) runtime::resumeNext([&] { system_.SetEventTimer(event_, kWatchMicroseconds); });
}

void DeviceWatch::stop() {
    if (event_ != 0) runtime::resumeNext([&] { system_.SetEventTimer(event_, 0); });
}

void DeviceWatch::onEvent(int32_t eventId) {
    if (eventId == tellEvent_)
        showLoss();
    else
        onTimer();
}

void DeviceWatch::onTimer() {
    if (!devices_.running()) return;
    const int64_t now = system_.nowMicroseconds();
    if (lost_) {
        giveMissed(false, now);
        if (now - lastAttempt_ >= kRetryMicroseconds) reopen();
        return;
    }
    if (!devices_.opened()) return;
    if (const auto reason = devices_.failure()) lose(*reason);
}

void DeviceWatch::lose(const std::string& reason) {
    // Set first: closing pumps the message loop, and what runs there must find the devices lost.
    lost_ = true;
    outage_ = true;
    gap_.open();
    lastAttempt_ = system_.nowMicroseconds();
    devices_.closeFailed(reason);
    // Devices opened again by the retries that fail before a block came belong to the loss told already.
    if (reopened_) return;
    if (reason == sound::kNoAnswerReason) {
        untoldLoss_ = reason;
        return;
    }
    tell(reason);
}

void DeviceWatch::tell(std::string reason) {
    untoldLoss_.clear();
    if (telling_) return;
    telling_ = true;
    const bool gap = devices_.keepsTime();
    message_ = kMsgDeviceLost + reason + kMsgDeviceLostEnd + (gap ? kMsgRecordingGap : "");
    if (tellEvent_ != 0)
        runtime::resumeNext([&] { system_.PostEvent(tellEvent_); });
    else
        showLoss();
}

// The box's message loop runs the watch's timer, which opens the devices again as soon as they are back.
void DeviceWatch::showLoss() {
    if (message_.empty()) return;
    const ScopedFlag up(telling_);
    runtime::MsgBox(std::exchange(message_, {}), runtime::mb::kOkOnly);
}

void DeviceWatch::reopen() {
    lastAttempt_ = system_.nowMicroseconds();
    // The gap runs on to the first block captured again.
    const int64_t lastBlock = gap_.lastBlockAt();
    const int32_t opened = devices_.openAgain();
    gap_.blockEnded(lastBlock);
    if (opened != 0) {
        if (!untoldLoss_.empty()) tell(untoldLoss_);
        return;
    }
    lost_ = false;
    reopened_ = true;
    runtime::AddLog("NerixDX8: sound devices opened again");
}

void DeviceWatch::captureStarts(int64_t now) noexcept {
    reopened_ = false;
    gap_.blockEnded(now);
}

bool DeviceWatch::blockCaptured(int64_t ended) {
    const bool first = std::exchange(reopened_, false);
    untoldLoss_.clear();
    giveMissed(true, ended);
    gap_.blockEnded(ended);
    return first;
}

bool DeviceWatch::receiverOff(int64_t now) {
    // Nothing is kept while the receiver is off.
    giveMissed(false, now);
    gap_.drop();
    const bool wasLost = lost_;
    lost_ = false;
    return wasLost;
}

void DeviceWatch::lookAgain(sound::EventSink* sink) {
    lost_ = true;
    gap_.blockEnded(system_.nowMicroseconds());
    gap_.open();
    start(sink);
    reopen();
}

void DeviceWatch::giveMissed(bool closing, int64_t until) {
    const int64_t blocks = gap_.give(closing, until, devices_.pace());
    if (blocks > 0) devices_.missedBlocks(blocks);
}
