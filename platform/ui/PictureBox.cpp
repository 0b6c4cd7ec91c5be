// The picture box's widget paints the surface's buffer and keeps it the widget's size.
#include "platform/ui/PictureBox.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include "platform/runtime/RuntimeError.h"
#include "platform/ui/Twips.h"

namespace ui {

namespace {

class PictureWidget final : public QWidget {
public:
    PictureWidget(QWidget* parent, PictureSurface*& surface) : QWidget(parent), surface_(surface) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    // Only what the event asks for: a label or sibling over the picture repaints its own part.
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        if (surface_) p.drawImage(e->rect(), surface_->image(), e->rect());
    }
    void resizeEvent(QResizeEvent* e) override {
        if (surface_) surface_->resize(e->size().width(), e->size().height());
    }

public:
    const PictureSurface* surface() const { return surface_; }

private:
    PictureSurface*& surface_;
};

} // namespace

PictureBox::PictureBox(QWidget* parent) : Control(new PictureWidget(parent, surfacePtr_)), surface_(1, 1) {
    surfacePtr_ = &surface_;
    surface_.resize(widget()->width(), widget()->height());
    surface_.onFlip = [this] {
        if (host().surfacePtr_ == &surface_) host().widget()->update();
    };
    watchClicks(&Click);
}

PictureBox::~PictureBox() {
    // Either page may go first: the other then shows only itself.
    if (page_) page_->host_ = nullptr;
    if (host_) {
        host_->page_ = nullptr;
        if (host_->surfacePtr_ == &surface_) {
            host_->surfacePtr_ = &host_->surface_;
            host_->deliverEventsTo(*host_, &host_->Click);
        }
    }
}

void PictureBox::addPage(PictureBox& page) {
    if (&page == this || page_ || host_ || page.page_ || page.host_)
        runtime::raise(runtime::err::kInvalidCall, "addPage");
    page_ = &page;
    page.host_ = this;
    pageVisible_ = Control::Visible();
    page.pageVisible_ = false;
    page.Control::setVisible(false);
}

bool PictureBox::Visible() const {
    return page_ || host_ ? pageVisible_ : Control::Visible();
}

void PictureBox::setVisible(bool on) {
    if (!page_ && !host_) {
        Control::setVisible(on);
        return;
    }
    pageVisible_ = on;
    host().showPage(on ? this : nullptr);
}

// The box's rectangle cut by each container's edges up to the window: a layout that ends above it leaves
// nothing. Siblings over it are not looked at (what they cover the platform does not paint anyway), which
// keeps this cheap enough to ask at every frame.
bool PictureBox::OnScreen() const {
    const QWidget* shown = host().widget();
    if (!shown->isVisible() || shown->window()->isMinimized()) return false;
    QRect seen = shown->rect();
    for (const QWidget* w = shown; !w->isWindow(); w = w->parentWidget()) {
        seen = seen.translated(w->pos()).intersected(w->parentWidget()->rect());
        if (seen.isEmpty()) return false;
    }
    return true;
}

void PictureBox::showPage(PictureBox* madeVisible) {
    PictureBox* shown = madeVisible;
    if (!shown) {
        const bool current = surfacePtr_ == &surface_ ? pageVisible_ : page_->pageVisible_;
        if (current) return;
        shown = pageVisible_ ? this : page_->pageVisible_ ? page_ : nullptr;
    }
    if (!shown) {
        Control::setVisible(false);
        return;
    }
    if (surfacePtr_ != &shown->surface_) {
        surfacePtr_ = &shown->surface_;
        deliverEventsTo(*shown, &shown->Click);
        widget()->update();
    }
    if (!Control::Visible()) Control::setVisible(true);
}

void PictureBox::ZOrder(int16_t position) {
    host().Control::ZOrder(position);
}

void PictureBox::Move(double left, double top, double width, double height) {
    if (width < 0 || height < 0) runtime::raise(err::kInvalidPropertyValue, "Move", "Invalid property value");
    Control::Move(left, top, width, height);
    if (surface_.image().size() != widget()->size()) surface_.resize(widget()->width(), widget()->height());
}

double PictureBox::ContainerScaleHeight() const {
    const QWidget* container = widget()->parentWidget();
    if (!container) return 0.0;
    if (const PictureSurface* s = pictureSurfaceOf(container)) return s->ScaleHeight();
    return twips(container->height());
}

// A picture box's back colour is what Cls fills with; the widget shows the buffer, not its palette.
void PictureBox::setBackColor(int32_t bgr) {
    surface_.setBackColor(bgr);
    Control::setBackColor(bgr);
}

std::string PictureBox::FontName() const {
    return surface_.FontFamily();
}

void PictureBox::setFontName(const std::string& name) {
    surface_.setFontFamily(name);
    Control::setFontName(name);
}

double PictureBox::FontSize() const {
    return surface_.FontPointSize();
}

void PictureBox::setFontSize(double points) {
    Control::setFontSize(points); // refuses a size that is not positive
    surface_.setFontPointSize(points);
}

QPointF PictureBox::mousePosition(QPointF pixel) const {
    return surface_.fromPixels(pixel);
}

const PictureSurface* pictureSurfaceOf(const QWidget* widget) {
    const auto* picture = dynamic_cast<const PictureWidget*>(widget);
    return picture ? picture->surface() : nullptr;
}

} // namespace ui
