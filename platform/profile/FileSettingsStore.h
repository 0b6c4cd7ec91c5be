// The per-user settings store on disk: one INI file per application, <config>/<app>/<app>.ini, with
// <config> $XDG_CONFIG_HOME or ~/.config. Saves collect in memory; commit() merges them into each file as
// it is at that moment and replaces it atomically, once per save routine rather than once per key.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile/AtomicFile.h"
#include "platform/profile/IniDocument.h"
#include "platform/profile/SettingsStore.h"
#include "platform/profile/UnconvertedValues.h"

namespace profile {

class FileSettingsStore final : public SettingsStore {
public:
    // configRoot empty: the folder named by the environment (defaultConfigRoot()).
    explicit FileSettingsStore(std::string configRoot = {});
    // Commits what is still pending, so the settings saved at exit reach the disk.
    ~FileSettingsStore() override;
    FileSettingsStore(const FileSettingsStore&) = delete;
    FileSettingsStore& operator=(const FileSettingsStore&) = delete;

    std::string GetSetting(std::string_view appName, std::string_view section, std::string_view key,
                           std::string_view defaultValue = {}) const override;
    // A value, key or section that would break the file's lines, or an unusable application name, is
    // refused with a trace line.
    void SaveSetting(std::string_view appName, std::string_view section, std::string_view key,
                     std::string_view value) override;
    // Reads each file saved to since the last commit again and writes the saved keys into it, so that
    // what another program or the user changed meanwhile (other keys, other sections, comments) stays,
    // and every saved key holds the value saved, changed or not. A file the saves leave as it is is not
    // replaced; one refused at this reading, or one the write would make larger than a read takes, is
    // left as it is.
    bool commit() override;
    void noteUnconverted(std::string_view appName, std::string_view section, std::string_view key,
                         std::string_view usedText) override;
    void holdCommits(bool held) override { held_ += held ? 1 : -1; }
    std::optional<SettingsFileFailure> readRefusal(std::string_view appName) const override;
    std::optional<SettingsFileFailure> commitFailure() const override { return commitFailure_; }

    // The file that holds an application's settings.
    std::string fileFor(std::string_view appName) const;
    const std::string& configRoot() const noexcept { return root_; }

    // $XDG_CONFIG_HOME when set and not empty, else $HOME/.config.
    static std::string defaultConfigRoot();

private:
    struct Saved {
        std::string section, key, value;
    };
    struct AppFile {
        std::string path;
        IniDocument doc; // what reads answer: the file as last read or written, and the saves since
        // The file's bytes as last read or written; none while there was no file.
        std::optional<std::string> known;
        FileStatus readStatus = FileStatus::Ok;
        bool unreadable = false;
        // The saves since the last commit that wrote them, in their order; a key saved twice is twice
        // in it, the later value winning. Each save routine commits, so it holds one routine's keys.
        std::vector<Saved> saved;
        UnconvertedValues unconverted;
    };
    AppFile* open(std::string_view appName) const;
    // Merges the saves into the file as it is now; the reason for the user when it could not be written.
    static std::optional<std::string> mergeInto(AppFile& app);

    std::string root_;
    // Read on first use, by folded application name (UTF-8, so in the order of the characters).
    mutable std::map<std::string, AppFile, std::less<>> apps_;
    std::optional<SettingsFileFailure> commitFailure_;
    int held_ = 0; // holds in force
};

} // namespace profile
