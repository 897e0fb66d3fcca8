#include "platform/gdi.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstring>

struct DeviceContext {
    QImage* image = nullptr;
    std::function<void(const QRect&)> changed;
    std::function<void()> prepare;
};

namespace platform {
qreal SurfacePixelRatio()
{
    const qreal screen = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    return std::max(1.0, std::ceil(screen - 1e-6));
}

HDC CreateImageDC(QImage* image, std::function<void(const QRect&)> changed, std::function<void()> prepare)
{
    return new DeviceContext{image, std::move(changed), std::move(prepare)};
}

void DeleteImageDC(HDC dc) { delete dc; }

QImage* ImageOf(HDC dc)
{
    if (!dc)
        return nullptr;
    if (dc->prepare)
        dc->prepare();
    return dc->image;
}

void NotifyDrawn(HDC dc, const QRect& rect)
{
    if (!dc || !dc->image)
        return;
    const QRect clipped = rect.intersected(dc->image->rect());
    if (!clipped.isEmpty() && dc->changed)
        dc->changed(clipped);
}

void LayPicture(QImage& surface, const QColor& back, const QImage& picture)
{
    surface.fill(back);
    if (!picture.isNull()) {
        QPainter p(&surface);
        p.drawImage(QPointF(0, 0), picture);
    }
}

MaskedSprite SplitByAlpha(const QImage& picture)
{
    // Straight (not premultiplied) colour, so an edge pixel keeps its full colour.
    const QImage src = picture.convertToFormat(QImage::Format_ARGB32);
    MaskedSprite out{QImage(src.size(), QImage::Format_RGB32), QImage(src.size(), QImage::Format_RGB32)};
    out.sprite.setDevicePixelRatio(picture.devicePixelRatio());
    out.mask.setDevicePixelRatio(picture.devicePixelRatio());
    for (int y = 0; y < src.height(); ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(src.constScanLine(y));
        auto* sp = reinterpret_cast<uint32_t*>(out.sprite.scanLine(y));
        auto* mp = reinterpret_cast<uint32_t*>(out.mask.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const bool opaque = qAlpha(s[x]) >= 128;
            sp[x] = opaque ? (0xFF000000u | s[x]) : 0xFF000000u;
            mp[x] = opaque ? 0xFF000000u : 0xFFFFFFFFu;
        }
    }
    return out;
}
}  // namespace platform

namespace {
// One row of a block (the two rows never overlap), four pixels at a time: each
// four are read whole before they are combined, so GCC and Clang turn the inner
// loop into one vector operation at -O2 (GCC leaves a single loop over the row
// scalar at -O2).
template <class Op>
void combineRow(uint32_t* dp, const uint32_t* sp, int n, Op op)
{
    constexpr uint32_t kOpaque = 0xFF000000u;
    constexpr int kLanes = 4;
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        uint32_t a[kLanes], b[kLanes];
        std::memcpy(a, dp + i, sizeof a);
        std::memcpy(b, sp + i, sizeof b);
        for (int k = 0; k < kLanes; ++k)
            a[k] = op(a[k], b[k]) | kOpaque;
        std::memcpy(dp + i, a, sizeof a);
    }
    for (; i < n; ++i)
        dp[i] = op(dp[i], sp[i]) | kOpaque;
}

void rasterRow(uint32_t* dp, const uint32_t* sp, int n, uint32_t rop)
{
    switch (rop) {
    case SRCAND: combineRow(dp, sp, n, [](auto a, auto b) { return a & b; }); break;
    case SRCPAINT: combineRow(dp, sp, n, [](auto a, auto b) { return a | b; }); break;
    default: std::memcpy(dp, sp, size_t(n) * sizeof(uint32_t)); break;
    }
}
}  // namespace

namespace {
// A logical rectangle in the pixels of an image with the given ratio.
QRect toDevice(const QRect& r, qreal ratio)
{
    if (ratio == 1.0)
        return r;
    const auto at = [ratio](int v) { return int(std::lround(v * ratio)); };
    return QRect(QPoint(at(r.left()), at(r.top())), QPoint(at(r.left() + r.width()) - 1, at(r.top() + r.height()) - 1));
}

// An image's extent in logical pixels.
QRect logicalRect(const QImage& image)
{
    const qreal ratio = image.devicePixelRatio();
    return QRect(0, 0, int(image.width() / ratio), int(image.height() / ratio));
}
}  // namespace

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
    const QRect sClip = sr.intersected(logicalRect(*s));
    dr.adjust(sClip.left() - sr.left(), sClip.top() - sr.top(), sClip.right() - sr.right(),
              sClip.bottom() - sr.bottom());
    sr = sClip;
    const QRect dClip = dr.intersected(logicalRect(*d));
    sr.adjust(dClip.left() - dr.left(), dClip.top() - dr.top(), dClip.right() - dr.right(),
              dClip.bottom() - dr.bottom());
    dr = dClip;
    if (dr.isEmpty())
        return 1;
    if (d->format() != QImage::Format_RGB32 || s->format() != QImage::Format_RGB32)
        return 0;
    // From here on in each image's own pixels.
    dr = toDevice(dr, d->devicePixelRatio()).intersected(d->rect());
    sr = toDevice(sr, s->devicePixelRatio()).intersected(s->rect());
    QImage block;
    if (sr.size() != dr.size()) {
        // Surfaces of different ratios: the source block is brought to the
        // destination's pixels, each pixel repeated or dropped whole.
        block = s->copy(sr).scaled(dr.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        s = &block;
        sr = block.rect();
    } else if (d == s && dr.intersects(sr)) {
        // A block copied within one image may overlap itself: take it out first.
        block = s->copy(sr);
        s = &block;
        sr.moveTo(0, 0);
    }
    uchar* dBits = d->bits();
    const uchar* sBits = s->constBits();
    const qsizetype dStride = d->bytesPerLine();
    const qsizetype sStride = s->bytesPerLine();
    for (int row = 0; row < dr.height(); ++row) {
        auto* dp = reinterpret_cast<uint32_t*>(dBits + (dr.top() + row) * dStride) + dr.left();
        const auto* sp = reinterpret_cast<const uint32_t*>(sBits + (sr.top() + row) * sStride) + sr.left();
        rasterRow(dp, sp, dr.width(), rop);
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
