// The display panel as its Qt-free core reaches it beyond its controls (whose state the core holds): the
// two display pictures and the frequency labels over them. The panel's widgets implement it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/Picture.h"

namespace display {

class ScopePanelView {
public:
    virtual ~ScopePanelView() = default;

    // picScope(0) and picScope(1).
    virtual ui::Picture& displayPicture(int16_t index) = 0;

    // The frequency labels lblSpectrumFreq(0) and (1), placed in the pictures' user scale. A label takes
    // the size of its caption.
    virtual void setFreqLabelCaption(int16_t index, const std::string& caption) = 0;
    virtual double FreqLabelWidth(int16_t index) const = 0;
    virtual double FreqLabelHeight(int16_t index) const = 0;
    virtual void moveFreqLabel(int16_t index, double left, double top, double width, double height) = 0;
    virtual void setFreqLabelVisible(int16_t index, bool on) = 0;
};

} // namespace display
