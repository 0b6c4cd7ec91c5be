// Characters, not bytes: lengths, decoding of stray 8-bit bytes, case folding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/Text.h"

using namespace runtime;

TEST(Text, CountsCharactersNotBytes) {
    EXPECT_EQ(charLength(""), 0u);
    EXPECT_EQ(charLength("abc"), 3u);
    EXPECT_EQ(charLength("Zürich"), 6u);
    EXPECT_EQ(charLength("\xE2\x82\xAC"), 1u); // euro sign
    EXPECT_EQ(charLength("a\xFC"
                         "b"),
              3u);                         // a stray Latin-1 byte is one character
    EXPECT_EQ(charLength("\xE2\x82"), 2u); // a cut sequence is its bytes
}

TEST(Text, StrayBytesDecodeAsLatin1AndRoundTripAsUtf8) {
    EXPECT_EQ(toU32("a\xFC"), (std::u32string{U'a', U'\u00FC'}));
    EXPECT_EQ(toUtf8(toU32("a\xFC")), "a\xC3\xBC");
    const std::string mixed = "K\xC3\xB6ln \xF0\x9F\x93\xBB";
    EXPECT_EQ(toUtf8(toU32(mixed)), mixed);
    EXPECT_EQ(toU32("\xC0\x80").size(), 2u); // overlong encodings are not accepted
}

TEST(Text, FoldsLetterCaseBeyondAscii) {
    EXPECT_TRUE(equalsNoCase("SaveRecordingsPath", "SaveRecordingspath"));
    EXPECT_TRUE(equalsNoCase("ÄÖÜ", "äöü"));
    EXPECT_TRUE(equalsNoCase("ПРИЁМ", "приём"));
    EXPECT_FALSE(equalsNoCase("a", "b"));
    EXPECT_EQ(foldCase(U'\u00D7'), U'\u00D7'); // the multiplication sign has no case
}

TEST(Text, TrimsSpacesOnly) {
    EXPECT_EQ(trimSpaces("  5 kHz  "), "5 kHz");
    EXPECT_EQ(trimSpaces("\t5\t"), "\t5\t");
    EXPECT_EQ(trimSpaces("   "), "");
}

TEST(Text, FoldsUtf8AsItsCharactersFold) {
    const std::vector<std::string> texts{
        "",
        "SaveRecordingsPath",
        "\xC3\x84\xC3\x96\xC3\x9C",                 // ÄÖÜ
        "\xD0\x9F\xD0\xA0\xD0\x98\xD0\x81\xD0\x9C", // ПРИЁМ
        "\xC5\xB8",                                 // Ÿ folds to ÿ
        "\xCE\xA3\xCE\xA9",                         // ΣΩ
        "a\xFC"
        "B",                                          // a stray Latin-1 byte
        "\xE2\x82",                                   // a cut sequence
        "\xC0\x80",                                   // an overlong
        "K\xC3\xB6ln \xF0\x9F\x93\xBB \xE2\x82\xAC"}; // four-byte and three-byte
    for (const std::string& text : texts) {
        std::string out = "x:";
        appendFolded(text, out);
        EXPECT_EQ(out, "x:" + toUtf8(foldCase(toU32(text)))) << text;
    }
}

// A byte outside ASCII at every place of texts of every length around the eight-byte steps, against a
// byte-by-byte reading.
TEST(Text, FindsABytePastAsciiWhereverItLies) {
    const auto plainAscii = [](std::string_view text) {
        for (const char c : text) {
            if (static_cast<unsigned char>(c) >= 0x80) return false;
        }
        return true;
    };
    for (std::size_t length = 0; length <= 20; ++length) {
        const std::string ascii(length, 'a');
        EXPECT_TRUE(isAscii(ascii));
        EXPECT_TRUE(isValidUtf8(ascii));
        for (std::size_t at = 0; at < length; ++at) {
            std::string stray = ascii;
            stray[at] = '\xE9';
            EXPECT_EQ(isAscii(stray), plainAscii(stray)) << length << " " << at;
            EXPECT_FALSE(isValidUtf8(stray)) << length << " " << at;
            if (at + 1 < length) {
                std::string valid = ascii;
                valid.replace(at, 2, "\xC3\xA9"); // é at every place, across each eight-byte step too
                EXPECT_FALSE(isAscii(valid)) << length << " " << at;
                EXPECT_TRUE(isValidUtf8(valid)) << length << " " << at;
                valid[at + 1] = 'a'; // the sequence cut short
                EXPECT_FALSE(isValidUtf8(valid)) << length << " " << at;
            }
        }
    }
}
