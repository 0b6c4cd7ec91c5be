// The sound backend over one PulseAudio connection, for desktops whose sound server speaks its
// protocol (PipeWire's does too).
#pragma once

#include <memory>

#include "platform/sound/SoundSystem.h"

namespace sound {

// Needs a Qt event loop on the calling (UI) thread, which receives the notifications. Raises
// runtime::RuntimeError (kNoDriver) when no server answers, so the caller can choose another backend.
std::unique_ptr<SoundSystem> createPulseSoundSystem();

} // namespace sound
