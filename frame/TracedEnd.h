// The trace line that marks the end of a user's event's handler, written on every way out of it, an error
// included: whoever reads the trace knows when the next click can no longer land inside the handler.
#pragma once

#include <string>
#include <utility>

#include "platform/runtime/Hooks.h"
#include "platform/runtime/RuntimeError.h"

class TracedEnd {
public:
    explicit TracedEnd(std::string line) : line_(std::move(line)) {}
    ~TracedEnd() {
        runtime::resumeNext([this] { runtime::AddLog(line_); });
    }
    TracedEnd(const TracedEnd&) = delete;
    TracedEnd& operator=(const TracedEnd&) = delete;

private:
    std::string line_;
};
