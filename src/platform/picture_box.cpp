#include "platform/picture_box.h"

#include <QPaintEvent>
#include <QPainter>

PictureBox::PictureBox(QWidget* parent, int32_t width, int32_t height)
    : QWidget(parent), size_(std::max(width, 1), std::max(height, 1)), ratio_(platform::SurfacePixelRatio())
{
    dc_ = platform::CreateImageDC(&image_, [this](const QRect& r) {
        // Told in device pixels; the screen is updated in logical ones.
        const QRectF logical(QPointF(r.topLeft()) / ratio_, QSizeF(r.size()) / ratio_);
        dirty_ |= logical.toAlignedRect();
        ++drawCount_;
    });
    resize(size_);
    // The surface covers the whole box: no background to paint under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PictureBox::~PictureBox() { platform::DeleteImageDC(dc_); }

QImage& PictureBox::surface() const
{
    if (image_.isNull()) {
        image_ = QImage(size_ * ratio_, QImage::Format_RGB32);
        image_.setDevicePixelRatio(ratio_);
        image_.fill(backColor_);
    }
    return image_;
}

void PictureBox::setBackColor(const QColor& color)
{
    backColor_ = color;
    if (image_.isNull())
        return;  // the surface is wiped to this colour when it is made
    setPicture(QImage());
}

void PictureBox::setPicture(const QImage& picture)
{
    surface().fill(backColor_);
    if (!picture.isNull()) {
        QPainter p(&image_);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.drawImage(QPoint(0, 0), picture);
    }
    ++drawCount_;
    dirty_ = QRect(QPoint(0, 0), size_);
    Refresh();
}

void PictureBox::Refresh()
{
    if (dirty_.isEmpty())
        return;
    if (isVisible())
        update(dirty_);
    dirty_ = QRect();
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRect r = event->rect();
    const QImage& image = surface();
    if (!QRect(QPoint(0, 0), size_).contains(r))
        p.fillRect(r, palette().color(QPalette::Window));
    // Where the screen has fewer device pixels than the surface (a ratio of
    // 1.5 against the surface's 2), the surface is smoothed down to it.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(r), image, QRectF(QPointF(r.topLeft()) * ratio_, QSizeF(r.size()) * ratio_));
}
