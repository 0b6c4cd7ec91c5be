// The receiver the offline receiver and the chain benchmarks drive.
#include "bench/ReceiverRig.h"

#include <algorithm>
#include <utility>

#include "dsp/BlockLength.h"
#include "frontpanel/KnobApply.h"

namespace offline {

// The header's default arguments pick the two vector libraries by name, and the ports default to
// an empty set.
ReceiverRig::ReceiverRig(std::string nerixLibrary, std::string nspLibrary,
                         const Nerix::BlockDriverPorts& ports)
    : nerix(std::move(nerixLibrary)), nsp(std::move(nspLibrary)) {
    // The bank is made from state.BaseIF as it stands at construction, and it is made before the
    // receive path, which is handed *bank.
    bank = Nerix::CreateFilterBank(wrappers, state.BaseIF);
    nco.InitNCO(30, 16, Nerix::kBlockPoints);
    // The path comes last because it is handed the state, the wrappers, the bank, the oscillator
    // and the profiler, and each of these is ready by this point.
    path = std::make_unique<Nerix::ReceivePath>(state, wrappers, *bank, nco, profiler, ports);
}

void ReceiverRig::SetUp(int32_t mode, float bfo) {
    MouseOverS::SetAGCAttack(state, wrappers, 50);
    MouseOverS::SetAGCDecay(state, 20);
    MouseOverS::SetNB(state, 5000.0f, 10000.0f, 0.0f);
    // Only the first AgcHistoryLength entries are filled, so the rest of the history keeps
    // whatever it held.
    std::fill(state.AgcPeakHistory.begin(), state.AgcPeakHistory.begin() + state.AgcHistoryLength, 16383.0f);
    MouseOverS::SetBFO(state, bfo);
    // The mode is selected before MakeFilters, so the filters are designed for that mode over the
    // rig's own bank and tables.
    frontpanel::FilterSetup setup(state, *bank, tables);
    setup.SelectMode(mode);
    setup.MakeFilters();
}

} // namespace offline
