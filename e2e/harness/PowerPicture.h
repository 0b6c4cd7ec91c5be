// What a picture of the main window tells of its power buttons, for the tests and the benches alike.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "e2e/harness/Screen.h"
#include "mainwindow/MainWindowDesign.h"

namespace e2e {

// How many pixels of the picture of the main window, within a control's place, have the colour (0xRRGGBB).
inline size_t pixelsOf(const Picture& window, const ui::DesignPath& control, uint32_t colour) {
    const ui::PixelRect r = control.pixels();
    size_t n = 0;
    for (int y = std::max(r.Y, 0); y < std::min(r.Y + r.Height, window.height); ++y)
        for (int x = std::max(r.X, 0); x < std::min(r.X + r.Width, window.width); ++x)
            n += window.at(x, y) == colour;
    return n;
}

// Whether the picture of the main window shows the power Off: "&Close" shows only then, its option's
// white ring at its place.
inline bool picturesPowerOff(const Picture& window) {
    namespace design = mainwindow::design;
    return pixelsOf(window, design::powerButton(design::kPowerClose), 0xFFFFFF) >= 20;
}

} // namespace e2e
