// The installed hooks: the one process-wide mutable state besides the application object, set by the UI
// layer.
#include "platform/runtime/Hooks.h"

#include "platform/runtime/NestedLoops.h"

#include <cstdio>

namespace runtime {

namespace {
// A function-local static, built on first use, holds the single set of hooks.
Hooks& current() {
    static Hooks hooks;
    return hooks;
}
int32_t nested = 0;
bool ending = false;
bool closeWaits = false;
} // namespace

NestedLoop::NestedLoop() {
    ++nested;
}
NestedLoop::~NestedLoop() {
    --nested;
}
int32_t nestedLoops() {
    return nested;
}

bool closeWaiting() {
    return closeWaits;
}
void setCloseWaiting(bool waiting) {
    closeWaits = waiting;
}

bool sessionEnding() {
    return ending;
}
void setSessionEnding(bool value) {
    ending = value;
}

// The low four bits of buttons select the set of buttons; the higher bits do not affect the
// answer.
int32_t sessionEndAnswer(int32_t buttons) {
    switch (buttons & 0x0F) {
    case mb::kOkCancel:
    case mb::kYesNoCancel:
    case mb::kRetryCancel:
        return mb::kCancel;
    case mb::kYesNo:
        return mb::kNo;
    case mb::kAbortRetryIgnore:
        return mb::kAbort;
    default:
        return mb::kOk;
    }
}

// The hooks in place are handed back, so a caller can put them back once it is done.
Hooks installHooks(Hooks hooks) {
    Hooks previous = std::move(current());
    current() = std::move(hooks);
    return previous;
}

// A NestedLoop is counted only while a pump hook is installed and running.
void DoEvents() {
    if (!current().doEvents) return;
    const NestedLoop nestedLoop;
    current().doEvents();
}

void AddLog(const std::string& line) {
    if (current().addLog) current().addLog(line);
}

int32_t MsgBox(const std::string& prompt, int32_t buttons, const std::string& title) {
    // The session-end check comes first, so no hook or dialog is reached once the session ends.
    if (sessionEnding()) {
        AddLog(title + ": " + prompt);
        return sessionEndAnswer(buttons);
    }
    if (current().msgBox) {
        const NestedLoop nestedLoop;
        return current().msgBox(prompt, buttons, title);
    }
    // With no hook the prompt goes to stderr and the caller gets the affirmative answer: Abort,
    // Yes, Retry or OK.
    std::fprintf(stderr, "%s: %s\n", title.c_str(), prompt.c_str());
    switch (buttons & 0x0F) {
    case mb::kAbortRetryIgnore:
        return mb::kAbort;
    case mb::kYesNoCancel:
    case mb::kYesNo:
        return mb::kYes;
    case mb::kRetryCancel:
        return mb::kRetry;
    default:
        return mb::kOk;
    }
}

} // namespace runtime
