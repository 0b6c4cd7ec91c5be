// Stored files as one more text-mode copy leaves them: a settings file and the band plan in use whose
// lines end in CR CR LF start the saved receiver on the saved band, and the close keeps every value; stored
// files edited while the program runs keep the edits the close does not write over; and a settings file
// that is a link leading nowhere is told with what the user has to mend.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "e2e/EndToEnd.h"
#include "e2e/Gestures.h"
#include "e2e/harness/TestBand.h"

namespace e2e {
namespace {

using StoredFiles = EndToEnd;

constexpr int64_t kSubBandHz = 7'040'000;
constexpr int64_t kPresetHz = 7'050'000;
constexpr int64_t kAudioHz = 1000;
// The band's sub-band, in use at the start, plays this station as 1000 Hz.
constexpr int64_t kStationHz = stationHz(kSubBandHz, Sideband::Usb, kAudioHz);

std::string crCrLf(const std::string& crlf) {
    std::string out;
    for (const char c : crlf) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Every key line of the file by section and name, CRs around each line taken off as the program takes
// them, a name that appears twice in a section written down twice.
using Keys = std::multimap<std::pair<std::string, std::string>, std::string>;
Keys keysOf(const std::string& text) {
    Keys keys;
    std::string section;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        while (!line.empty() && line.front() == '\r')
            line.erase(0, 1);
        if (!line.empty() && line.front() == '[') {
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        if (const auto eq = line.find('='); eq != std::string::npos)
            keys.emplace(std::make_pair(section, line.substr(0, eq)), line.substr(eq + 1));
    }
    return keys;
}

// Each key of the file as it was is in the file after the close once, and holds its value unless the run
// sets it from the receiver (the names listed); the keys the close adds are new lines.
void expectEveryValueKept(const std::string& before, const std::string& after, const std::string& what,
                          const std::vector<std::string>& setByTheRun = {}) {
    const Keys was = keysOf(before), now = keysOf(after);
    for (const auto& [name, value] : was) {
        const std::string where = what + " [" + name.first + "] " + name.second;
        EXPECT_EQ(now.count(name), 1u) << where;
        const auto it = now.find(name);
        if (it == now.end() || std::find(setByTheRun.begin(), setByTheRun.end(),
                                         name.first + "/" + name.second) != setByTheRun.end())
            continue;
        EXPECT_EQ(it->second, value) << where;
    }
}

// What the close writes from the receiver's state into the band in use: that the band is the current one
// at its index, and the sub-band's selection and settings as the receiver holds them.
const std::vector<std::string> kSetByTheRun{
    "MainBand/Active",        "MainBand/Index",     "MainBand/ActiveSubBand",
    "SubBand.0/ActivePreset", "SubBand.0/TuneStep", "SubBand.0/FilterHi",
    "SubBand.0/FilterLo",     "SubBand.0/AGCMode",  "SubBand.0/NotchMode"};

TEST_F(StoredFiles, SettingsAndABandPlanWithCrCrLfLinesStartTheSavedReceiverAndKeepEveryValue) {
    const std::string plan = crCrLf(testBandPlan(kSubBandHz, Sideband::Usb, kPresetHz, Sideband::Usb));
    const std::string settings = crCrLf(testBandSettings());
    sandbox_.addBandPlan(kTestBandFile, plan);
    sandbox_.writeSettings(settings);
    auto program = start(); // on the caption of model 13, the model saved
    ASSERT_TRUE(main_);
    ASSERT_TRUE(program->waitForTrace(sandbox_, "frmMain:frmMain:Form_Load:End"));
    // AutoStartSDR=True, read as such, switches the receiver on by itself.
    ASSERT_TRUE(program->waitForTrace(sandbox_, "optPwr_click : End")) << "never switched on";
    {
        const ToneSource station(servers_->folder(), toneOffsetHz(kStationHz));
        EXPECT_TRUE(waitForTone(servers_->folder(), kAudioHz))
            << "the band's sub-band does not play the station";
    }
    photograph(*main_, "stored-files-crcrlf");

    std::string why;
    const auto closed = offAndClose(screen(), *main_, sandbox_, *program, &why);
    ASSERT_TRUE(closed) << "the program did not end after \"&Close\": " << why;
    EXPECT_TRUE(sandbox_.dialogs().empty()) << "a message was shown: " << sandbox_.dialogs().front();
    const std::string savedSettings = readFile(sandbox_.settingsFile());
    const std::string savedPlan = readFile(sandbox_.home() / kTestBandFile);
    expectEveryValueKept(settings, savedSettings, "settings");
    expectEveryValueKept(plan, savedPlan, "band plan", kSetByTheRun);
    // The lines whose values stayed keep their own bytes.
    for (const char* line : {"\nSDRModelNo=13\r\r\n", "\nAutoStartSDR=True\r\r\n"})
        EXPECT_NE(savedSettings.find(line), std::string::npos) << line;
    for (const char* line : {"\nFreqMin=7000000\r\r\n", "\nCaption=40m\r\r\n"})
        EXPECT_NE(savedPlan.find(line), std::string::npos) << line;
}

// Files edited beside the running program, by hand or by another tool: the close merges what it saves
// into each file as it then is. The settings file gains a key the program does not write, a section of
// another tool's and a remark, and has two keys the program writes changed (one its run left as read); a band
// plan the program did not load gains a key; the loaded band's plan gains a remark and has a key the program
// writes changed. After the close every foreign key, section and line is there, and the program's keys hold
// its values.
TEST_F(StoredFiles, FilesEditedWhileTheProgramRunsKeepWhatTheCloseDoesNotWrite) {
    sandbox_.addBandPlan(kTestBandFile, testBandPlan(kSubBandHz, Sideband::Usb, kPresetHz, Sideband::Usb));
    sandbox_.writeSettings(testBandSettings(false));
    auto program = start();
    ASSERT_TRUE(main_);
    ASSERT_TRUE(program->waitForTrace(sandbox_, "frmMain:frmMain:Form_Load:End"));

    const auto edit = [](const std::filesystem::path& file, const std::string& from, const std::string& to) {
        std::string text = readFile(file);
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        writeFile(file, text);
    };
    const std::filesystem::path settings = sandbox_.settingsFile();
    const std::filesystem::path plan = sandbox_.home() / kTestBandFile;
    const std::filesystem::path other = sandbox_.home() / "Broadcast.bpl";
    edit(settings, "DisplayMode=3\r\n", "DisplayMode=0\r\nMyOwnKey=kept\r\n");
    edit(settings, "AutoStartSDR=False\r\n", "AutoStartSDR=True\r\n");
    writeFile(settings, readFile(settings) + "; a remark\n[AnotherTool]\nWindow=12,34\n");
    edit(plan, "[MainBand]\r\n", "; my remark\r\n[MainBand]\r\n");
    edit(plan, "Caption=Test\r\n", "Caption=Edited\r\n");
    edit(other, "[MainBand]\r\n", "[MainBand]\r\nMyNote=not loaded\r\n");
    const std::string otherEdited = readFile(other);

    std::string why;
    const auto closed = closeProgram(screen(), *main_, sandbox_, *program, &why);
    ASSERT_TRUE(closed) << "the program did not end after \"&Close\": " << why;
    EXPECT_TRUE(sandbox_.dialogs().empty()) << "a message was shown: " << sandbox_.dialogs().front();

    const std::string saved = readFile(settings);
    const auto frmMain = iniSection(settings, "frmMain");
    EXPECT_EQ(frmMain.count("MyOwnKey") ? frmMain.at("MyOwnKey") : "(missing)", "kept");
    EXPECT_EQ(frmMain.count("DisplayMode") ? frmMain.at("DisplayMode") : "(missing)", "3");
    EXPECT_EQ(frmMain.count("SDRModelNo") ? frmMain.at("SDRModelNo") : "(missing)", "13");
    EXPECT_EQ(frmMain.count("AutoStartSDR") ? frmMain.at("AutoStartSDR") : "(missing)", "False");
    EXPECT_EQ(iniSection(settings, "AnotherTool"), (std::map<std::string, std::string>{{"Window", "12,34"}}));
    EXPECT_NE(saved.find("\n; a remark\n"), std::string::npos) << saved;

    const std::string savedPlan = readFile(plan);
    EXPECT_EQ(savedPlan.rfind("; my remark\r\n[MainBand]\r\n", 0), 0u) << savedPlan.substr(0, 80);
    const auto band = iniSection(plan, "MainBand");
    EXPECT_EQ(band.count("Caption") ? band.at("Caption") : "(missing)", "Test");
    EXPECT_EQ(readFile(other), otherEdited) << "a band plan not loaded was written";
}

// A settings file that is a symbolic link the program cannot follow: the boxes name what the user has to
// mend, a loop of links at the start (the close then leaves the file as it is), or the folder a link leads
// into that is gone, at the close, not the link. Either way the program runs on the defaults, and the link
// and what it leads to stay as they were.
TEST_F(StoredFiles, ASettingsLinkThatLeadsNowhereIsToldByItsLoopOrItsMissingFolder) {
    namespace fs = std::filesystem;
    const struct {
        const char* name;
        void (*link)(const fs::path& file, const fs::path& gone);
        bool toldAtStart;
        const char* closeReason; // "<gone>" stands for the folder that is gone
    } cases[] = {
        {"a loop of symbolic links",
         [](const fs::path& file, const fs::path&) {
             fs::create_symlink("other.ini", file);
             fs::create_symlink(file.filename(), file.parent_path() / "other.ini");
         },
         true, "it could not be read at start, so it is left as it is"},
        {"a link into a folder that is gone",
         [](const fs::path& file, const fs::path& gone) { fs::create_symlink(gone / file.filename(), file); },
         false, "it links into the folder <gone>, which does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox sandbox;
        const fs::path file = sandbox.settingsFile();
        const fs::path gone = sandbox.root() / "gone";
        c.link(file, gone);
        const fs::path linkedTo = fs::read_symlink(file);

        Program program(sandbox);
        const auto w = waitForWindow(program, "NerixSDR - Sat Schneider DRT1", sandbox);
        ASSERT_TRUE(w);
        ASSERT_TRUE(program.waitForTrace(sandbox, "frmMain:frmMain:Form_Load:End"));
        std::string why;
        const auto closed = offAndClose(screen(), *w, sandbox, program, &why);
        ASSERT_TRUE(closed) << "the program did not end after \"&Close\": " << why;

        std::string reason = c.closeReason;
        if (const auto at = reason.find("<gone>"); at != std::string::npos)
            reason.replace(at, 6, gone.string());
        const std::string atStart = "NerixSDR\t48\tUnable to read the settings file " + file.string() +
                                    "\\r\\nit is a loop of symbolic links\\r\\n"
                                    "Default settings are in use, and the file is left as it is";
        const std::string atClose =
            "NerixSDR\t0\tThe settings could not be saved:\\r\\n" + file.string() + " (" + reason + ")";
        const auto dialogs = sandbox.dialogs();
        const auto shown = [&](const std::string& text) {
            return std::count(dialogs.begin(), dialogs.end(), text);
        };
        std::string all;
        for (const std::string& d : dialogs)
            all += d + "\n";
        EXPECT_EQ(shown(atStart), c.toldAtStart ? 1 : 0) << all;
        EXPECT_EQ(shown(atClose), 1) << all;
        EXPECT_EQ(fs::read_symlink(file), linkedTo);
        EXPECT_FALSE(fs::exists(gone));
    }
}

} // namespace
} // namespace e2e
