#pragma once
// A picture box: a control that owns a drawing surface (an RGB32 image that
// holds the screen's device pixels, see SurfacePixelRatio) addressed through its
// device context in logical pixels. Drawing calls change
// the surface at once; the screen catches up at the next Refresh. A box that is
// never shown is an off-screen picture, as the sprite strips and work surfaces
// of the animations are. The surface's memory is taken the first time anything
// draws on, reads or shows it: a box made ready for a scene that never comes
// costs nothing.
#include <QImage>
#include <QRect>
#include <QWidget>
#include <cstdint>

#include "platform/gdi.h"

class PictureBox : public QWidget {
    Q_OBJECT
public:
    // A surface of width x height pixels, black until something is drawn.
    PictureBox(QWidget* parent, int32_t width, int32_t height);
    ~PictureBox() override;
    PictureBox(const PictureBox&) = delete;
    PictureBox& operator=(const PictureBox&) = delete;

    HDC hDC() const
    {
        surface();
        return dc_;
    }
    // The surface's size in logical pixels.
    int32_t ScaleWidth() const { return size_.width(); }
    int32_t ScaleHeight() const { return size_.height(); }
    // Device pixels to a logical pixel of the surface.
    qreal pixelRatio() const { return ratio_; }

    // Wipes the surface to the back colour and puts the picture at its top-left
    // (a larger picture is cut at the surface's edges). A picture at the
    // surface's ratio lands pixel for pixel.
    void setPicture(const QImage& picture);
    void setBackColor(const QColor& color);
    // Shows on screen what was drawn since the last refresh; nothing to do for
    // a box that is not on screen.
    void Refresh();

    // The surface in device pixels (its devicePixelRatio says how many).
    const QImage& image() const { return surface(); }
    // Drawing calls that changed this surface since it was made (each counts
    // once, whatever its size): lets a check see that a step reached the screen
    // in one piece.
    int64_t drawCount() const { return drawCount_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The surface, made and wiped to the back colour on first use.
    QImage& surface() const;

    QSize size_;
    qreal ratio_ = 1.0;
    mutable QImage image_;
    HDC dc_ = nullptr;
    QRect dirty_;
    QColor backColor_ = Qt::black;
    int64_t drawCount_ = 0;
};
