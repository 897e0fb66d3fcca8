#pragma once
// Device contexts: a drawing surface backed by an RGB32 image. A window's
// surface tells its owner after every drawing call, so a window that draws
// straight to the screen can show each step at once.
#include <QColor>
#include <QImage>
#include <QRect>
#include <cstdint>
#include <functional>

struct DeviceContext;
using HDC = DeviceContext*;

namespace platform {
// Device pixels to a logical pixel on a drawing surface: the screen's ratio,
// rounded up to a whole number, so that every logical rectangle is a whole
// block of device pixels and the AND and OR masks meet their sprites exactly.
qreal SurfacePixelRatio();

// A context drawing into image (which must outlive it). changed runs after each
// drawing call with the rectangle touched, in the image's own (device) pixels,
// already clipped to the image; prepare runs before the image is handed out
// (ImageOf), to bring it up to date.
HDC CreateImageDC(QImage* image, std::function<void(const QRect&)> changed = {},
                  std::function<void()> prepare = {});
void DeleteImageDC(HDC dc);
QImage* ImageOf(HDC dc);
// To be called by a stand-in after it drew into the context's image.
void NotifyDrawn(HDC dc, const QRect& rect);

// A wiped surface: filled with `back`, `picture` (when there is one) drawn at
// its top left.
void LayPicture(QImage& surface, const QColor& back, const QImage& picture);

// A sprite and its mask for the AND/OR raster operations, both RGB32 at the
// picture's pixel ratio: where the picture is opaque (alpha 128 or more) the
// mask is black and the sprite keeps the picture's colour; everywhere else the
// mask is white and the sprite black.
struct MaskedSprite {
    QImage sprite;
    QImage mask;
};
MaskedSprite SplitByAlpha(const QImage& picture);
}  // namespace platform

constexpr uint32_t SRCCOPY = 0x00CC0020;
constexpr uint32_t SRCAND = 0x008800C6;
constexpr uint32_t SRCPAINT = 0x00EE0086;

// Copies a w x h block from src at (xs, ys) to dest at (x, y) with the raster
// operation, clipped to both images. Positions and sizes are logical pixels;
// each image takes the block at its own pixel ratio, so a surface that holds
// device pixels gets every one of them. Returns non-zero on success.
int32_t BitBlt(HDC dest, int32_t x, int32_t y, int32_t w, int32_t h, HDC src, int32_t xs,
               int32_t ys, uint32_t rop);

constexpr int32_t HORZRES = 8;
constexpr int32_t VERTRES = 10;
// HORZRES and VERTRES: the screen's size in pixels, whatever the context.
int32_t GetDeviceCaps(HDC dc, int32_t index);
