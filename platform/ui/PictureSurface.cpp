// The picture surface over a QImage and QPainter's raster operations.
#include "platform/ui/PictureSurface.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/runtime/RuntimeError.h"
#include "platform/ui/Control.h"
#include "platform/ui/Twips.h"

namespace ui {

namespace {

// QPainter's raster operations for the drawing modes 1 to 16 (11, leave the screen alone, draws
// nothing; 13 is a plain copy).
QPainter::CompositionMode compositionOf(int16_t mode) {
    switch (mode) {
    case rop::kBlack:
        return QPainter::RasterOp_ClearDestination;
    case rop::kNotMergePen:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case rop::kMaskNotPen:
        return QPainter::RasterOp_NotSourceAndDestination;
    case rop::kNotCopyPen:
        return QPainter::RasterOp_NotSource;
    case rop::kMaskPenNot:
        return QPainter::RasterOp_SourceAndNotDestination;
    case rop::kInvert:
        return QPainter::RasterOp_NotDestination;
    case rop::kXorPen:
        return QPainter::RasterOp_SourceXorDestination;
    case rop::kNotMaskPen:
        return QPainter::RasterOp_NotSourceOrNotDestination;
    case rop::kMaskPen:
        return QPainter::RasterOp_SourceAndDestination;
    case rop::kNotXorPen:
        return QPainter::RasterOp_NotSourceXorDestination;
    case rop::kMergeNotPen:
        return QPainter::RasterOp_NotSourceOrDestination;
    case rop::kMergePenNot:
        return QPainter::RasterOp_SourceOrNotDestination;
    case rop::kMergePen:
        return QPainter::RasterOp_SourceOrDestination;
    case rop::kWhite:
        return QPainter::RasterOp_SetDestination;
    default:
        return QPainter::CompositionMode_Source;
    }
}

Qt::PenStyle penStyleOf(int16_t style) {
    static constexpr Qt::PenStyle styles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                              Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen};
    return styles[style];
}

// Whole pixels for drawing. QPointF::toPoint and the raster engine compute in int, so a coordinate
// that is not finite or lies far outside any image (a log of zero, a bad scale) raises Overflow
// instead of overflowing; the limit leaves room for the engine's own arithmetic.
QPoint wholePixel(QPointF p, const char* source) {
    constexpr double kLimit = 1 << 29;
    if (!(std::fabs(p.x()) < kLimit && std::fabs(p.y()) < kLimit))
        runtime::raise(runtime::err::kOverflow, source);
    return p.toPoint();
}

} // namespace

PictureSurface::PictureSurface(int w, int h) {
    resize(w, h);
}

PictureSurface::~PictureSurface() = default;

void PictureSurface::resize(int w, int h) {
    // The same size keeps what was drawn (a hidden picture's resize arrives when it is first shown).
    if (!image_.isNull() && image_.width() == std::max(w, 1) && image_.height() == std::max(h, 1)) return;
    // The painter belongs to the old buffer; a new one is opened on the new buffer.
    const bool open = painter_ != nullptr;
    painter_.reset();
    const bool userScale =
        !image_.isNull() && (scaleLeft_ != 0 || scaleTop_ != 0 || scaleWidth_ != twips(image_.width()) ||
                             scaleHeight_ != twips(image_.height()));
    image_ = QImage(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    image_.fill(toQColor(backColor_));
    dirty_.reset(image_.width(), image_.height());
    // A user scale stays as it was set; the default scale follows the size.
    if (!userScale) Scale(0, 0, twips(image_.width()), twips(image_.height()));
    if (open) setAutoRedraw(true);
}

void PictureSurface::setAutoRedraw(bool on) {
    if (on == AutoRedraw()) return;
    if (on) {
        painter_ = std::make_unique<QPainter>(&image_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
        penState_ = PenState{};
    } else {
        painter_.reset();
        Flip();
    }
}

void PictureSurface::Scale(double left, double top, double width, double height) {
    if (width == 0 || height == 0)
        runtime::raise(err::kInvalidPropertyValue, "Scale", "Invalid property value");
    scaleLeft_ = left;
    scaleTop_ = top;
    scaleWidth_ = width;
    scaleHeight_ = height;
}

std::string PictureSurface::FontFamily() const {
    return font_.family().toStdString();
}

void PictureSurface::setFontFamily(const std::string& name) {
    font_.setFamily(QString::fromStdString(name));
}

double PictureSurface::FontPointSize() const {
    return font_.pointSizeF();
}

void PictureSurface::setFontPointSize(double points) {
    if (!(points > 0)) runtime::raise(err::kInvalidPropertyValue, "FontSize", "Invalid property value");
    font_.setPointSizeF(points);
}

void PictureSurface::setDrawMode(int16_t mode) {
    drawMode_ = checkedDrawMode(mode);
}

void PictureSurface::setDrawWidth(int16_t w) {
    drawWidth_ = checkedDrawWidth(w);
}

void PictureSurface::setDrawStyle(int16_t style) {
    drawStyle_ = checkedDrawStyle(style);
}

QPointF PictureSurface::toPixels(double x, double y) const {
    return {(x - scaleLeft_) * image_.width() / scaleWidth_,
            (y - scaleTop_) * image_.height() / scaleHeight_};
}

QPointF PictureSurface::fromPixels(QPointF pixel) const {
    return {scaleLeft_ + pixel.x() * scaleWidth_ / image_.width(),
            scaleTop_ + pixel.y() * scaleHeight_ / image_.height()};
}

void PictureSurface::preparePen(QPainter& p) {
    const PenState wanted{foreColor_, drawMode_, drawWidth_, drawStyle_};
    if (wanted == penState_) return;
    p.setCompositionMode(compositionOf(drawMode_));
    QPen pen(toQColor(foreColor_));
    pen.setWidth(drawWidth_);
    pen.setStyle(penStyleOf(drawStyle_));
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    penState_ = wanted;
}

// The raster engine hands the spans of one drawing in a raster mode to a pool of threads once they are
// many (a line or box down the picture's height, as the spectrum's pass band is every frame), and waking
// the pool costs far more than the work. A one-pixel pen drawn in bands of rows through a clip sets the
// same pixels, and every band stays on this thread; a wider pen's outline is filled as a shape, which a
// clip changes, so it is drawn whole.
template <class Draw> void PictureSurface::drawInBands(QPainter& p, int y1, int y2, Draw&& draw) {
    constexpr int kBandRows = 32;
    const int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), image_.height() - 1);
    if (drawWidth_ != 1 || bottom - top < kBandRows) {
        draw();
        return;
    }
    for (int y = top; y <= bottom; y += kBandRows) {
        p.setClipRect(QRect(0, y, image_.width(), kBandRows));
        draw();
    }
    p.setClipping(false);
}

template <class Draw> void PictureSurface::paint(Draw&& draw) {
    if (drawMode_ == rop::kNop) return;
    if (painter_) {
        preparePen(*painter_);
        draw(*painter_);
        return;
    }
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing, false);
    penState_ = PenState{};
    preparePen(p);
    draw(p);
}

void PictureSurface::Cls() {
    dirty_.markAll();
    if (painter_) {
        painter_->setCompositionMode(QPainter::CompositionMode_Source);
        painter_->fillRect(image_.rect(), toQColor(backColor_));
        penState_ = PenState{};
    } else {
        image_.fill(toQColor(backColor_));
    }
    currentX_ = scaleLeft_;
    currentY_ = scaleTop_;
}

PixelRows PictureSurface::pixels() {
    // While a painter is open on the buffer, these pixels are written where it writes.
    uchar* data = painter_ ? const_cast<uchar*>(image_.constBits()) : image_.bits();
    return {reinterpret_cast<uint32_t*>(data), image_.bytesPerLine() / 4, image_.width(), image_.height()};
}

PixelOp PictureSurface::penOp() const {
    return PixelOp::of(drawMode_, toQColor(foreColor_).rgba());
}

void PictureSurface::markLine(QPoint a, QPoint b) {
    const int64_t reach = drawWidth_ + 2;
    dirty_.markRect(int64_t{std::min(a.x(), b.x())} - reach, int64_t{std::min(a.y(), b.y())} - reach,
                    int64_t{std::max(a.x(), b.x())} + reach, int64_t{std::max(a.y(), b.y())} + reach);
}

void PictureSurface::Line(double x1, double y1, double x2, double y2) {
    if (drawMode_ != rop::kNop) {
        const QPoint a = wholePixel(toPixels(x1, y1), "Line");
        const QPoint b = wholePixel(toPixels(x2, y2), "Line");
        // A line from a point to itself sets no pixel (a flat-capped line of one point leaves nothing).
        if (a != b && plainPen()) {
            drawPixelLine(pixels(), a.x(), a.y(), b.x(), b.y(), penOp(), dirty_);
        } else if (a != b) {
            paint([&](QPainter& p) { drawInBands(p, a.y(), b.y(), [&] { p.drawLine(a, b); }); });
            markLine(a, b);
        }
    }
    currentX_ = x2;
    currentY_ = y2;
}

void PictureSurface::LineTo(double x2, double y2) {
    Line(currentX_, currentY_, x2, y2);
}

void PictureSurface::PolyLineTo(std::span<const ScalePoint> points) {
    if (points.empty()) return;
    if (drawMode_ == rop::kNop) {
        // Nothing is drawn, so nothing raises: each LineTo only moves the current point.
        currentX_ = points.back().x;
        currentY_ = points.back().y;
        return;
    }
    lines_.clear();
    // The current point's pixel, once it has one; until then every line raises and is left out.
    std::optional<QPoint> from;
    const auto pixelOf = [this](double x, double y) -> std::optional<QPoint> {
        const QPointF p = toPixels(x, y);
        constexpr double kLimit = 1 << 29;
        if (!(std::fabs(p.x()) < kLimit && std::fabs(p.y()) < kLimit)) return std::nullopt;
        return p.toPoint();
    };
    from = pixelOf(currentX_, currentY_);
    for (const ScalePoint& p : points) {
        if (!from) break;
        const std::optional<QPoint> to = pixelOf(p.x, p.y);
        if (!to) continue;
        if (*to != *from) lines_.emplace_back(*from, *to);
        from = to;
        currentX_ = p.x;
        currentY_ = p.y;
    }
    if (lines_.empty()) return;
    if (plainPen()) {
        const PixelRows rows = pixels();
        const PixelOp op = penOp();
        for (const QLine& line : lines_)
            drawPixelLine(rows, line.x1(), line.y1(), line.x2(), line.y2(), op, dirty_);
        return;
    }
    // Line by line: one drawLines call joins the segments (a pixel where two meet is drawn once), which
    // changes the picture in the modes that invert and where lines of one pixel meet.
    paint([&](QPainter& painter) {
        for (const QLine& line : lines_)
            drawInBands(painter, line.y1(), line.y2(), [&] { painter.drawLine(line); });
    });
    for (const QLine& line : lines_)
        markLine(line.p1(), line.p2());
}

void PictureSurface::KeepImage(uint64_t key) {
    kept_ = image_.copy();
    keptKey_ = key;
    dirty_.clean();
}

bool PictureSurface::RestoreImage(uint64_t key) {
    if (kept_.isNull() || keptKey_ != key || kept_.size() != image_.size()) return false;
    // Only the tiles drawn on since: a trace over a kept graticule touches a small part of the picture.
    const PixelRows to = pixels();
    const auto* from = reinterpret_cast<const uint32_t*>(kept_.constBits());
    const std::ptrdiff_t fromStride = kept_.bytesPerLine() / 4;
    dirty_.forEachRun([&](int32_t x, int32_t y, int32_t width, int32_t height) {
        for (int32_t row = y; row < y + height; ++row)
            std::memcpy(to.bits + row * to.stride + x, from + row * fromStride + x,
                        static_cast<std::size_t>(width) * sizeof(uint32_t));
    });
    dirty_.clean();
    return true;
}

void PictureSurface::Box(double x1, double y1, double x2, double y2) {
    paint([&](QPainter& p) {
        const QPoint a = wholePixel(toPixels(x1, y1), "Box");
        const QPoint b = wholePixel(toPixels(x2, y2), "Box");
        const QRect box = QRect(a, b).normalized().adjusted(0, 0, -1, -1);
        // The outline's rows run from the top to one past the bottom.
        drawInBands(p, box.top(), box.bottom() + 1, [&] { p.drawRect(box); });
        // The four sides, each as far as a pen of this width reaches.
        markLine(box.topLeft(), box.topRight());
        markLine(box.bottomLeft(), box.bottomRight());
        markLine(box.topLeft(), box.bottomLeft());
        markLine(box.topRight(), box.bottomRight());
    });
    currentX_ = x2;
    currentY_ = y2;
}

void PictureSurface::PSet(double x, double y) {
    const QPoint px = wholePixel(toPixels(x, y), "PSet");
    if (image_.rect().contains(px)) {
        if (painter_) {
            painter_->setCompositionMode(QPainter::CompositionMode_Source);
            painter_->fillRect(QRect(px, QSize(1, 1)), toQColor(foreColor_));
            penState_ = PenState{};
        } else {
            image_.setPixelColor(px, toQColor(foreColor_));
        }
        dirty_.mark(px.x(), px.y());
    }
    currentX_ = x;
    currentY_ = y;
}

void PictureSurface::Print(const std::string& text, bool newLine) {
    const QString t = QString::fromStdString(text);
    const QFontMetricsF fm(font_, &image_);
    const QPointF at = toPixels(currentX_, currentY_);
    wholePixel(at, "Print");
    const auto write = [&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setFont(font_);
        p.setPen(toQColor(foreColor_));
        p.drawText(QPointF(at.x(), at.y() + fm.ascent()), t);
    };
    if (painter_) {
        write(*painter_);
        penState_ = PenState{};
    } else {
        QPainter p(&image_);
        write(p);
    }
    // The glyphs' ink, and their smoothing, lie within a line's height around the text's box.
    const double h = fm.height();
    const QRectF ink = fm.boundingRect(t).translated(at.x(), at.y() + fm.ascent()) |
                       QRectF(at.x(), at.y(), fm.horizontalAdvance(t), h);
    dirty_.markRect(
        static_cast<int64_t>(std::floor(ink.left() - h)), static_cast<int64_t>(std::floor(ink.top() - h)),
        static_cast<int64_t>(std::ceil(ink.right() + h)), static_cast<int64_t>(std::ceil(ink.bottom() + h)));
    if (newLine) {
        currentX_ = scaleLeft_;
        // The next line lies below on the screen, whichever way the scale's y runs.
        currentY_ += std::copysign(TextHeight(text), scaleHeight_);
    } else {
        currentX_ += TextWidth(text);
    }
}

double PictureSurface::TextWidth(const std::string& text) const {
    const QFontMetricsF fm(font_, &image_);
    return fm.horizontalAdvance(QString::fromStdString(text)) * std::abs(scaleWidth_) / image_.width();
}

double PictureSurface::TextHeight(const std::string&) const {
    const QFontMetricsF fm(font_, &image_);
    return fm.height() * std::abs(scaleHeight_) / image_.height();
}

void PictureSurface::Flip() {
    if (onFlip) onFlip();
}

} // namespace ui
