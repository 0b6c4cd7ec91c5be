// The settings store over one INI document per application and the atomic file replacement.
#include "platform/profile/FileSettingsStore.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/profile/AtomicFile.h"
#include "platform/profile/IniFile.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/runtime/Hooks.h"
#include "platform/runtime/Text.h"

namespace profile {

namespace {

bool usableAppName(std::string_view name) {
    using namespace std::string_view_literals;
    return !runtime::trimSpaces(name).empty() && name != "." && name != ".." &&
           name.find_first_of("/\0\r\n"sv) == std::string_view::npos;
}

// A relative link's folder as the system finds it, its ".." taken through the folders that exist.
std::string missingFolderName(const std::filesystem::path& folder) {
    std::error_code ec;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(folder, ec);
    return (ec ? folder : resolved).string();
}

} // namespace

FileSettingsStore::FileSettingsStore(std::string configRoot)
    : root_(configRoot.empty() ? defaultConfigRoot() : std::move(configRoot)) {}

FileSettingsStore::~FileSettingsStore() {
    commit();
}

std::string FileSettingsStore::defaultConfigRoot() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0') return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : ".") + "/.config";
}

std::string FileSettingsStore::fileFor(std::string_view appName) const {
    const std::string app(appName);
    return root_ + "/" + app + "/" + app + ".ini";
}

FileSettingsStore::AppFile* FileSettingsStore::open(std::string_view appName) const {
    if (!usableAppName(appName)) return nullptr;
    std::string folded;
    runtime::appendFolded(appName, folded);
    auto it = apps_.find(folded);
    if (it == apps_.end()) {
        AppFile app;
        app.path = fileFor(appName);
        if (auto bytes = readIniBytes(app.path, &app.readStatus)) {
            app.doc = IniDocument::fromBytes(*bytes);
            app.known = std::move(bytes);
        }
        // A file refused or unreadable keeps what it holds: the settings run on defaults, unsaved.
        app.unreadable = app.readStatus != FileStatus::Ok && app.readStatus != FileStatus::Missing;
        it = apps_.emplace(folded, std::move(app)).first;
    }
    return &it->second;
}

std::string FileSettingsStore::GetSetting(std::string_view appName, std::string_view section,
                                          std::string_view key, std::string_view defaultValue) const {
    const AppFile* app = open(appName);
    if (app == nullptr) return std::string(defaultValue);
    const auto value = app->doc.get(section, key);
    return value ? *value : std::string(defaultValue);
}

void FileSettingsStore::SaveSetting(std::string_view appName, std::string_view section, std::string_view key,
                                    std::string_view value) {
    AppFile* app = open(appName);
    const ProfileStatus status = app == nullptr ? ProfileStatus::IoError : checkEntry(section, key, value);
    if (status != ProfileStatus::Ok) {
        runtime::AddLog("SaveSetting refused for " + std::string(appName) + " [" + std::string(section) +
                        "] " + std::string(key) + ": " +
                        (app == nullptr ? "unusable application name" : describe(status)));
        return;
    }
    if (app->unconverted.keepsStoredText(section, key, value)) return;
    app->doc.set(section, key, value);
    // Kept even when the value is the one read: the file may hold another by the commit.
    app->saved.push_back({std::string(section), std::string(key), std::string(value)});
}

void FileSettingsStore::noteUnconverted(std::string_view appName, std::string_view section,
                                        std::string_view key, std::string_view usedText) {
    AppFile* app = open(appName);
    // A key the file does not hold has no text of the user's to keep.
    if (app != nullptr && app->doc.get(section, key)) app->unconverted.note(section, key, usedText);
}

std::optional<SettingsFileFailure> FileSettingsStore::readRefusal(std::string_view appName) const {
    const AppFile* app = open(appName);
    if (app == nullptr || !app->unreadable) return std::nullopt;
    return SettingsFileFailure{app->path, describe(app->readStatus)};
}

std::optional<std::string> FileSettingsStore::mergeInto(AppFile& app) {
    if (app.unreadable) return "it could not be read at start, so it is left as it is";
    FileStatus status = FileStatus::Ok;
    std::optional<std::string> now = readIniBytes(app.path, &status);
    if (status != FileStatus::Ok && status != FileStatus::Missing)
        return std::string(describe(status)) + ", so it is left as it is";
    // A file no one else changed takes the document as it stands; another's changes take the saves.
    IniDocument merged;
    const bool changed = now != app.known;
    if (changed) {
        if (now) merged = IniDocument::fromBytes(*now);
        for (const Saved& s : app.saved)
            merged.set(s.section, s.key, s.value);
    }
    IniDocument& doc = changed ? merged : app.doc;
    std::string bytes = doc.toBytes();
    // Objects save every key at shutdown, mostly unchanged; each replace costs a flush to the disk.
    if (bytes != now) {
        if (!makeFolders(std::filesystem::path(app.path).parent_path().string()))
            return "its folder cannot be made";
        int error = 0;
        status = writeIniFile(app.path, bytes, &error);
        if (status == FileStatus::ReadOnly) return describe(status);
        if (status == FileStatus::TooLarge) return kTooLargeToSave;
        if (status != FileStatus::Ok) {
            // A link into a folder that is gone: the folder is what the user has to make again.
            const std::filesystem::path linked(linkedFile(app.path));
            std::error_code ec;
            if (linked != app.path && !std::filesystem::is_directory(linked.parent_path(), ec))
                return "it links into the folder " + missingFolderName(linked.parent_path()) +
                       ", which does not exist";
            std::string reason = "it could not be written";
            if (error != 0) reason += ": " + std::system_category().message(error);
            return reason;
        }
    }
    if (changed) app.doc = std::move(merged);
    app.known = std::move(bytes);
    app.saved.clear();
    return std::nullopt;
}

bool FileSettingsStore::commit() {
    if (held_ > 0) return true;
    commitFailure_.reset();
    for (auto& [name, app] : apps_) {
        if (app.saved.empty()) continue;
        const std::optional<std::string> failure = mergeInto(app);
        if (!failure) continue;
        runtime::AddLog("Settings: cannot write " + app.path +
                        (app.unreadable ? ": it could not be read, so it keeps what it holds" : ""));
        if (!commitFailure_) commitFailure_ = SettingsFileFailure{app.path, *failure};
    }
    return !commitFailure_;
}

} // namespace profile
