// The start-up supervisor in the process: the trace switch, the sequence's trace lines and what it
// creates, a second instance, a folder without band plans, and the watchdog's exit.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <filesystem>

#include "platform/process/testing/FakeProcessSystem.h"
#include "platform/profile/FileSettingsStore.h"
#include "platform/profile/SettingsStore.h"
#include "platform/profile/testing/TempFolder.h"
#include "platform/runtime/Hooks.h"
#include "platform/ui/testing/ScriptedDialogService.h"
#include "startup/BandPlanFiles.h"
#include "startup/frmSupervisor.h"

using process::testing::FakeProcessTable;
using process::testing::FakeWindowSystem;
using profile::testing::TempFolder;
using ui::testing::ScriptedDialogService;

namespace {

// Each test builds the expected prompt by appending the searched folder to this text, so the
// folder path is the last thing in the message, and the prompt must match byte for byte, CR/LF
// line breaks included.
constexpr const char* kNoBandPlanText =
    "No Bandplan (.bpl) files found - You must have at least 1 Bandplan \r\n"
    "Please Re-Install Application or find a .BPL file\r\n"
    "Folder searched: ";

// Wires an Application to in-memory settings, a fake process table and a fake window system, with
// a fresh temporary folder as the program folder; requests to end the process are collected in
// ended, and log lines and message boxes are routed through hooks into lines and the scripted
// dialog service.
struct Harness {
    // another is captured by value, so otherInstanceRunning gives the same fixed answer for the
    // whole life of the harness.
    explicit Harness(std::vector<std::string> args = {}, bool another = false) {
        app.Settings = std::make_unique<profile::MemorySettingsStore>();
        auto table = std::make_unique<FakeProcessTable>();
        auto windows = std::make_unique<FakeWindowSystem>();
        // The raw pointers are taken before the unique_ptrs are moved into app, so tests can still
        // seed the fakes and read back what was asked of them while app owns them.
        processes = table.get();
        windowSystem = windows.get();
        app.Processes = std::move(table);
        app.Windows = std::move(windows);
        // The watch is given the table and window system that app now owns, so it must be built
        // after the two moves above.
        app.ProcessWatch = std::make_unique<modIsProcessRunning::ProcessWatch>(*app.Processes, *app.Windows);
        env.arguments = std::move(args);
        env.programFolder = folder.path();
        env.executableName = "NerixSDR";
        env.otherInstanceRunning = [another] { return another; };
        // The code is recorded instead of ending the test process; the lambda captures this, so a
        // Harness copied or moved after construction would still write into the original.
        env.endProcess = [this](int code) { ended.push_back(code); };
    }

    // rfind with start position 0 can only match at index 0, so this is a starts-with test that
    // drops every line not from the supervisor.
    std::vector<std::string> supervisorLines() const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.rfind("frmSupervisor.", 0) == 0) out.push_back(l);
        return out;
    }

    // Declared first, so folder exists before the constructor body reads folder.path() and is
    // destroyed last, after app and the hooks.
    TempFolder folder;
    Application app;
    FakeProcessTable* processes = nullptr;
    FakeWindowSystem* windowSystem = nullptr;
    frmSupervisor::Environment env;
    std::vector<int> ended;
    std::vector<std::string> lines;
    ScriptedDialogService dialogs;
    // Declared after lines and dialogs, which its lambdas use, so it is set up after them and torn
    // down before them; doEvents is given an empty function.
    runtime::ScopedHooks hooks{{.doEvents = [] {},
                                .addLog = [this](const std::string& l) { lines.push_back(l); },
                                .msgBox = [this](const std::string& p, int32_t b,
                                                 const std::string& t) { return dialogs.MsgBox(p, b, t); }}};
};

// Every path below the folder, sorted.
std::vector<std::string> everyFile(const std::string& folder) {
    // The recursive listing includes folders as well as files, so a newly created empty folder
    // would also show up as a difference.
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        paths.push_back(entry.path().string());
    // Sorting removes any dependence on directory iteration order when two listings are compared.
    std::ranges::sort(paths);
    return paths;
}

} // namespace

// The extension is matched in any letter case; "bpl" with no dot, "x.bpl.bak" and the folder named
// "folder.bpl" are all left out.
TEST(BandPlanFiles, TakesBandPlansOfAnyLetterCaseSortedWithoutRegardToCase) {
    TempFolder dir;
    for (const char* name : {"Zulu.bpl", "broadcast.BPL", "Amateur.bpl", "b.bpl", "B.bpl", "notes.txt", "bpl",
                             "x.bpl.bak", "Ölband.Bpl"})
        dir.write(name, "[MainBand]\r\n");
    std::filesystem::create_directory(dir.file("folder.bpl"));
    // "B.bpl" and "b.bpl" differ only in case; "Ölband.Bpl" comes last because its first byte is
    // above every ASCII letter.
    EXPECT_EQ(startup::bandPlanFiles(dir.path()),
              (std::vector<std::string>{"Amateur.bpl", "B.bpl", "b.bpl", "broadcast.BPL", "Zulu.bpl",
                                        "Ölband.Bpl"}));
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(startup::bandPlanFiles(dir.file("missing")).empty());
}

TEST(BandPlanFiles, BandRecordKeepsTheFileNamesBytes) {
    for (const std::string file : {"Z\xE9.bpl", "\xC3\x96lband.BPL", ".bpl"}) {
        const MainBandRec band = modBandPlan::newMainBand("/plans", file, 3);
        // Name drops the last four bytes and leaves the rest untouched: "Z\xE9.bpl" (6 bytes)
        // gives "Z\xE9", and ".bpl" gives an empty name.
        EXPECT_EQ(band.Name, file.substr(0, file.size() - 4));
        EXPECT_EQ(band.Caption, band.Name);
        EXPECT_EQ(band.FilePath, "/plans/" + file);
        EXPECT_EQ(band.Index, 3);
    }
}

// The switch is a case-sensitive substring test on each argument on its own: "notrace" and
// "mytraces" turn tracing on, "Trace" does not, and "tra" plus "ce" split over two arguments does
// not.
TEST(Supervisor, TraceSwitchTakesTheLowerCaseWordAnywhere) {
    struct Case {
        std::vector<std::string> args;
        bool traceOn;
    };
    const Case cases[] = {
        {{"trace"}, true},  {{"notrace"}, true}, {{"-x", "mytraces"}, true}, {{"Trace"}, false},
        {{"TRACE"}, false}, {{}, false},         {{"tra", "ce"}, false},
    };
    for (const auto& c : cases) {
        Harness h(c.args);
        // One band plan is written so Initialise gets past the band-plan check and returns 0.
        h.folder.write("Amateur.bpl", "");
        ASSERT_EQ(h.app.State.TraceOn, false);
        frmSupervisor sup(h.app, h.env);
        EXPECT_EQ(sup.Initialise(), 0);
        EXPECT_EQ(h.app.State.TraceOn, c.traceOn) << ::testing::PrintToString(c.args);
        // The log object exists in every case; the log file in the program folder is created only
        // when tracing is on.
        ASSERT_TRUE(h.app.Log);
        EXPECT_EQ(std::filesystem::exists(h.folder.file("NerixSDR.log")), c.traceOn);
    }
}

TEST(Supervisor, SequenceTracesEachStepAndBuildsTheTables) {
    Harness h({"trace"});
    h.folder.write("Broadcast.bpl", "");
    h.folder.write("Amateur.bpl", "");
    // These values are set before Initialise so the test can check that it clears them.
    h.app.State.DRM.PathToDream = "/opt/decoder";
    h.app.State.DRM.DreamProgArgs = "-x";
    frmSupervisor sup(h.app, h.env);
    ASSERT_EQ(sup.Initialise(), 0);

    const std::string p = "frmSupervisor.Initialise";
    // Exact text and spacing of every trace line; the files are processed in sorted order, Amateur
    // before Broadcast, even though Broadcast was written first.
    EXPECT_EQ(h.supervisorLines(),
              (std::vector<std::string>{
                  p + " : Start", p + " : Initialising Objects", p + " : Nerix.INIT",
                  p + " : PublicVars.SDRColourSchemes.Defaults", p + ":Initialising BandPlans",
                  p + ":Processing Amateur.bpl", p + ":Processing Broadcast.bpl",
                  p + ":Initialising Digital Filter Objects", p + ":Creating Profiler Object",
                  p + ":Initialising Tuning Step Array", p + ":End", p + " :Initialisation Completed"}));

    ASSERT_EQ(h.app.MainBands.size(), 2u);
    const char* names[] = {"Amateur", "Broadcast"};
    for (int32_t i = 0; i < 2; ++i) {
        const MainBandRec& b = h.app.MainBands[static_cast<size_t>(i)];
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(b.Name, names[i]);
        // Index follows each band's position in the sorted list.
        EXPECT_EQ(b.Index, i);
        EXPECT_EQ(b.Caption, names[i]);
        EXPECT_EQ(b.Description, names[i]);
        EXPECT_FALSE(b.Active);
        EXPECT_EQ(b.ActiveSubBand, 0);
        EXPECT_EQ(b.SubBandUpperBound, 18);
        EXPECT_EQ(b.PresetUpperBound, 12);
        EXPECT_EQ(b.FilePath, h.folder.path() + "/" + names[i] + ".bpl");
        EXPECT_FALSE(b.Loaded);
        EXPECT_EQ(b.NumSubBands, 0);
    }

    EXPECT_EQ(h.app.TuningSteps, (std::array<int32_t, 18>{100000, 90000, 50000, 30000, 25000, 10000, 5000,
                                                          2500, 1000, 500, 250, 100, 50, 25, 10, 5, 2, 1}));
    const SDRColourScheme& c = h.app.State.SDRColourSchemes;
    // The seven colour fields are gathered into one array so every default is checked in one
    // comparison.
    EXPECT_EQ((std::array<int32_t, 7>{c.Background, c.Label, c.FrameFocus, c.FrameNormal, c.Tuning,
                                      c.ScrollLabelNormal, c.ScrollLabelFocus}),
              (std::array<int32_t, 7>{0, 0xBFBF00, 0xFFFF00, 0xBFBF00, 0x0000FF, 0xBFBF00, 0x0000FF}));
    EXPECT_EQ(h.app.State.BaseIF, 12000);
    EXPECT_TRUE(h.app.State.DRM.PathToDream.empty());
    EXPECT_TRUE(h.app.State.DRM.DreamProgArgs.empty());
    EXPECT_FALSE(h.app.State.UseSPL);
    // Initialise created the profiler, so this does not raise the error that the profiler test
    // below expects.
    EXPECT_NO_THROW(h.app.blockProfiler());
    // A full start with band plans shows no message and asks for no exit.
    EXPECT_TRUE(h.dialogs.messages.empty());
    EXPECT_TRUE(h.ended.empty());
}

// A settings file the store refuses is told once, naming the file and why; the file is left as it is, and
// a second instance, which ends at once, tells nothing of it.
TEST(Supervisor, ARefusedSettingsFileIsToldOnceAndLeftAsItIs) {
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"UTF-16", std::string("\xFF\xFE[\0S\0]\0", 8), "it is UTF-16 text, which is not read"},
        {"binary", std::string("[S]\r\n\0\0\x01", 8), "it is not text (it holds NUL bytes)"},
    };
    for (const auto& c : cases) {
        // A second instance ends before the settings refusal is reported, so it is run once with
        // and once without another instance.
        for (const bool another : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (another ? ", second instance" : ""));
            TempFolder config;
            // write returns the full path, which appears in the expected message and is read back
            // at the end.
            const std::string settings = config.write("NerixSDR/NerixSDR.ini", c.bytes);
            {
                // The inner scope destroys the supervisor, the store and the harness before the
                // file's bytes are compared, so anything they do on destruction has already
                // happened.
                Harness h({}, another);
                h.folder.write("Amateur.bpl", "");
                // Replaces the harness's memory store with a file store rooted at the folder that
                // holds the refused file.
                h.app.Settings = std::make_unique<profile::FileSettingsStore>(config.path());
                h.dialogs.msgBoxAnswers = {runtime::mb::kOk, runtime::mb::kOk};
                frmSupervisor sup(h.app, h.env);
                sup.Initialise();
                const std::string told = "Unable to read the settings file " + settings + "\r\n" + c.reason +
                                         "\r\nDefault settings are in use, and the file is left as it is";
                // Counted rather than looked up by position, so other messages do not change the
                // result; the first instance must show it exactly once.
                const auto shown = std::count_if(h.dialogs.messages.begin(), h.dialogs.messages.end(),
                                                 [&](const auto& m) { return m.prompt == told; });
                EXPECT_EQ(shown, another ? 0 : 1);
                if (!another) {
                    EXPECT_EQ(h.dialogs.messages[0].buttons, runtime::mb::kExclamation);
                    EXPECT_EQ(h.dialogs.messages[0].title, "NerixSDR");
                }
                // A setting saved after the refusal must still not reach the file, whose bytes are
                // expected unchanged below.
                h.app.Settings->SaveSetting("NerixSDR", "frmMain", "SDRModelNo", "3");
            }
            EXPECT_EQ(TempFolder::readFile(settings), c.bytes);
        }
    }
}

TEST(Supervisor, ProfilerThatWasNeverMadeIsAClearError) {
    Application app;
    try {
        // No Initialise has run, so no profiler exists; the call must raise RuntimeError with
        // kObjectNotSet, and FAIL() catches a normal return.
        app.blockProfiler();
        FAIL();
    } catch (const runtime::RuntimeError& e) {
        EXPECT_EQ(e.Number(), runtime::err::kObjectNotSet);
    }
}

TEST(Supervisor, SecondInstanceSaysSoAndLeavesTheRunningLogAlone) {
    Harness h({"trace"}, true);
    h.folder.write("Amateur.bpl", "");
    // The log left by the first instance must keep exactly these bytes, even though tracing is
    // requested.
    const std::string log = h.folder.write("NerixSDR.log", "the first instance's lines\r\n");
    h.dialogs.msgBoxAnswers = {runtime::mb::kOk};
    {
        // The scope ends the supervisor before the results are checked; EndedWith reports the exit
        // code it asked for.
        frmSupervisor sup(h.app, h.env);
        sup.Load();
        EXPECT_EQ(sup.EndedWith(), 1);
    }
    ASSERT_EQ(h.dialogs.messages.size(), 1u);
    EXPECT_EQ(h.dialogs.messages[0].prompt, "NerixSDR is already running");
    EXPECT_EQ(h.dialogs.messages[0].buttons, runtime::mb::kOkOnly);
    EXPECT_EQ(h.dialogs.messages[0].title, "NerixSDR");
    EXPECT_EQ(h.ended, std::vector<int>{1});
    EXPECT_FALSE(h.app.MainWindow);
    EXPECT_TRUE(h.app.MainBands.empty());
    // The second instance stops before any supervisor trace line is written.
    EXPECT_TRUE(h.supervisorLines().empty());
    EXPECT_EQ(TempFolder::readFile(log), "the first instance's lines\r\n");
}

TEST(Supervisor, NoBandPlanShowsTheCriticalMessageAndEnds) {
    Harness h({"trace"});
    // The folder holds a file, but no band plan.
    h.folder.write("readme.txt", "");
    h.dialogs.msgBoxAnswers = {runtime::mb::kOk};
    frmSupervisor sup(h.app, h.env);
    sup.Load();
    EXPECT_EQ(sup.EndedWith(), 1);
    EXPECT_EQ(h.ended, std::vector<int>{1});
    ASSERT_EQ(h.dialogs.messages.size(), 1u);
    EXPECT_EQ(h.dialogs.messages[0].prompt, kNoBandPlanText + h.folder.path());
    EXPECT_EQ(h.dialogs.messages[0].buttons, runtime::mb::kCritical | runtime::mb::kOkOnly);
    EXPECT_EQ(h.dialogs.messages[0].title, "NerixSDR - No Bandplan found");
    ASSERT_FALSE(h.lines.empty());
    // The last supervisor trace line names the folder that was searched.
    EXPECT_EQ(h.supervisorLines().back(),
              "frmSupervisor.Initialise:No BandPlans found in " + h.folder.path());
    EXPECT_FALSE(h.app.MainWindow);
    // The watchdog timer is never started on this path.
    EXPECT_FALSE(sup.Timer1.Enabled());
}

// A program folder the program takes no band plans from (one like "/" holding other files, a file, a
// missing folder) gets no trace log, and the message names the folder that was searched.
TEST(Supervisor, NoBandPlanFolderGetsNoTraceLogAndTheMessageNamesIt) {
    const struct {
        const char* name;
        std::string (*folder)(TempFolder&);
    } cases[] = {
        {"a folder of other files",
         [](TempFolder& t) {
             // Nested files make the folder non-empty while still holding no band plan.
             t.write("root/etc/passwd", "");
             t.write("root/notes.txt", "");
             return t.file("root");
         }},
        {"a file", [](TempFolder& t) { return t.write("plans.bpl", "[MainBand]\r\n"); }},
        {"a missing folder", [](TempFolder& t) { return t.file("missing"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h({"trace"});
        // Set after the harness is built but before the supervisor is made from env.
        h.env.programFolder = c.folder(h.folder);
        // A snapshot of everything under the temporary folder, compared afterwards to show that no
        // log or other file was created.
        const auto before = everyFile(h.folder.path());
        h.dialogs.msgBoxAnswers = {runtime::mb::kOk};
        frmSupervisor sup(h.app, h.env);
        sup.Load();
        EXPECT_EQ(sup.EndedWith(), 1);
        ASSERT_EQ(h.dialogs.messages.size(), 1u);
        EXPECT_EQ(h.dialogs.messages[0].prompt, kNoBandPlanText + h.env.programFolder);
        ASSERT_TRUE(h.app.Log);
        // A log object exists, but its empty path means no file is written.
        EXPECT_TRUE(h.app.Log->LogFilePath().empty());
        EXPECT_EQ(everyFile(h.folder.path()), before) << "nothing was written";
    }
}

TEST(Supervisor, WatchdogEndsOnceTheMainWindowIsGoneClosingTheDecoderOnlyWhenSet) {
    for (const bool closeOnExit : {false, true}) {
        SCOPED_TRACE(closeOnExit);
        Harness h({"trace"});
        h.folder.write("Amateur.bpl", "");
        // A fake decoder process with start time 77 owns two windows; only the unowned window,
        // 0x10, is expected to get a close request.
        constexpr process::Pid kDecoder = 4242;
        h.processes->processes = {
            {.names = {.pid = kDecoder, .exeName = "dream", .commandName = "dream", .scriptName = ""},
             .startTime = 77}};
        h.windowSystem->windows = {{.id = 0x10, .pid = kDecoder},
                                   {.id = 0x11, .pid = kDecoder, .owned = true}};
        // The target is set while the process has start time 77; the pid-reuse test below changes
        // the start time afterwards.
        h.app.ProcessWatch->setTargetProcessId(kDecoder);
        // The main window's load restores the switch from the store.
        h.app.Settings->SaveSetting("NerixSDR", "frmMain", "DRM.DreamCloseOnExit",
                                    closeOnExit ? "True" : "False");

        frmSupervisor sup(h.app, h.env);
        sup.Load();
        ASSERT_FALSE(sup.EndedWith());
        ASSERT_TRUE(h.app.MainWindow);
        EXPECT_TRUE(h.app.MainWindow->isVisible());
        // The load ends by naming the receiver model in the caption.
        EXPECT_EQ(h.app.MainWindow->Caption(), "NerixSDR - Sat Schneider DRT1");
        // The watchdog polls once a second, and the supervisor itself stays hidden.
        EXPECT_EQ(sup.Timer1.Interval(), 1000);
        EXPECT_TRUE(sup.Timer1.Enabled());
        EXPECT_FALSE(sup.isVisible());

        // A tick while the main window is up neither ends the process nor closes anything.
        sup.Timer1.Timer_(); // main window still loaded
        EXPECT_TRUE(h.ended.empty());
        EXPECT_TRUE(h.windowSystem->closeRequests.empty());

        h.app.MainWindow->close();
        ASSERT_TRUE(h.app.Log->Loaded());
        // Once the window has closed, one tick ends with code 0, stops the timer, unloads the log
        // and closes the decoder's window only when close-on-exit is set.
        sup.Timer1.Timer_();
        EXPECT_EQ(h.ended, std::vector<int>{0});
        EXPECT_FALSE(sup.Timer1.Enabled());
        EXPECT_FALSE(h.app.Log->Loaded());
        EXPECT_EQ(h.windowSystem->closeRequests,
                  closeOnExit ? std::vector<process::WindowId>{0x10} : std::vector<process::WindowId>{});
    }
}

// The process ends as soon as the main window's shutdown is done, not at the watchdog's next tick; a main
// window that is only hidden keeps it running.
TEST(Supervisor, WatchdogLooksAtOnceWhenTheMainWindowHasUnloaded) {
    // No arguments, so tracing is off.
    Harness h;
    h.folder.write("Amateur.bpl", "");
    frmSupervisor sup(h.app, h.env);
    sup.Load();
    ASSERT_TRUE(h.app.MainWindow);
    // With this interval no tick comes during the test, so any exit must come from the main
    // window's unload itself.
    sup.Timer1.setInterval(65535); // the longest a timer takes: no tick comes while the test runs
    const auto settle = [&] {
        // Generous: the look is due at the first pass of the event loop.
        for (int pass = 0; pass < 200 && h.ended.empty(); ++pass)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };

    // Hidden but still loaded, so the process must keep running.
    h.app.MainWindow->Hide();
    settle();
    EXPECT_TRUE(h.ended.empty()) << "a hidden main window is still loaded";
    EXPECT_TRUE(sup.Timer1.Enabled());

    h.app.MainWindow->close();
    settle();
    EXPECT_EQ(h.ended, std::vector<int>{0});
    EXPECT_FALSE(sup.Timer1.Enabled());
}

TEST(Supervisor, WatchdogClosesNothingWhenTheDecodersPidNowNamesAnotherProgram) {
    Harness h;
    h.folder.write("Amateur.bpl", "");
    constexpr process::Pid kPid = 4242;
    h.processes->processes = {
        {.names = {.pid = kPid, .exeName = "dream", .commandName = "dream", .scriptName = ""},
         .startTime = 77}};
    h.windowSystem->windows = {{.id = 0x10, .pid = kPid}};
    h.app.ProcessWatch->setTargetProcessId(kPid);
    // Changing the start time after the target was set makes the same pid look like a different
    // process.
    h.processes->processes[0].startTime = 99; // the decoder ended and its pid was reused
    h.app.State.DRM.DreamCloseOnExit = true;
    frmSupervisor sup(h.app, h.env);
    sup.Load();
    h.app.MainWindow->close();
    sup.Timer1.Timer_();
    EXPECT_EQ(h.ended, std::vector<int>{0});
    EXPECT_TRUE(h.windowSystem->closeRequests.empty());
    // The process behind the reused pid is not terminated either.
    EXPECT_TRUE(h.processes->terminated.empty());
}
