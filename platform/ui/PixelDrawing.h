// Drawing straight into a picture's 32-bit pixels: one-pixel solid lines that set the pixels the raster
// engine's own lines set, the raster modes as bit operations, and the tiles a drawing has touched.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ui {

// A raster drawing mode with its pen colour (0xAARRGGBB, as the buffer holds it), as what it does to the
// screen: every mode is bitwise, so a pixel becomes (screen AND keep) XOR flip. The buffer's alpha byte
// stays opaque, as the engine leaves it.
struct PixelOp {
    uint32_t keep = 0, flip = 0;
    // Modes 1 to 16 (ui::rop); another raises Invalid property value.
    static PixelOp of(int16_t mode, uint32_t pen);
    uint32_t operator()(uint32_t screen) const { return ((screen & keep) ^ flip) | 0xFF000000u; }
};

// Which tiles of a picture were drawn on since the last clean(): putting a kept copy back then copies only
// those. A tile is 32 pixels wide and 8 rows high, so a trace's tiles hold little else.
class DirtyTiles {
public:
    static constexpr int kTileShiftX = 5, kTileShiftY = 3;

    // A picture of this size, all of it dirty.
    void reset(int32_t width, int32_t height);
    void clean();
    void markAll();
    void mark(int32_t x, int32_t y) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_)
            tiles_[static_cast<std::size_t>((y >> kTileShiftY) * columns_ + (x >> kTileShiftX))] = 1;
    }
    // The pixels from (left, top) to (right, bottom), both included, as far as they lie in the picture.
    void markRect(int64_t left, int64_t top, int64_t right, int64_t bottom);
    bool any() const;

    // Each run of dirty tiles in a row of tiles, as pixels: columns [x, x + width) of rows [y, y + height).
    template <class Run> void forEachRun(Run&& run) const {
        for (int32_t row = 0; row < rows_; ++row) {
            const uint8_t* t = tiles_.data() + static_cast<std::ptrdiff_t>(row) * columns_;
            const int32_t y = row << kTileShiftY;
            const int32_t height = std::min<int32_t>(1 << kTileShiftY, height_ - y);
            for (int32_t c = 0; c < columns_;) {
                if (!t[c]) {
                    ++c;
                    continue;
                }
                const int32_t first = c;
                while (c < columns_ && t[c])
                    ++c;
                const int32_t x = first << kTileShiftX;
                run(x, y, std::min<int32_t>(c << kTileShiftX, width_) - x, height);
            }
        }
    }

private:
    int32_t width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
    std::vector<uint8_t> tiles_;
};

// A picture's pixels: rows of width 32-bit pixels, stride pixels apart.
struct PixelRows {
    uint32_t* bits = nullptr;
    std::ptrdiff_t stride = 0;
    int32_t width = 0, height = 0;
};

// The line from (x1, y1) to (x2, y2), whole pixels, one pixel wide in a solid pen, as the raster engine
// draws it with a flat cap: its last pixel is left out, and a line of no length sets nothing. Each pixel
// set is marked in dirty.
void drawPixelLine(const PixelRows& rows, int32_t x1, int32_t y1, int32_t x2, int32_t y2, PixelOp op,
                   DirtyTiles& dirty);

} // namespace ui
