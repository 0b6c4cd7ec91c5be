// The contact sheet shows every picture of the run with its name under it, so a reader can tell which
// window each one is.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "e2e/harness/ContactSheet.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct Shot {
    std::string name;
    int width, height;
    QColor colour;
};

// Pixels of the sheet inside the rectangle that are near white, as the names are written.
int lightPixels(const QImage& sheet, int x0, int y0, int width, int height) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y0 + height, sheet.height()); ++y)
        for (int x = std::max(x0, 0); x < std::min(x0 + width, sheet.width()); ++x)
            n += QColor(sheet.pixel(x, y)).lightness() > 200 ? 1 : 0;
    return n;
}

TEST(ContactSheet, EveryPictureStandsOnTheSheetWithItsNameUnderIt) {
    const fs::path folder = fs::temp_directory_path() / ("contact-sheet-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // Dark pictures, so only a name can be light; a long name and a short one.
    const Shot shots[] = {{"a", 200, 100, QColor(0x10, 0x40, 0x10)},
                          {"main-window-after-the-restart", 320, 80, QColor(0x10, 0x10, 0x50)}};
    for (const Shot& s : shots) {
        QImage image(s.width, s.height, QImage::Format_RGB32);
        image.fill(s.colour);
        ASSERT_TRUE(image.save(QString::fromStdString((folder / (s.name + ".png")).string()), "PNG"));
    }
    ASSERT_TRUE(saveContactSheet(folder));
    const QImage sheet(QString::fromStdString((folder / kContactSheet).string()));
    fs::remove_all(folder);
    ASSERT_FALSE(sheet.isNull());

    // Both on one row in the order of their names, each found by its colour; under each, its name.
    int previousRight = 0;
    std::vector<int> named;
    for (const Shot& s : shots) {
        int left = -1, top = -1;
        for (int y = 0; y < sheet.height() && left < 0; ++y)
            for (int x = previousRight; x < sheet.width() && left < 0; ++x)
                if (QColor(sheet.pixel(x, y)) == s.colour) left = x, top = y;
        ASSERT_GE(left, 0) << s.name << " is not on the sheet";
        previousRight = left + s.width;
        EXPECT_EQ(lightPixels(sheet, left, top, s.width, s.height), 0) << s.name << " was written over";
        named.push_back(lightPixels(sheet, left, top + s.height, s.width, 24));
        EXPECT_GE(named.back(), 8) << "no name under " << s.name;
        EXPECT_LE(named.back(), s.width * 24 / 2) << "the name under " << s.name << " is not text";
    }
    // Each name is its own picture's: the long one takes several times the ink of the one letter.
    ASSERT_EQ(named.size(), 2u);
    EXPECT_GT(named[1], 5 * named[0]);
}

} // namespace
} // namespace e2e
