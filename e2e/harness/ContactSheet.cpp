// The contact sheet drawn with Qt, offscreen: the run's pictures in rows at their size, each named beneath.
#include "e2e/harness/ContactSheet.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

namespace {

// Wide enough for two main windows side by side.
constexpr int kSheetWidth = 1720;
constexpr int kGap = 12;
const QColor kGround(0x30, 0x30, 0x30);
const QColor kNameColour(0xF0, 0xF0, 0xF0);
constexpr int kNamePixels = 14;

// Text needs the toolkit's fonts, which come with an application object; a test process that has none
// gets one that draws offscreen, whatever display the tests run the program on.
void ensureFonts() {
    if (QGuiApplication::instance()) return;
    static int argc = 3;
    static char name[] = "e2e", option[] = "-platform", platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    static const auto app = std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

bool saveContactSheet(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".png" && entry.path().filename() != kContactSheet)
            files.push_back(entry.path());
    std::ranges::sort(files);

    ensureFonts();
    QFont font;
    font.setPixelSize(kNamePixels);
    const QFontMetrics metrics(font);
    const int nameHeight = metrics.height() + kGap / 2;

    // Each picture's place: left to right, a new row when the next would pass the sheet's width; its name
    // under it.
    struct Placed {
        QImage image;
        QPoint at;
        QString name;
    };
    std::vector<Placed> placed;
    int x = kGap, y = kGap, rowHeight = 0, width = 0;
    for (const auto& file : files) {
        QImage image(QString::fromStdString(file.string()));
        if (image.isNull()) return false;
        if (x > kGap && x + image.width() + kGap > kSheetWidth) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        placed.push_back({image, QPoint(x, y), QString::fromStdString(file.stem().string())});
        x += image.width() + kGap;
        width = std::max(width, x);
        rowHeight = std::max(rowHeight, image.height() + nameHeight);
    }
    QImage sheet(std::max(width, kGap), y + rowHeight + kGap, QImage::Format_RGB32);
    sheet.fill(kGround);
    {
        QPainter painter(&sheet);
        painter.setFont(font);
        painter.setPen(kNameColour);
        for (const Placed& p : placed) {
            painter.drawImage(p.at, p.image);
            const QRect under(p.at.x(), p.at.y() + p.image.height() + kGap / 4, p.image.width(),
                              metrics.height());
            painter.drawText(under, Qt::AlignLeft | Qt::AlignTop,
                             metrics.elidedText(p.name, Qt::ElideMiddle, p.image.width()));
        }
    }
    return sheet.save(QString::fromStdString((folder / kContactSheet).string()), "PNG");
}

} // namespace e2e
