// The program's test mode for dialogs: answers from a file, and a record of every dialog.
#include "startup/RecordedDialogService.h"

#include <QEventLoop>
#include <QTimer>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/runtime/Hooks.h"
#include "platform/runtime/NestedLoops.h"

namespace startup {

namespace {

// Both markers are compared with whole answer lines after completeLines has stripped the line feed
// and any trailing carriage return, so "box\tstay\r\n" in the file matches kBoxStays.
const std::string kBoxStays = "box\tstay";
const std::string kBoxAnswered = "box\tanswer";
// How often a box left up looks for its answer.
constexpr int kAnswerPollMilliseconds = 20;

// Only carriage returns and line feeds are rewritten, so one dialog stays one record line; tabs
// and backslashes in the text pass through unchanged.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// Only complete lines: the writer may be half-way through the last one.
std::vector<std::string> completeLines(const std::string& path) {
    // A missing or unreadable answers file leaves the stream empty, so the result is no lines and
    // nothing is reported.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> lines;
    const std::string all = text.str();
    std::size_t start = 0;
    // Worked example: "a\r\nb\n\nc" gives "a", "b" and "" but not "c", which has no line feed yet
    // and is picked up by a later read. A kept empty line is what FileDialog takes as a cancel.
    for (std::size_t end = all.find('\n'); end != std::string::npos; end = all.find('\n', start)) {
        std::string line = all.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The filter index after the tab, when it is a whole number naming one of the request's filters.
std::optional<int32_t> filterIndexOf(const std::string& text, const ui::FileDialogRequest& request) {
    int32_t index = 0;
    // from_chars accepts no leading plus or spaces, and end must reach the text's end, so "2"
    // passes while "2 " and "+2" fail; an overflowing number sets error. With three filters, "3"
    // gives 3, while "0" and "4" give nullopt.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (index < 1 || static_cast<std::size_t>(index) > request.filters.size()) return std::nullopt;
    return index;
}

} // namespace

// Either path may be empty: an empty record path records nothing, and an empty answers path means
// there are never any answers.
RecordedDialogService::RecordedDialogService(std::string recordPath, std::string answersPath)
    : recordPath_(std::move(recordPath)), answersPath_(std::move(answersPath)) {}

void RecordedDialogService::record(const std::string& line) const {
    if (recordPath_.empty()) return;
    // The file is opened in append mode and closed again for each line, so every finished dialog
    // is already in the record while the program runs. A failed open drops the line without a
    // word.
    std::ofstream(recordPath_, std::ios::binary | std::ios::app) << line << '\n';
}

int32_t RecordedDialogService::MsgBox(const std::string& prompt, int32_t buttons, const std::string& title) {
    // As the real service: once the session ends nobody answers, and the question goes to the trace.
    if (runtime::sessionEnding()) {
        runtime::AddLog(title + ": " + prompt);
        return runtime::sessionEndAnswer(buttons);
    }
    // The box is recorded before any wait, so a test can see it while it stays up.
    record(title + '\t' + std::to_string(buttons) + '\t' + escaped(prompt));
    // The stay line is counted as taken before the wait, so nextAnswerIs inside stayUp looks for
    // "box\tanswer" on the line after it.
    if (nextAnswerIs(kBoxStays)) {
        ++answersTaken_;
        stayUp();
        // Closed by the session's end, as the real box is: its answer, whatever the box would have given.
        if (runtime::sessionEnding()) {
            runtime::AddLog(title + ": " + prompt);
            return runtime::sessionEndAnswer(buttons);
        }
    }
    // Only the low three bits choose the button set, so other bits in buttons never change the
    // answer. The result is the set's first button: a yes/no/cancel box returns Yes, and an
    // abort/retry/ignore box returns Abort.
    switch (buttons & 7) {
    case runtime::mb::kAbortRetryIgnore:
        return runtime::mb::kAbort;
    case runtime::mb::kYesNoCancel:
    case runtime::mb::kYesNo:
        return runtime::mb::kYes;
    case runtime::mb::kRetryCancel:
        return runtime::mb::kRetry;
    default:
        return runtime::mb::kOk;
    }
}

// The whole file is read again at every call, so answers appended since the last dialog count;
// answersTaken_ indexes complete lines only.
bool RecordedDialogService::nextAnswerIs(const std::string& answer) const {
    if (answersPath_.empty()) return false;
    const auto lines = completeLines(answersPath_);
    return answersTaken_ < lines.size() && lines[answersTaken_] == answer;
}

void RecordedDialogService::stayUp() {
    QEventLoop loop;
    QTimer poll;
    // The lambda captures loop and this by reference; both outlive loop.exec(), which is the only
    // time the timer fires.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (runtime::sessionEnding() || nextAnswerIs(kBoxAnswered)) loop.quit();
    });
    poll.start(kAnswerPollMilliseconds);
    {
        const runtime::NestedLoop nested;
        loop.exec();
    }
    // The count is advanced here, once, rather than in the lambda. If the loop quit at session end
    // without an answer, nothing is taken. With answers "box\tstay" then "box\tanswer",
    // answersTaken_ goes from 0 to 1 before the wait and from 1 to 2 here.
    if (nextAnswerIs(kBoxAnswered)) ++answersTaken_;
}

std::optional<ui::FileDialogResult> RecordedDialogService::FileDialog(const ui::FileDialogRequest& request) {
    if (runtime::sessionEnding()) return std::nullopt;
    const std::string head = escaped(request.title) + (request.isOpen ? "\tfile open\t" : "\tfile save\t");
    const auto lines = answersPath_.empty() ? std::vector<std::string>{} : completeLines(answersPath_);
    if (answersTaken_ >= lines.size()) {
        record(head + "no answer");
        return std::nullopt;
    }
    // The post-increment uses up the line before it is checked, so an empty or bad answer is
    // consumed too, and the next dialog reads the line after it.
    const std::string& answer = lines[answersTaken_++];
    if (answer.empty()) {
        record(head + "cancel");
        return std::nullopt;
    }
    ui::FileDialogResult result;
    // The request's own filter index and read-only flag stay unless the answer carries an index.
    result.filterIndex = request.filterIndex;
    result.readOnly = request.readOnly;
    // The line splits at its first tab: "/tmp/a.wav\t2" gives the file "/tmp/a.wav" and filter 2.
    // Everything after that tab must parse, so a second tab, or a line such as "box\tstay", is a
    // bad answer.
    const auto tab = answer.find('\t');
    if (tab != std::string::npos) {
        const auto index = filterIndexOf(answer.substr(tab + 1), request);
        if (!index) {
            record(head + "bad answer: " + escaped(answer));
            return std::nullopt;
        }
        result.filterIndex = *index;
    }
    // With no tab, substr(0, npos) is the whole line. Exactly one file is returned.
    result.files.push_back(answer.substr(0, tab));
    record(head + escaped(answer));
    return result;
}

int32_t RecordedDialogService::PopupMenu(const std::vector<ui::MenuItem>& items) {
    if (runtime::sessionEnding()) return -1;
    static const std::string kMenu = "menu\t";
    const auto lines = answersPath_.empty() ? std::vector<std::string>{} : completeLines(answersPath_);
    // rfind(kMenu, 0) tests for the prefix only. A line that is not a menu answer is left untaken,
    // while a menu answer is always consumed, even when no item matches.
    if (answersTaken_ >= lines.size() || lines[answersTaken_].rfind(kMenu, 0) != 0) return -1;
    const std::string caption = lines[answersTaken_++].substr(kMenu.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The caption is compared exactly, and items are tried in order. Items that cannot be
        // chosen are skipped even when their caption matches, so the first choosable one wins.
        if (items[i].choosable() && items[i].Caption == caption) {
            record("popup menu\t" + escaped(caption));
            return static_cast<int32_t>(i);
        }
    }
    record("popup menu\tbad answer: " + escaped(caption));
    return -1;
}

} // namespace startup
