// The picture surface: user scale with y running upward, the current point, and the raster modes checked
// pixel by pixel against each mode's bitwise formula.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "platform/runtime/RuntimeError.h"
#include "platform/ui/PictureSurface.h"
#include "platform/ui/Twips.h"

namespace {

uint32_t rgb(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

TEST(PictureSurface, UpwardScaleAndCurrentPoint) {
    ui::PictureSurface pic(100, 50);
    pic.Scale(0, 5, 1000, -5); // x 0..1000, y 5 at the top down to 0
    pic.setBackColor(0x000000);
    pic.Cls();
    EXPECT_EQ(pic.CurrentY(), 5);
    pic.setForeColor(0x0000FF);  // red
    pic.Line(0, 0.1, 1000, 0.1); // just above the bottom edge
    EXPECT_EQ(rgb(pic.image(), 50, 49), 0xFF0000u);
    EXPECT_EQ(rgb(pic.image(), 50, 0), 0u);
    EXPECT_EQ(pic.CurrentX(), 1000);
    pic.setCurrentX(0);
    pic.setCurrentY(4.9);
    pic.LineTo(1000, 4.9); // near the top
    EXPECT_EQ(rgb(pic.image(), 50, 1), 0xFF0000u);
    EXPECT_THROW(pic.Scale(0, 0, 0, 1), runtime::RuntimeError);
}

TEST(PictureSurface, RasterModesFollowThePlatformFormulas) {
    const uint32_t screen = 0x00336699;
    const uint32_t pen = 0x000F0F0F; // 0x00BBGGRR, grey: the same in either byte order
    const std::function<uint32_t(uint32_t, uint32_t)> formula[17] = {
        nullptr,
        [](uint32_t, uint32_t) { return 0u; },
        [](uint32_t d, uint32_t p) { return ~(d | p); },
        [](uint32_t d, uint32_t p) { return d & ~p; },
        [](uint32_t, uint32_t p) { return ~p; },
        [](uint32_t d, uint32_t p) { return p & ~d; },
        [](uint32_t d, uint32_t) { return ~d; },
        [](uint32_t d, uint32_t p) { return d ^ p; },
        [](uint32_t d, uint32_t p) { return ~(d & p); },
        [](uint32_t d, uint32_t p) { return d & p; },
        [](uint32_t d, uint32_t p) { return ~(d ^ p); },
        [](uint32_t d, uint32_t) { return d; },
        [](uint32_t d, uint32_t p) { return d | ~p; },
        [](uint32_t, uint32_t p) { return p; },
        [](uint32_t d, uint32_t p) { return p | ~d; },
        [](uint32_t d, uint32_t p) { return d | p; },
        [](uint32_t, uint32_t) { return 0xFFFFFFu; },
    };
    for (int16_t mode = 1; mode <= 16; ++mode) {
        ui::PictureSurface pic(20, 20);
        pic.Scale(0, 0, 20, 20);
        pic.setBackColor(static_cast<int32_t>(0x00996633)); // 0x336699 on the screen
        pic.Cls();
        pic.setForeColor(static_cast<int32_t>(pen));
        pic.setDrawMode(mode);
        pic.Line(0, 10, 20, 10);
        EXPECT_EQ(rgb(pic.image(), 5, 10), formula[mode](screen, pen) & 0xFFFFFF) << "mode " << mode;
        EXPECT_EQ(rgb(pic.image(), 5, 2), screen) << "mode " << mode;
    }
}

TEST(PictureSurface, BoxOutlineAndTextMeasures) {
    ui::PictureSurface pic(40, 40);
    pic.Scale(0, 0, 40, 40);
    pic.setBackColor(0);
    pic.Cls();
    pic.setForeColor(0xFFFFFF);
    pic.Box(10, 10, 30, 30);
    EXPECT_EQ(rgb(pic.image(), 10, 20), 0xFFFFFFu);
    EXPECT_EQ(rgb(pic.image(), 20, 20), 0u); // an outline, not a fill
    EXPECT_GT(pic.TextWidth("000"), pic.TextWidth("0"));
    EXPECT_GT(pic.TextHeight("0"), 0);
    pic.Scale(0, 40, 40, -40);
    pic.setCurrentX(0);
    pic.setCurrentY(30);
    pic.Print("-100", true);
    EXPECT_DOUBLE_EQ(pic.CurrentX(), 0);
    EXPECT_LT(pic.CurrentY(), 30); // the next line is lower on the screen, so y decreases
    EXPECT_THROW(pic.setDrawMode(17), runtime::RuntimeError);
}

TEST(PictureSurface, CoordinatesWithoutAPixelRaiseOverflowAndLeaveThePictureAlone) {
    const double inf = std::numeric_limits<double>::infinity();
    const double far = 1e12; // pixels far beyond int
    const std::function<void(ui::PictureSurface&, double)> draws[] = {
        [](ui::PictureSurface& pic, double v) { pic.Line(5, 5, 10, v); },
        [](ui::PictureSurface& pic, double v) { pic.Line(v, 5, 10, 10); },
        [](ui::PictureSurface& pic, double v) { pic.Box(5, 5, v, 10); },
        [](ui::PictureSurface& pic, double v) { pic.PSet(v, 5); },
    };
    for (const double v : {std::nan(""), inf, -inf, far, -far}) {
        for (std::size_t d = 0; d < std::size(draws); ++d) {
            SCOPED_TRACE(testing::Message() << "value " << v << ", draw " << d);
            ui::PictureSurface pic(20, 20);
            pic.Scale(0, 0, 20, 20);
            pic.setBackColor(0);
            pic.Cls();
            pic.setForeColor(0xFFFFFF);
            try {
                draws[d](pic, v);
                ADD_FAILURE() << "no error raised";
            } catch (const runtime::RuntimeError& e) {
                EXPECT_EQ(e.Number(), runtime::err::kOverflow);
            }
            EXPECT_EQ(rgb(pic.image(), 5, 5), 0u);
        }
    }
    // Far outside the picture but within reach, a line is still drawn across it.
    ui::PictureSurface pic(20, 20);
    pic.Scale(0, 0, 20, 20);
    pic.setBackColor(0);
    pic.Cls();
    pic.setForeColor(0xFFFFFF);
    pic.Line(-1e6, 10, 1e6, 10);
    EXPECT_EQ(rgb(pic.image(), 5, 10), 0xFFFFFFu);
}

} // namespace

namespace {

// One frame of everything a picture draws: clear, lines and boxes in several raster modes and widths,
// a point, text.
void drawFrame(ui::PictureSurface& pic) {
    pic.Scale(0, 40, 80, -40);
    pic.setBackColor(0x102030);
    pic.Cls();
    pic.setForeColor(0x00FF00);
    pic.Line(0, 5, 80, 35);
    pic.setDrawMode(ui::rop::kMergeNotPen);
    pic.setForeColor(0xC0C0C0);
    pic.Box(10, 10, 50, 30);
    pic.setDrawMode(ui::rop::kNotXorPen);
    pic.setDrawWidth(5);
    pic.Line(60, 0, 60, 40);
    pic.setDrawWidth(1);
    pic.setDrawMode(ui::rop::kMaskNotPen);
    pic.setCurrentX(2);
    pic.setCurrentY(38);
    pic.Print("-090", true);
    pic.setDrawMode(ui::rop::kCopyPen);
    pic.PSet(70, 20);
    pic.Line(0, 20, 80, 20);
}

} // namespace

TEST(PictureSurface, ThePersistentImageDrawsTheSameWithOnePainterAndShowsItWhenSwitchedOff) {
    ui::PictureSurface each(80, 40), once(80, 40);
    drawFrame(each);
    int flips = 0;
    once.onFlip = [&] { ++flips; };
    once.setAutoRedraw(true);
    EXPECT_TRUE(once.AutoRedraw());
    drawFrame(once);
    EXPECT_EQ(flips, 0);
    once.setAutoRedraw(false);
    EXPECT_EQ(flips, 1);
    EXPECT_FALSE(once.AutoRedraw());
    EXPECT_EQ(once.image(), each.image());
    // Text is copied under any mode; the masked mode would have hidden it. The glyphs are smoothed into
    // the ground (0x102030), so the text shows as pixels near its grey, far above anything masking gives.
    uint32_t lightest = 0;
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 15; ++y) {
            const uint32_t c = rgb(once.image(), x, y);
            lightest = std::max(lightest, std::min({c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF}));
        }
    EXPECT_GE(lightest, 0x80u);
}

TEST(PictureSurface, AResizeWhileThePersistentImageIsOnKeepsDrawingIntoTheNewBuffer) {
    ui::PictureSurface pic(20, 20);
    pic.Scale(0, 0, 100, 100);
    pic.setBackColor(0);
    pic.setAutoRedraw(true);
    pic.Cls();
    pic.resize(20, 20); // the same size keeps the drawing
    pic.setForeColor(0xFFFFFF);
    pic.Line(0, 50, 100, 50);
    EXPECT_EQ(rgb(pic.image(), 5, 10), 0xFFFFFFu);
    pic.resize(40, 40);
    pic.Cls();
    pic.Line(0, 50, 100, 50);
    pic.setAutoRedraw(false);
    EXPECT_EQ(rgb(pic.image(), 30, 20), 0xFFFFFFu);
}

namespace {

// A pen's width in pixels and its style (0 solid, 1 dash, 3 dash-dot).
struct Pen {
    int16_t width, style;
};

// A trace of n points wandering over and beyond a 200 x 100 picture, with points that have no pixel.
std::vector<ui::ScalePoint> wanderingTrace(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> x(-20, 220), y(-10, 110);
    std::vector<ui::ScalePoint> points;
    for (int i = 0; i < n; ++i) {
        if (i % 37 == 5) points.push_back({std::numeric_limits<double>::quiet_NaN(), 3});
        if (i % 53 == 7) points.push_back({1e12, 40});
        if (i % 41 == 9)
            points.push_back(points.empty() ? ui::ScalePoint{50, 50} : points.back()); // no length
        points.push_back({x(rng), y(rng)});
    }
    return points;
}

} // namespace

// One call draws the pixels LineTo to each point draws, in every raster mode, width and style: the
// overlaps of a mode that inverts come out alike, and a point without a pixel is left out.
TEST(PictureSurface, APolylineDrawsWhatLineToEachPointDraws) {
    const auto points = wanderingTrace(400, 7);
    for (int16_t mode = ui::rop::kBlack; mode <= ui::rop::kWhite; ++mode) {
        for (const Pen pen : {Pen{1, 0}, Pen{3, 0}, Pen{1, 1}, Pen{1, 3}}) {
            for (const bool persistent : {false, true}) {
                const int16_t width = pen.width;
                SCOPED_TRACE(testing::Message() << "mode " << mode << " width " << width << " style "
                                                << pen.style << " " << persistent);
                ui::PictureSurface one(200, 100), many(200, 100);
                for (ui::PictureSurface* pic : {&one, &many}) {
                    pic->Scale(0, 100, 200, -100);
                    pic->setBackColor(0x204060);
                    pic->Cls();
                    pic->setAutoRedraw(persistent);
                    pic->setForeColor(0x33CC99);
                    pic->setDrawMode(mode);
                    pic->setDrawWidth(width);
                    pic->setDrawStyle(pen.style);
                    pic->setCurrentX(10);
                    pic->setCurrentY(10);
                }
                one.PolyLineTo(points);
                for (const ui::ScalePoint& p : points)
                    runtime::resumeNext([&] { many.LineTo(p.x, p.y); });
                one.setAutoRedraw(false);
                many.setAutoRedraw(false);
                EXPECT_TRUE(one.image() == many.image());
                EXPECT_EQ(one.CurrentX(), many.CurrentX());
                EXPECT_EQ(one.CurrentY(), many.CurrentY());
            }
        }
    }
    // From a current point without a pixel nothing is drawn and the point stays.
    ui::PictureSurface pic(20, 20);
    pic.Scale(0, 0, 20, 20);
    pic.setBackColor(0);
    pic.Cls();
    const QImage before = pic.image();
    pic.setCurrentY(std::numeric_limits<double>::infinity());
    const ui::ScalePoint two[] = {{1, 1}, {15, 15}};
    pic.PolyLineTo(two);
    EXPECT_TRUE(pic.image() == before);
    EXPECT_TRUE(std::isinf(pic.CurrentY()));
}

// A kept image comes back over whatever was drawn since, only under its key and at its size.
TEST(PictureSurface, AKeptImageComesBackOnlyUnderItsKeyAndSize) {
    ui::PictureSurface pic(40, 30);
    pic.Scale(0, 0, 40, 30);
    pic.setBackColor(0x000000);
    pic.Cls();
    pic.setForeColor(0x00FF00);
    pic.Line(0, 10, 40, 10);
    pic.KeepImage(42);
    const QImage kept = pic.image();
    for (const bool persistent : {false, true}) {
        pic.setAutoRedraw(persistent);
        pic.setForeColor(0x0000FF);
        pic.setDrawMode(ui::rop::kXorPen);
        pic.Line(0, 20, 40, 20);
        pic.setCurrentX(7);
        EXPECT_FALSE(pic.RestoreImage(41));
        EXPECT_FALSE(pic.image() == kept);
        EXPECT_TRUE(pic.RestoreImage(42));
        pic.setAutoRedraw(false);
        EXPECT_TRUE(pic.image() == kept) << persistent;
        EXPECT_EQ(pic.CurrentX(), 7); // the current point and the pen stay
        EXPECT_EQ(pic.DrawMode(), ui::rop::kXorPen);
    }
    pic.resize(41, 30);
    EXPECT_FALSE(pic.RestoreImage(42));
}

namespace {

// The raster operation of each drawing mode, as Qt names it.
QPainter::CompositionMode compositionFor(int16_t mode) {
    static constexpr QPainter::CompositionMode kModes[] = {
        QPainter::RasterOp_ClearDestination,        QPainter::RasterOp_NotSourceAndNotDestination,
        QPainter::RasterOp_NotSourceAndDestination, QPainter::RasterOp_NotSource,
        QPainter::RasterOp_SourceAndNotDestination, QPainter::RasterOp_NotDestination,
        QPainter::RasterOp_SourceXorDestination,    QPainter::RasterOp_NotSourceOrNotDestination,
        QPainter::RasterOp_SourceAndDestination,    QPainter::RasterOp_NotSourceXorDestination,
        QPainter::CompositionMode_Destination,      QPainter::RasterOp_NotSourceOrDestination,
        QPainter::CompositionMode_Source,           QPainter::RasterOp_SourceOrNotDestination,
        QPainter::RasterOp_SourceOrDestination,     QPainter::RasterOp_SetDestination};
    return kModes[mode - 1];
}

// A surface and the raster engine's own painter on an image alike, in one raster mode and pen: whatever
// both are given to draw, the pictures must come out the same.
struct AgainstTheEngine {
    ui::PictureSurface pic;
    QImage expected;
    QPainter engine;

    AgainstTheEngine(int width, int height, int16_t mode, Pen look)
        : pic(width, height), expected(width, height, QImage::Format_RGB32) {
        pic.Scale(0, 0, width, height);
        pic.setBackColor(0x5A3C1E);
        pic.Cls();
        pic.setForeColor(0x33CC99);
        pic.setDrawMode(mode);
        pic.setDrawWidth(look.width);
        pic.setDrawStyle(look.style);
        expected.fill(ui::toQColor(0x5A3C1E));
        engine.begin(&expected);
        QPen pen(ui::toQColor(0x33CC99));
        pen.setWidth(look.width);
        pen.setStyle(look.style == 0 ? Qt::SolidLine : look.style == 1 ? Qt::DashLine : Qt::DashDotLine);
        pen.setCapStyle(Qt::FlatCap);
        engine.setPen(pen);
        engine.setBrush(Qt::NoBrush);
        engine.setCompositionMode(compositionFor(mode));
    }
    bool alike() {
        engine.end();
        return pic.image() == expected;
    }
};

} // namespace

// A box sets the pixels the raster engine's own rectangle sets, in every raster mode, width and style,
// whatever its size (none, one pixel, reversed, large) and wherever it lies, in or partly out of the picture.
TEST(PictureSurface, ABoxSetsThePixelsOfTheEnginesRectangle) {
    struct Corners {
        int x1, y1, x2, y2;
    };
    // Tall ones too: the engine fills many rows at once on threads.
    std::vector<Corners> boxes{{10, 10, 30, 25}, {-10, -5, 20, 45}, {35, 2, 60, 12},  {0, 0, 40, 40},
                               {3, 2, 20, 150},  {0, 0, 0, 160},    {5, -10, 6, 170}, {9, 20, 9, 140}};
    for (const int x : {5, 0, 39})
        for (const int y : {6, 39})
            for (int w = -3; w <= 3; ++w)
                for (int h = -3; h <= 3; ++h)
                    boxes.push_back({x, y, x + w, y + h});
    for (int16_t mode = ui::rop::kBlack; mode <= ui::rop::kWhite; ++mode) {
        for (const Pen look : {Pen{1, 0}, Pen{3, 0}, Pen{1, 1}, Pen{1, 3}})
            for (const Corners& c : boxes) {
                SCOPED_TRACE(testing::Message()
                             << "mode " << mode << " width " << look.width << " style " << look.style
                             << " box " << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
                AgainstTheEngine t(40, 160, mode, look);
                // Over a line, and twice, so a pixel set twice shows in the modes that invert.
                t.pic.Line(0, 0, 40, 40);
                t.engine.drawLine(QPoint(0, 0), QPoint(40, 40));
                for (const int shift : {0, 1}) {
                    const QPoint a(c.x1 + shift, c.y1 + 2 * shift), b(c.x2 + shift, c.y2 + 2 * shift);
                    t.pic.Box(a.x(), a.y(), b.x(), b.y());
                    t.engine.drawRect(QRect(a, b).normalized().adjusted(0, 0, -1, -1));
                }
                EXPECT_TRUE(t.alike());
            }
    }
}

// A line sets the pixels of the raster engine's own line, in every raster mode, width and style, however
// long, steep or far out of the picture it runs.
TEST(PictureSurface, ALineSetsThePixelsOfTheEnginesLine) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> x(-40, 240), y(-60, 220);
    std::vector<QLine> lines{{5, 0, 5, 159}, {0, 159, 199, 0}, {-30, -50, 230, 210}, {7, 3, 9, 150}};
    for (int i = 0; i < 40; ++i)
        lines.emplace_back(x(rng), y(rng), x(rng), y(rng));
    for (int16_t mode = ui::rop::kBlack; mode <= ui::rop::kWhite; ++mode) {
        for (const Pen look : {Pen{1, 0}, Pen{3, 0}, Pen{1, 1}}) {
            SCOPED_TRACE(testing::Message()
                         << "mode " << mode << " width " << look.width << " style " << look.style);
            AgainstTheEngine t(200, 160, mode, look);
            for (const QLine& l : lines) {
                t.pic.Line(l.x1(), l.y1(), l.x2(), l.y2());
                t.engine.drawLine(l);
            }
            EXPECT_TRUE(t.alike());
        }
    }
}

// A line one pixel wide in a solid pen is written without the engine: it must still set the engine's
// pixels, for short trace segments, long lines, lines the picture cuts at any edge, and lines whose ends
// lie far away, on pictures of the display's shape and of odd ones. The inverting mode shows a pixel set
// twice, or set by one and missed by the other.
TEST(PictureSurface, AThinLineSetsTheEnginesPixelsWhereverItRuns) {
    struct Size {
        int width, height;
    };
    std::mt19937 rng(23);
    const auto any = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(rng); };
    for (const Size size : {Size{200, 160}, Size{823, 178}, Size{1, 1}, Size{7, 300}}) {
        const int w = size.width, h = size.height;
        for (int batch = 0; batch < 12; ++batch) {
            SCOPED_TRACE(testing::Message() << w << " x " << h << " batch " << batch);
            AgainstTheEngine t(w, h, ui::rop::kXorPen, Pen{1, 0});
            for (int i = 0; i < 100; ++i) {
                QPoint a(any(-w / 4, w + w / 4), any(-h / 4, h + h / 4));
                QPoint b;
                switch (i % 5) {
                case 0: // a trace's segment: a step across, any height
                    b = a + QPoint(any(-3, 3), any(-h, h));
                    break;
                case 1: // across the picture and beyond it
                    b = QPoint(any(-2 * w, 3 * w), any(-2 * h, 3 * h));
                    break;
                case 2: // far away, within what a pixel may be
                    b = QPoint(any(-100000000, 100000000), any(-100000000, 100000000));
                    break;
                case 3: // level, upright or at 45 degrees
                    b = a + (i % 3 == 0   ? QPoint(any(-w, w), 0)
                             : i % 3 == 1 ? QPoint(0, any(-h, h))
                                          : QPoint(1, 1) * any(-h, h));
                    break;
                default: // just beside an edge
                    a = QPoint(any(-2, 1) + (i % 2) * (w - 1), any(0, h - 1));
                    b = QPoint(any(-2, w + 2), any(-2, 1) + (i % 3) * (h - 1) / 2);
                    break;
                }
                if (a == b) continue; // the engine's point; the picture's line of no length sets nothing
                t.pic.Line(a.x(), a.y(), b.x(), b.y());
                t.engine.drawLine(a, b);
            }
            EXPECT_TRUE(t.alike());
        }
    }
}

// Putting a kept image back copies only what was drawn on since: whatever was drawn, in whatever pen,
// mode or way, the whole kept image must come back.
TEST(PictureSurface, AKeptImageComesBackWhateverWasDrawnOverIt) {
    const struct {
        const char* what;
        std::function<void(ui::PictureSurface&)> draw;
    } draws[] = {
        {"a thin line", [](ui::PictureSurface& p) { p.Line(3, 5, 190, 90); }},
        {"a wide line",
         [](ui::PictureSurface& p) {
             p.setDrawWidth(9);
             p.Line(35, 2, 36, 95); // its width across a tile's edge
         }},
        {"a dashed line",
         [](ui::PictureSurface& p) {
             p.setDrawStyle(1);
             p.Line(0, 50, 199, 52);
         }},
        {"a trace", [](ui::PictureSurface& p) { p.PolyLineTo(wanderingTrace(300, 3)); }},
        {"a wide trace",
         [](ui::PictureSurface& p) {
             p.setDrawWidth(4);
             p.PolyLineTo(wanderingTrace(60, 4));
         }},
        {"a box", [](ui::PictureSurface& p) { p.Box(20, 10, 120, 80); }},
        {"a wide box",
         [](ui::PictureSurface& p) {
             p.setDrawWidth(7);
             p.Box(150, 5, 195, 95);
         }},
        {"a point", [](ui::PictureSurface& p) { p.PSet(77, 33); }},
        {"text",
         [](ui::PictureSurface& p) {
             p.Font().setPointSizeF(14);
             p.setCurrentX(120);
             p.setCurrentY(40);
             p.Print("-100 Wg", false);
         }},
        {"a clear",
         [](ui::PictureSurface& p) {
             p.setBackColor(0x0000FF);
             p.Cls();
         }},
    };
    for (const auto& d : draws) {
        for (const bool persistent : {false, true}) {
            SCOPED_TRACE(testing::Message() << d.what << (persistent ? ", persistent" : ""));
            ui::PictureSurface pic(200, 100);
            pic.Scale(0, 0, 200, 100);
            pic.setBackColor(0x102030);
            pic.Cls();
            pic.setForeColor(0x00FF00);
            for (int x = 0; x < 200; x += 17)
                pic.Line(x, 0, x, 100);
            pic.KeepImage(7);
            const QImage kept = pic.image().copy();
            for (int frame = 0; frame < 2; ++frame) {
                pic.setAutoRedraw(persistent);
                pic.setForeColor(0xC0C0C0);
                pic.setDrawMode(frame == 0 ? ui::rop::kCopyPen : ui::rop::kNotXorPen);
                d.draw(pic);
                EXPECT_FALSE(pic.image() == kept);
                ASSERT_TRUE(pic.RestoreImage(7));
                pic.setAutoRedraw(false);
                EXPECT_TRUE(pic.image() == kept) << "frame " << frame;
                pic.setDrawWidth(1);
                pic.setDrawStyle(0);
            }
        }
    }
}
