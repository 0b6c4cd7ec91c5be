// The message boxes a test's code shows, written down and answered OK, as a user would answer them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/Hooks.h"

namespace runtime::testing {

struct ShownMessages {
    std::vector<std::string> shown;
    ScopedHooks hooks{Hooks{.msgBox = [this](const std::string& prompt, int32_t, const std::string&) {
        shown.push_back(prompt);
        return mb::kOk;
    }}};
};

} // namespace runtime::testing
