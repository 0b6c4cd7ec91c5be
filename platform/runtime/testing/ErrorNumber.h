// For tests: the run-time error number a call raises, 0 when it raises none.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/runtime/RuntimeError.h"

namespace runtime::testing {

inline int32_t errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const RuntimeError& e) {
        return e.Number();
    }
    return 0;
}

} // namespace runtime::testing
