#include "platform/gdi.h"

#include <QGuiApplication>
#include <QScreen>

struct DeviceContext {
    QImage* image = nullptr;
    std::function<void(const QRect&)> changed;
};

namespace platform {
HDC CreateImageDC(QImage* image, std::function<void(const QRect&)> changed)
{
    return new DeviceContext{image, std::move(changed)};
}

void DeleteImageDC(HDC dc) { delete dc; }

QImage* ImageOf(HDC dc) { return dc ? dc->image : nullptr; }

void NotifyDrawn(HDC dc, const QRect& rect)
{
    if (!dc || !dc->image)
        return;
    const QRect clipped = rect.intersected(dc->image->rect());
    if (!clipped.isEmpty() && dc->changed)
        dc->changed(clipped);
}
}  // namespace platform

int32_t BitBlt(HDC dest, int32_t x, int32_t y, int32_t w, int32_t h, HDC src, int32_t xs,
               int32_t ys, uint32_t rop)
{
    QImage* d = platform::ImageOf(dest);
    QImage* s = platform::ImageOf(src);
    if (!d || !s || d->isNull() || s->isNull() || w <= 0 || h <= 0)
        return 0;
    // Clip the block against both images, moving source and destination together.
    QRect dr(x, y, w, h);
    QRect sr(xs, ys, w, h);
    const QRect sClip = sr.intersected(s->rect());
    dr.adjust(sClip.left() - sr.left(), sClip.top() - sr.top(), sClip.right() - sr.right(),
              sClip.bottom() - sr.bottom());
    sr = sClip;
    const QRect dClip = dr.intersected(d->rect());
    sr.adjust(dClip.left() - dr.left(), dClip.top() - dr.top(), dClip.right() - dr.right(),
              dClip.bottom() - dr.bottom());
    dr = dClip;
    if (dr.isEmpty())
        return 1;
    if (d->format() != QImage::Format_RGB32 || s->format() != QImage::Format_RGB32)
        return 0;
    for (int row = 0; row < dr.height(); ++row) {
        auto* dp = reinterpret_cast<uint32_t*>(d->scanLine(dr.top() + row)) + dr.left();
        const auto* sp = reinterpret_cast<const uint32_t*>(s->constScanLine(sr.top() + row)) + sr.left();
        switch (rop) {
        case SRCAND:
            for (int i = 0; i < dr.width(); ++i) dp[i] = 0xFF000000u | (dp[i] & sp[i]);
            break;
        case SRCPAINT:
            for (int i = 0; i < dr.width(); ++i) dp[i] = 0xFF000000u | (dp[i] | sp[i]);
            break;
        default:
            std::copy(sp, sp + dr.width(), dp);
            break;
        }
    }
    platform::NotifyDrawn(dest, dr);
    return 1;
}

int32_t GetDeviceCaps(HDC, int32_t index)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->geometry().size() : QSize(1024, 768);
    if (index == HORZRES)
        return size.width();
    if (index == VERTRES)
        return size.height();
    return 0;
}
