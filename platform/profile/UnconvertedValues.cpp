// The stored texts a save leaves as they stand.
#include "platform/profile/UnconvertedValues.h"

#include "platform/runtime/Text.h"

namespace profile {

std::string UnconvertedValues::address(std::string_view section, std::string_view key) {
    // No section or key name holds a line break: the layer refuses to write one.
    std::string text;
    runtime::appendFolded(section, text);
    text += '\n';
    runtime::appendFolded(key, text);
    return text;
}

void UnconvertedValues::note(std::string_view section, std::string_view key, std::string_view usedText) {
    used_.insert_or_assign(address(section, key), std::string(usedText));
}

bool UnconvertedValues::keepsStoredText(std::string_view section, std::string_view key,
                                        std::string_view text) {
    if (used_.empty()) return false; // the common case: every stored text converted
    const auto it = used_.find(address(section, key));
    if (it == used_.end()) return false;
    if (it->second == text) return true;
    used_.erase(it);
    return false;
}

} // namespace profile
