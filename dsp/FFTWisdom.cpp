// FFTW wisdom in the user's cache folder.
#include "dsp/FFTWisdom.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/profile/AtomicFile.h"
#include "platform/runtime/Hooks.h"
#include "platform/runtime/RuntimeError.h"

namespace Nerix {

namespace {

// Cap on the bytes read from the wisdom file, 4 << 20 = 4,194,304; both load and save read with
// it.
constexpr std::size_t kLargestWisdom = 4 << 20; // a few kilobytes per size; anything near this is no wisdom

// FFTW writes its entries, one a line, in the order of its hash table, which differs from run to run
// for the same wisdom.
std::vector<std::string_view> sortedLines(std::string_view text) {
    // Splitting on '\n' gives the same lines whether or not the text ends with a newline: for
    // "a\nb\n" the second find returns 3, at becomes 4 and the loop stops, so no empty last entry
    // is pushed.
    std::vector<std::string_view> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    // Sorting makes the comparison blind to entry order; duplicate lines are kept, so two texts
    // must hold each line equally often to match.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// No saved text (no file, or an unreadable one) never matches, so save writes.
bool sameWisdom(const std::optional<std::string>& saved, const std::string& wisdom) {
    return saved && sortedLines(*saved) == sortedLines(wisdom);
}

} // namespace

bool DllPlanLibrary::importWisdom(const std::string& text) {
    return dll_.ImportFFTWisdom_S(text.c_str()) == 1;
}

std::optional<std::string> DllPlanLibrary::exportWisdom() {
    // A first call with no buffer asks only for the length; a negative length means the library
    // has no wisdom to give.
    const int32_t length = dll_.ExportFFTWisdom_S(nullptr, 0);
    if (length < 0) return std::nullopt;
    // One byte more than the length, room for the terminator the library writes, dropped again by
    // the resize below.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    // Nothing is planned in between, so the length holds.
    if (dll_.ExportFFTWisdom_S(text.data(), length + 1) != length) return std::nullopt;
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::vector<int32_t> DllPlanLibrary::plannedSizes() {
    // Room for 32 sizes. The count is clamped to 0..32, so a negative count gives an empty list
    // and a larger one keeps the 32 filled.
    std::vector<int32_t> sizes(32);
    const int32_t count = dll_.PlannedRealFFTSizes_S(sizes.data(), static_cast<int32_t>(sizes.size()));
    sizes.resize(static_cast<std::size_t>(std::clamp<int32_t>(count, 0, static_cast<int32_t>(sizes.size()))));
    return sizes;
}

bool DllPlanLibrary::measure(int32_t points) {
    return dll_.MeasureRealFFT_S(points) == 1;
}

std::string FFTWisdom::defaultFile() {
    std::string root;
    // An XDG_CACHE_HOME set to the empty string counts as unset. For example, with it unset and
    // HOME "/home/u", the file is "/home/u/.cache/" + kProductName + "/fftwf-wisdom".
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && *xdg != '\0')
        root = xdg;
    else if (const char* home = std::getenv("HOME"))
        root = std::string(home) + "/.cache";
    else
        root = "./.cache";
    return root + "/" + runtime::kProductName + "/fftwf-wisdom";
}

bool FFTWisdom::load() {
    const auto text = profile::readWholeFile(file_, kLargestWisdom);
    if (!text) return false;
    // A refused text is logged, and the plans are measured again.
    if (library_.importWisdom(*text)) return true;
    runtime::AddLog("FFTW wisdom refused: " + file_);
    return false;
}

int32_t FFTWisdom::measure() {
    return measure(library_.plannedSizes());
}

int32_t FFTWisdom::measure(const std::vector<int32_t>& sizes) {
    // A size that fails is skipped and the rest are still measured; only successes are counted.
    int32_t measured = 0;
    for (const int32_t points : sizes)
        if (library_.measure(points)) ++measured;
    return measured;
}

FFTWisdom::SaveStatus FFTWisdom::save() {
    const std::optional<std::string> wisdom = library_.exportWisdom();
    if (!wisdom) return SaveStatus::NotSaved;
    // The same entries in another order count as unchanged, and the file is not rewritten.
    if (sameWisdom(profile::readWholeFile(file_, kLargestWisdom), *wisdom)) return SaveStatus::Unchanged;
    // A bare file name has no parent folder, so nothing is made and the file is replaced where it
    // lies; a folder that cannot be made counts as an I/O error.
    const std::string folder = std::filesystem::path(file_).parent_path().string();
    const profile::FileStatus status = folder.empty() || profile::makeFolders(folder)
                                           ? profile::replaceFileAtomically(file_, *wisdom)
                                           : profile::FileStatus::IoError;
    if (status == profile::FileStatus::Ok) return SaveStatus::Written;
    runtime::AddLog("FFTW wisdom not saved: " + file_ + ": " + profile::describe(status));
    return SaveStatus::NotSaved;
}

} // namespace Nerix
