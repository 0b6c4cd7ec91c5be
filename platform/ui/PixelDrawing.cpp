// Pixel lines, raster modes as bit operations, and dirty tiles.
#include "platform/ui/PixelDrawing.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/ui/Picture.h"

namespace ui {

PixelOp PixelOp::of(int16_t mode, uint32_t pen) {
    checkedDrawMode(mode);
    const auto apply = [&](uint32_t d) -> uint32_t {
        const uint32_t p = pen;
        switch (mode) {
        case rop::kBlack:
            return 0;
        case rop::kNotMergePen:
            return ~(d | p);
        case rop::kMaskNotPen:
            return d & ~p;
        case rop::kNotCopyPen:
            return ~p;
        case rop::kMaskPenNot:
            return p & ~d;
        case rop::kInvert:
            return ~d;
        case rop::kXorPen:
            return d ^ p;
        case rop::kNotMaskPen:
            return ~(d & p);
        case rop::kMaskPen:
            return d & p;
        case rop::kNotXorPen:
            return ~(d ^ p);
        case rop::kNop:
        default:
            return d;
        case rop::kMergeNotPen:
            return d | ~p;
        case rop::kCopyPen:
            return p;
        case rop::kMergePenNot:
            return p | ~d;
        case rop::kMergePen:
            return d | p;
        case rop::kWhite:
            return ~0u;
        }
    };
    // Per bit the mode gives one value over a clear screen bit and one over a set one.
    const uint32_t overClear = apply(0), overSet = apply(~0u);
    return {overClear ^ overSet, overClear};
}

void DirtyTiles::reset(int32_t width, int32_t height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    columns_ = (width_ + (1 << kTileShiftX) - 1) >> kTileShiftX;
    rows_ = (height_ + (1 << kTileShiftY) - 1) >> kTileShiftY;
    tiles_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 1);
}

void DirtyTiles::clean() {
    std::fill(tiles_.begin(), tiles_.end(), uint8_t{0});
}

void DirtyTiles::markAll() {
    std::fill(tiles_.begin(), tiles_.end(), uint8_t{1});
}

void DirtyTiles::markRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    right = std::min<int64_t>(right, width_ - 1);
    bottom = std::min<int64_t>(bottom, height_ - 1);
    if (left > right || top > bottom) return;
    for (int64_t row = top >> kTileShiftY; row <= bottom >> kTileShiftY; ++row) {
        uint8_t* t = tiles_.data() + row * columns_;
        std::fill(t + (left >> kTileShiftX), t + (right >> kTileShiftX) + 1, uint8_t{1});
    }
}

bool DirtyTiles::any() const {
    return std::find(tiles_.begin(), tiles_.end(), uint8_t{1}) != tiles_.end();
}

namespace {

// The engine's step along the longer axis: a 16.16 quotient of two 26.6 lengths, truncated.
int32_t fixedStep(int32_t along, int32_t across) {
    return static_cast<int32_t>(static_cast<int64_t>(along) * 65536 / across);
}

// The engine's 26.6 fixed point, truncated.
int32_t fixed26(double v) {
    return static_cast<int32_t>(v * 64.0);
}

// The engine first clips a line, in floating point, to a pixel beyond the picture's top and left and two
// beyond its right and bottom, which keeps its fixed point from overflowing; the ends it moves decide the
// step of what is left, so the arithmetic and its order are the engine's. False when nothing is left.
bool clipRough(double& x1, double& y1, double& x2, double& y2, int32_t width, int32_t height) {
    const double xmin = -1, xmax = width + 1.0, ymin = -1, ymax = height + 1.0;
    if (x1 < xmin) {
        if (x2 <= xmin) return false;
        y1 += (y2 - y1) / (x2 - x1) * (xmin - x1);
        x1 = xmin;
    } else if (x1 > xmax) {
        if (x2 >= xmax) return false;
        y1 += (y2 - y1) / (x2 - x1) * (xmax - x1);
        x1 = xmax;
    }
    if (x2 < xmin) {
        y2 += (y2 - y1) / (x2 - x1) * (xmin - x2);
        x2 = xmin;
    } else if (x2 > xmax) {
        y2 += (y2 - y1) / (x2 - x1) * (xmax - x2);
        x2 = xmax;
    }
    if (y1 < ymin) {
        if (y2 <= ymin) return false;
        x1 += (x2 - x1) / (y2 - y1) * (ymin - y1);
        y1 = ymin;
    } else if (y1 > ymax) {
        if (y2 >= ymax) return false;
        x1 += (x2 - x1) / (y2 - y1) * (ymax - y1);
        y1 = ymax;
    }
    if (y2 < ymin) {
        x2 += (x2 - x1) / (y2 - y1) * (ymin - y2);
        y2 = ymin;
    } else if (y2 > ymax) {
        x2 += (x2 - x1) / (y2 - y1) * (ymax - y2);
        y2 = ymax;
    }
    return true;
}

} // namespace

void drawPixelLine(const PixelRows& rows, int32_t x1, int32_t y1, int32_t x2, int32_t y2, PixelOp op,
                   DirtyTiles& dirty) {
    double rx1 = x1, ry1 = y1, rx2 = x2, ry2 = y2;
    if (!clipRough(rx1, ry1, rx2, ry2, rows.width, rows.height)) return;
    int32_t a1 = fixed26(rx1), b1 = fixed26(ry1), a2 = fixed26(rx2), b2 = fixed26(ry2);
    const auto set = [&](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= rows.width || y >= rows.height) return;
        uint32_t& pixel = rows.bits[static_cast<std::ptrdiff_t>(y) * rows.stride + x];
        pixel = op(pixel);
        dirty.mark(x, y);
    };
    // One pixel per step along the longer axis, from the lower end; the position across is 16.16, started
    // half a step on where it climbs, and the row or column of the far end is left out.
    if (std::abs(a2 - a1) < std::abs(b2 - b1)) {
        if (b1 > b2) {
            std::swap(a1, a2);
            std::swap(b1, b2);
        }
        const int32_t step = fixedStep(a2 - a1, b2 - b1);
        int32_t x = a1 * (1 << 10);
        int32_t y = (b1 + 32) >> 6;
        const int32_t end = (b2 + 32) >> 6;
        const int32_t round = step > 0 ? 32 : 0;
        if (y == end) return;
        x += ((y * (1 << 6)) + round - b1) * step >> 6;
        do {
            set(x >> 16, y);
            x += step;
        } while (++y < end);
    } else {
        if (a1 == a2) return;
        if (a1 > a2) {
            std::swap(a1, a2);
            std::swap(b1, b2);
        }
        const int32_t step = fixedStep(b2 - b1, a2 - a1);
        int32_t y = b1 * (1 << 10);
        int32_t x = (a1 + 32) >> 6;
        const int32_t end = (a2 + 32) >> 6;
        const int32_t round = step > 0 ? 32 : 0;
        if (x == end) return;
        y += ((x * (1 << 6)) + round - a1) * step >> 6;
        do {
            set(x, y >> 16);
            y += step;
        } while (++x < end);
    }
}

} // namespace ui
