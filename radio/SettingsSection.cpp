// One object's keys in the settings store, tolerant of damaged values.
#include "radio/SettingsSection.h"

#include <cmath>
#include <limits>

#include "platform/runtime/Convert.h"
#include "platform/runtime/Hooks.h"

SettingsSection::SettingsSection(profile::SettingsStore& store, std::string section, std::string owner)
    : store_(store), section_(std::move(section)), owner_(std::move(owner)) {}

// Returns the stored text when the key exists and current otherwise, with found telling the two
// apart; the typed readers pass an empty current and test found themselves, while readText relies
// on the fallback.
std::string SettingsSection::raw(std::string_view key, std::string_view current, bool& found) const {
    // A default no stored text can equal tells a missing key from a stored one.
    static constexpr std::string_view kMissing{"\x01missing\x01"};
    std::string text = store_.GetSetting(runtime::kProductName, section_, key, kMissing);
    found = text != kMissing;
    return found ? text : std::string(current);
}

// Hands the store the text of the value kept (usedText), then writes one trace line naming the
// owner, the key and the refused text.
void SettingsSection::rejected(std::string_view key, std::string_view text, std::string_view usedText) const {
    store_.noteUnconverted(runtime::kProductName, section_, key, usedText);
    runtime::AddLog(owner_ + ".RestoreSettings : \"" + std::string(key) + "\"=\"" + std::string(text) +
                    "\" is not valid, value kept");
}

int32_t SettingsSection::readInt32(std::string_view key, int32_t current) const {
    bool found = false;
    // The empty current is never returned here, since a missing key returns before the text is
    // used.
    const std::string text = raw(key, {}, found);
    if (!found) return current;
    const auto value = runtime::parseLong(text);
    if (!value) {
        // The kept value goes to rejected in the same text form that writeInt would store.
        rejected(key, text, runtime::CStr(int64_t{current}));
        return current;
    }
    return *value;
}

double SettingsSection::readDouble(std::string_view key, double current) const {
    bool found = false;
    const std::string text = raw(key, {}, found);
    if (!found) return current;
    const auto value = runtime::parseDouble(text);
    if (!value) {
        rejected(key, text, runtime::CStr(current));
        return current;
    }
    return *value;
}

float SettingsSection::readSingle(std::string_view key, float current) const {
    bool found = false;
    const std::string text = raw(key, {}, found);
    if (!found) return current;
    const auto value = runtime::parseDouble(text);
    // Text that parses but lies beyond the float range, such as "1e39", is refused like unparsable
    // text instead of becoming infinity.
    if (!value || std::fabs(*value) > std::numeric_limits<float>::max()) {
        rejected(key, text, runtime::singleText(current));
        return current;
    }
    // A value within range may still lose digits when narrowed to float.
    return static_cast<float>(*value);
}

bool SettingsSection::readBool(std::string_view key, bool current) const {
    bool found = false;
    const std::string text = raw(key, {}, found);
    if (!found) return current;
    const auto value = runtime::parseBoolean(text);
    if (!value) {
        // These are the same two texts that writeBool stores.
        rejected(key, text, current ? "True" : "False");
        return current;
    }
    return *value;
}

// Any stored text is accepted as it stands, so this reader never calls rejected.
std::string SettingsSection::readText(std::string_view key, std::string_view current) const {
    bool found = false;
    return raw(key, current, found);
}

void SettingsSection::writeText(std::string_view key, std::string_view value) {
    store_.SaveSetting(runtime::kProductName, section_, key, value);
}

void SettingsSection::writeInt(std::string_view key, int64_t value) {
    writeText(key, runtime::CStr(value));
}

void SettingsSection::writeDouble(std::string_view key, double value) {
    writeText(key, runtime::CStr(value));
}

// Uses the same text form that readSingle reports for a kept value.
void SettingsSection::writeSingle(std::string_view key, float value) {
    writeText(key, runtime::singleText(value));
}

void SettingsSection::writeBool(std::string_view key, bool value) {
    writeText(key, value ? "True" : "False");
}

void SettingsSection::commit() {
    // A failed commit is only traced: the caller gets no error and continues.
    if (!store_.commit()) runtime::AddLog(owner_ + ".SaveSettings : the settings could not be written");
}
