// Stored values the program could not convert, so that a save of the value the run used instead leaves
// the user's text as it stands.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace profile {

// Keys by section and name, matched without regard to letter case. A run that cannot convert a stored
// text goes on with another value (a default, the value in force); saved back, that value would replace
// what the user wrote for as long as the program runs on it. A save of another value is the program's
// change and replaces the text as any save does.
class UnconvertedValues {
public:
    // The key's stored text did not convert; the run uses the value whose text is usedText.
    void note(std::string_view section, std::string_view key, std::string_view usedText);
    // Whether a save of the text to the key is to leave the stored text: the text is the one the run
    // used in its place. A save of any other text ends the keeping, so the key is written from then on.
    bool keepsStoredText(std::string_view section, std::string_view key, std::string_view text);
    bool empty() const noexcept { return used_.empty(); }

private:
    static std::string address(std::string_view section, std::string_view key);

    std::map<std::string, std::string, std::less<>> used_; // folded "section\nkey": the text used
};

} // namespace profile
