// The receive path's composition and wiring.
#include "dsp/ReceivePath.h"

namespace Nerix {

// With no output the chain and drivers play to ports.Engine, and engine_ stays null, so the
// destructor unregisters nothing.
ReceivePath::ReceivePath(ReceiverState& state, Wrappers& nerix, FilterBank& bank, NCO& nco,
                         Profiler& blockProfiler, const BlockDriverPorts& ports)
    : ReceivePath(state, nerix, bank, nco, blockProfiler, ports, nullptr) {}

// The engine's playback side replaces ports.Engine, and the drivers become the engine's listener
// only after every member is built.
ReceivePath::ReceivePath(ReceiverState& state, Wrappers& nerix, FilterBank& bank, NCO& nco,
                         Profiler& blockProfiler, const BlockDriverPorts& ports, NerixDX8& engine)
    : ReceivePath(state, nerix, bank, nco, blockProfiler, ports, std::make_unique<SoundCardOutput>(engine)) {
    engine_ = &engine;
    engine.setListener(&drivers_);
}

// Every port of the chain and the drivers is set here, from one set of connections.
ReceivePath::ReceivePath(ReceiverState& state, Wrappers& nerix, FilterBank& bank, NCO& nco,
                         Profiler& blockProfiler, const BlockDriverPorts& ports,
                         std::unique_ptr<SoundCardOutput> output)
    : output_(std::move(output)), ports_{ports.Display, ports.Recorder,
                                         output_ ? output_.get() : ports.Engine, ports.Pacer, ports.Tuning},
      fft_(nerix),
      chain_(state, nerix, bank, fft_, nco, {ports_.Display, ports_.Recorder, ports_.Tuning, ports_.Engine}),
      drivers_(state, nerix, bank, chain_, blockProfiler, ports_) {
    // The chain and drivers hold the FFT by reference only, so it is set up for 4096 points after
    // they are built.
    fft_.FFTInit(4096);
}

ReceivePath::~ReceivePath() {
    // The listener is cleared so the engine, which outlives the path, never calls drivers that are
    // gone.
    if (engine_) engine_->setListener(nullptr);
}

} // namespace Nerix
