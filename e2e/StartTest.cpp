// The program's start as a user sees it: the caption of the saved receiver and the trace of its start-up.
#include <algorithm>
#include <string>
#include <vector>

#include "e2e/EndToEnd.h"
#include "mainwindow/testing/StartUpTrace.h"

namespace e2e {
namespace {

using Start = EndToEnd;

// The trace lines of one source, in the order written, without the source's prefix.
std::vector<std::string> tracedBy(const std::vector<std::string>& trace, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& line : trace)
        if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    return out;
}

TEST_F(Start, ShowsTheSavedReceiversCaptionAndTracesItsStartUpInOrder) {
    sandbox_.writeSettings(softRockSettings(true));
    auto program = start();
    ASSERT_TRUE(main_);
    ASSERT_TRUE(program->waitForTrace(sandbox_, "frmMain:frmMain:Form_Load:End"));
    const auto trace = sandbox_.trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front().rfind("NerixSDR Log File Started at Date=", 0), 0u);
    EXPECT_EQ(tracedBy(trace, "frmSupervisor.Initialise"), (std::vector<std::string>{
                                                               " : Start",
                                                               " : Initialising Objects",
                                                               " : Nerix.INIT",
                                                               " : PublicVars.SDRColourSchemes.Defaults",
                                                               ":Initialising BandPlans",
                                                               ":Processing Amateur.bpl",
                                                               ":Processing Broadcast.bpl",
                                                               ":Initialising Digital Filter Objects",
                                                               ":Creating Profiler Object",
                                                               ":Initialising Tuning Step Array",
                                                               ":End",
                                                               " :Initialisation Completed",
                                                           }));
    EXPECT_EQ(tracedBy(trace, "frmMain:frmMain:Form_Load"), mainwindowtest::expectedStartUpTrace());
    // The receiver is set up inside the load's interface step.
    const auto at = [&](const std::string& line) {
        return std::find(trace.begin(), trace.end(), line) - trace.begin();
    };
    EXPECT_LT(at("frmMain:frmMain:Form_Load : Initialising Interface Objects"),
              at("modSetupRx.InitialiseRX:End"));
    EXPECT_LT(at("modSetupRx.InitialiseRX:End"), at("frmMain:frmMain:Form_Load:Initialising sldAGCAttack"));
    EXPECT_TRUE(sandbox_.dialogs().empty()) << "a message was shown: " << sandbox_.dialogs().front();
}

} // namespace
} // namespace e2e
