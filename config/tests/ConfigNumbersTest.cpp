// The dialog's two number readings: the lenient one never fails and reads the frequencies as the dialog
// shows them; the strict one takes the whole text in the user's format or nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "config/ConfigNumbers.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/testing/ErrorNumber.h"

namespace {

// The first separator is the decimal mark and the second the grouping mark: with kGerman,
// "0,000005000" reads as 5e-6.
const NumberFormat::Separators kEnglish{".", ","};
const NumberFormat::Separators kGerman{",", "."};

using runtime::testing::errorOf;

} // namespace

// Blanks, tabs and newlines are dropped wherever they stand, then the longest leading number is
// taken: "12abc" gives 12, "1,5" gives 1 because a comma is no decimal mark here, and text with no
// number gives 0. "&H" and "&O" in either case read hexadecimal and octal. Eight hex digits wrap
// to a signed 32-bit value, so "&HFFFFFFFF" is -1, while nine digits give 0.
TEST(ConfigNumbers, LenientReadsTheLeadingNumberWithBlanksAnywhereAndNeverFails) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"0 455 000", 455000},
        {" 12\t000\n", 12000},
        {"- 5", -5},
        {"-5", -5},
        {"+7", 7},
        {"", 0},
        {"abc", 0},
        {"12abc", 12},
        {"1.5", 1.5},
        {".5", 0.5},
        {"1,5", 1},
        {"1e3", 1000},
        {"2.5e", 2.5},
        {"&HFF", 255},
        {"&hff", 255},
        {"&O17", 15},
        {"&H1G", 1},
        {"&H", 0},
        {"&HFFFFFFFF", -1},
        {"&H123456789", 0},
        {"125 000 000", 125000000},
    };
    // The text is printed in quotes on a failure so that any blanks in it can be seen.
    for (const auto& c : cases)
        EXPECT_EQ(config::lenientNumber(c.text), c.value) << '"' << c.text << '"';
    // A number past the range of a double reads as a signed infinity instead of failing.
    EXPECT_EQ(config::lenientNumber("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(config::lenientNumber("-1e999"), -std::numeric_limits<double>::infinity());
}

// Only blanks around the number are allowed. Anything left over raises Type mismatch instead of
// giving a partial value: a grouping mark, empty text, nine hex digits, or a value past the double
// range.
TEST(ConfigNumbers, StrictTakesTheWholeTextInTheUsersFormatOrRefusesIt) {
    const struct {
        const char* text;
        const NumberFormat::Separators* separators;
        double value; // NaN: refused with Type mismatch
    } cases[] = {
        {"0.000005000", &kEnglish, 5e-6},
        {"0,000005000", &kGerman, 5e-6},
        // A grouping mark is never read as one: 5 seconds instead of 5 microseconds would stall the lines.
        {"0.000005", &kGerman, NAN},
        {"1,000", &kEnglish, NAN},
        {" 12 ", &kEnglish, 12},
        {"-2.5", &kEnglish, -2.5},
        {"1e-3", &kEnglish, 0.001},
        {"&H378", &kEnglish, 888},
        {"&HFFFFFFFF", &kEnglish, -1},
        {"&H123456789", &kEnglish, NAN},
        {"&H37G", &kEnglish, NAN},
        {"", &kEnglish, NAN},
        {"abc", &kEnglish, NAN},
        {"12abc", &kEnglish, NAN},
        {"0 455 000", &kEnglish, NAN},
        {"1e999", &kEnglish, NAN},
    };
    for (const auto& c : cases) {
        // NaN equals nothing, so isnan picks out the cases whose call must raise the error.
        if (std::isnan(c.value))
            EXPECT_EQ(errorOf([&] { config::strictNumber(c.text, *c.separators); }),
                      runtime::err::kTypeMismatch)
                << '"' << c.text << '"';
        else
            EXPECT_EQ(config::strictNumber(c.text, *c.separators), c.value) << '"' << c.text << '"';
    }
}

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. 2147483648 is one
// past the largest int32 and raises Overflow, not Type mismatch. When the third argument is true,
// the blank-grouped digits of the frequency texts are accepted.
TEST(ConfigNumbers, StrictLongRoundsHalfToEvenAndReadsTheDialogsDigitGroupsWhenAsked) {
    EXPECT_EQ(config::strictLong("2.5", kEnglish), 2);
    EXPECT_EQ(config::strictLong("3.5", kEnglish), 4);
    EXPECT_EQ(config::strictLong("-2.5", kEnglish), -2);
    EXPECT_EQ(errorOf([] { config::strictLong("2147483648", kEnglish); }), runtime::err::kOverflow);
    EXPECT_EQ(config::strictLong("0 455 000", kEnglish, true), 455000);
    EXPECT_EQ(config::strictLong("14 318 180", kEnglish, true), 14318180);
    // Only single blanks between digits are the dialog's grouping.
    EXPECT_EQ(errorOf([] { config::strictLong("455  000", kEnglish, true); }), runtime::err::kTypeMismatch);
    // Without that argument, the same grouped text is refused.
    EXPECT_EQ(errorOf([] { config::strictLong("0 455 000", kEnglish); }), runtime::err::kTypeMismatch);
}
