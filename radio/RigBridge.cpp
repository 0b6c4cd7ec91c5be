// Binding the rig bridge, and checking that the Hamlib behind it loads.
#include "radio/RigBridge.h"

#include <exception>
#include <utility>

RigBridgeLibrary::RigBridgeLibrary(std::string bridgeFile, std::string hamlibFile, DebugLines debugLines)
    : bridge_(std::move(bridgeFile)), hamlibFile_(std::move(hamlibFile)), debugLines_(std::move(debugLines)) {
}

RigBridgeLibrary::~RigBridgeLibrary() {
    // Hamlib must not hand this object's sink anything once it has gone.
    if (sinkSet_ && debugLines_)
        runtime::resumeNext(
            [&] { bridge_.function<rigbridge::SetDebugSinkFn>(rigbridge::kSetDebugSink)(nullptr, nullptr); });
}

void RigBridgeLibrary::takeDebugOutput(const char* text, void* context) noexcept {
    auto& self = *static_cast<RigBridgeLibrary*>(context);
    try {
        self.partialLine_ += text;
        size_t end = 0;
        while ((end = self.partialLine_.find('\n')) != std::string::npos) {
            std::string line = self.partialLine_.substr(0, end);
            self.partialLine_.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            self.debugLines_(std::move(line));
        }
    } catch (const std::exception&) {
        // Hamlib is C: nothing may cross back into it.
    }
}

void RigBridgeLibrary::bind() {
    const std::lock_guard lock(bindMutex_);
    if (hamlibChecked_) return;
    // Loads the bridge, with its own load errors.
    bridge_.symbol("rig_init");
    // Before any call reaches Hamlib, so nothing of it reaches standard error.
    if (!sinkSet_) {
        bridge_.function<rigbridge::SetDebugSinkFn>(rigbridge::kSetDebugSink)(
            debugLines_ ? &RigBridgeLibrary::takeDebugOutput : nullptr, this);
        sinkSet_ = true;
    }
    // Hamlib is the bridge's dependency, so its failure is the bridge's failure to load. Only the check's
    // own reference is dropped: the bridge loads Hamlib itself.
    runtime::DynamicLibrary hamlib(hamlibFile_);
    try {
        hamlib.symbol("rig_init");
    } catch (const runtime::RuntimeError& e) {
        runtime::raise(runtime::err::kDllLoad, "DynamicLibrary",
                       "Error in loading DLL: " + bridge_.name() + " (" + e.Description() + ")");
    }
    hamlibChecked_ = true;
}

int32_t RigBridgeLibrary::rig_set_debug(int32_t level) {
    bind();
    return setDebug_(level);
}

int32_t RigBridgeLibrary::rig_init(int32_t model) {
    bind();
    return init_(model);
}

int32_t RigBridgeLibrary::rig_open(int32_t rig) {
    bind();
    return open_(rig);
}

int32_t RigBridgeLibrary::rig_set_freq(int32_t rig, int32_t vfo, double freq) {
    bind();
    return setFreq_(rig, vfo, freq);
}

int32_t RigBridgeLibrary::rig_close(int32_t rig) {
    bind();
    return close_(rig);
}

int32_t RigBridgeLibrary::rig_cleanup(int32_t rig) {
    bind();
    return cleanup_(rig);
}
