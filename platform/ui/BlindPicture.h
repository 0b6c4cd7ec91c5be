// A picture that stands in for another that cannot be seen: it has the other's scale, size and font, keeps
// its own current point and pen, refuses what the other refuses, and draws nothing. Code that works out a
// frame as it draws it runs its arithmetic on one, so what it keeps from frame to frame stays as if drawn.
#pragma once

#include <cmath>
#include <span>
#include <string>

#include "platform/runtime/RuntimeError.h"
#include "platform/ui/Picture.h"

namespace ui {

class BlindPicture final : public Picture {
public:
    // Takes the pen and current point of the picture it stands in for.
    explicit BlindPicture(const Picture& seen)
        : seen_(seen), fore_(seen.ForeColor()), back_(seen.BackColor()), mode_(seen.DrawMode()),
          width_(seen.DrawWidth()), style_(seen.DrawStyle()), x_(seen.CurrentX()), y_(seen.CurrentY()) {}

    // Its scale and place are the other's; a frame's drawing never changes them, and one that did would
    // no longer work out what the other picture would show.
    void Scale(double, double, double, double) override { refuse("Scale"); }
    double ScaleLeft() const override { return seen_.ScaleLeft(); }
    double ScaleTop() const override { return seen_.ScaleTop(); }
    double ScaleWidth() const override { return seen_.ScaleWidth(); }
    double ScaleHeight() const override { return seen_.ScaleHeight(); }
    double Left() const override { return seen_.Left(); }
    double Top() const override { return seen_.Top(); }
    double Width() const override { return seen_.Width(); }
    double Height() const override { return seen_.Height(); }
    void Move(double, double, double, double) override { refuse("Move"); }
    double ContainerScaleHeight() const override { return seen_.ContainerScaleHeight(); }
    int32_t PixelWidth() const override { return seen_.PixelWidth(); }
    int32_t PixelHeight() const override { return seen_.PixelHeight(); }

    int32_t ForeColor() const override { return fore_; }
    void setForeColor(int32_t bgr) override { fore_ = bgr; }
    int32_t BackColor() const override { return back_; }
    void setBackColor(int32_t bgr) override { back_ = bgr; }
    int16_t DrawMode() const override { return mode_; }
    void setDrawMode(int16_t mode) override { mode_ = checkedDrawMode(mode); }
    int16_t DrawWidth() const override { return width_; }
    void setDrawWidth(int16_t pixels) override { width_ = checkedDrawWidth(pixels); }
    int16_t DrawStyle() const override { return style_; }
    void setDrawStyle(int16_t style) override { style_ = checkedDrawStyle(style); }
    std::string FontName() const override { return seen_.FontName(); }
    void setFontName(const std::string&) override { refuse("FontName"); }
    double FontSize() const override { return seen_.FontSize(); }
    void setFontSize(double) override { refuse("FontSize"); }

    double CurrentX() const override { return x_; }
    double CurrentY() const override { return y_; }
    void setCurrentX(double x) override { x_ = x; }
    void setCurrentY(double y) override { y_ = y; }

    void Cls() override {
        x_ = ScaleLeft();
        y_ = ScaleTop();
    }
    void Line(double, double, double x2, double y2) override {
        x_ = x2;
        y_ = y2;
    }
    void PolyLineTo(std::span<const ScalePoint> points) override {
        if (points.empty()) return;
        x_ = points.back().x;
        y_ = points.back().y;
    }
    void Box(double, double, double x2, double y2) override {
        x_ = x2;
        y_ = y2;
    }
    void Print(const std::string& text, bool newLine) override {
        if (newLine) {
            x_ = ScaleLeft();
            y_ += std::copysign(TextHeight(text), ScaleHeight());
        } else {
            x_ += TextWidth(text);
        }
    }
    double TextWidth(const std::string& text) const override { return seen_.TextWidth(text); }
    double TextHeight(const std::string& text) const override { return seen_.TextHeight(text); }

    bool AutoRedraw() const override { return autoRedraw_; }
    void setAutoRedraw(bool on) override { autoRedraw_ = on; }
    void KeepImage(uint64_t) override {}
    bool RestoreImage(uint64_t) override { return false; }

    bool Visible() const override { return seen_.Visible(); }
    void setVisible(bool) override { refuse("Visible"); }
    bool OnScreen() const override { return false; }
    void ZOrder(int16_t) override {}

private:
    [[noreturn]] static void refuse(const char* source) {
        runtime::raise(runtime::err::kInvalidCall, source);
    }

    const Picture& seen_;
    int32_t fore_, back_;
    int16_t mode_, width_, style_;
    double x_, y_;
    bool autoRedraw_ = false;
};

} // namespace ui
