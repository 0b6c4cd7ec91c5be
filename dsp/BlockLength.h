// One block of the receive path: the samples a sound notification brings per channel, and their time.
#pragma once

#include <cstdint>

namespace Nerix {

inline constexpr int32_t kBlockPoints = 2048;
// 2048 samples at 48000 Hz, as the Single the load figure and the time scope's sweep divide by.
inline constexpr float kBlockSeconds = 0.042666666f;

} // namespace Nerix
