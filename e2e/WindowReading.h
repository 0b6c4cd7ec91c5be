// What the tests read from the main window's picture: the readout's seven-segment digits, and the
// spectrum's place and tuning marker.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "display/ScopePanelDesign.h"
#include "e2e/harness/Screen.h"
#include "mainwindow/MainWindowDesign.h"

namespace e2e {

// ---- The readout, read from its seven-segment digits

// The digit a lit figure shows, '?' for none: bit 0 is the top segment, then clockwise, bit 6 the middle.
inline char digitOf(uint8_t segments) {
    static constexpr uint8_t kDigits[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    for (int d = 0; d < 10; ++d)
        if (kDigits[d] == segments) return static_cast<char>('0' + d);
    return '?';
}

inline bool litSegment(uint32_t rgb) {
    return ((rgb >> 16) & 0xff) >= 0x80 || ((rgb >> 8) & 0xff) >= 0x80 || (rgb & 0xff) >= 0x80;
}

// The nine digits the readout shows. Each segment is sampled at its middle, on the figure the readout
// draws: a box from 16 % to 80 % of the digit's width and 6 % to 94 % of its height, leaning right by a
// tenth of the width as it rises. A segment is lit when most of the pixels around its middle are.
inline std::string readoutOf(const Picture& window) {
    std::string text;
    for (int d = 0; d < 9; ++d) {
        const ui::PixelRect r = mainwindow::design::readoutDigit(d).pixels();
        const double w = r.Width, h = r.Height;
        const double t = std::max(2.0, w * 0.16);
        const double left = w * 0.16 + t / 2, right = w * 0.80 - t / 2;
        const double top = h * 0.06, bottom = h * 0.94, middle = (top + bottom) / 2;
        const double yt = top + t / 2, yb = bottom - t / 2, centre = (left + right) / 2;
        const double lean = w * 0.10;
        const std::array<std::pair<double, double>, 7> at = {{{centre, yt},
                                                              {right, (yt + middle) / 2},
                                                              {right, (middle + yb) / 2},
                                                              {centre, yb},
                                                              {left, (middle + yb) / 2},
                                                              {left, (yt + middle) / 2},
                                                              {centre, middle}}};
        uint8_t segments = 0;
        for (size_t s = 0; s < at.size(); ++s) {
            const auto [x0, y] = at[s];
            const double x = x0 + lean * (middle - y) / (middle - top);
            int on = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    on += litSegment(window.at(r.X + static_cast<int>(std::lround(x)) + dx,
                                               r.Y + static_cast<int>(std::lround(y)) + dy))
                              ? 1
                              : 0;
            if (on >= 5) segments |= static_cast<uint8_t>(1u << s);
        }
        text += digitOf(segments);
    }
    return text;
}

// The readout's text for a frequency in hertz: nine digits of tenths of a hertz.
inline std::string readoutText(int64_t hz) {
    char text[16];
    std::snprintf(text, sizeof text, "%09lld", static_cast<long long>(hz * 10));
    return text;
}

// ---- The spectrum

// The spectrum's picture, in a layout that shows it, on a model without the Elektor panel.
inline ui::PixelRect spectrumPlace() {
    return ui::DesignPath(mainwindow::design::stackedPanels(false).picScopeContainer)
        .then(display::design::picScopeArea)
        .then(display::design::picScope)
        .pixels();
}

// The column where a fixed-LO model's spectrum, which spans the 48 kHz capture centred on its LO, draws hz.
inline double columnOnLoView(int64_t hz, int64_t loHz) {
    const ui::PixelRect r = spectrumPlace();
    return r.X + static_cast<double>(hz - (loHz - 24'000)) / 48'000 * r.Width;
}

// The tuning marker: the column of the spectrum's picture with most pixels of its yellow (0x00C0C0 as the
// receiver writes colours, blue last; the pass band's box, ORed over it, may lighten it), none when no
// column has a line's worth.
inline std::optional<int> markerColumn(const Picture& window) {
    const ui::PixelRect r = spectrumPlace();
    const auto yellow = [](uint32_t p) {
        return ((p >> 16) & 0xff) >= 0xB0 && ((p >> 8) & 0xff) >= 0xB0 && (p & 0xff) <= 0x50;
    };
    int best = -1, most = 0;
    for (int x = r.X; x < r.X + r.Width; ++x) {
        int n = 0;
        for (int y = r.Y; y < r.Y + r.Height; ++y)
            n += yellow(window.at(x, y)) ? 1 : 0;
        if (n > most) most = n, best = x;
    }
    if (most < r.Height / 3) return std::nullopt;
    return best;
}

} // namespace e2e
