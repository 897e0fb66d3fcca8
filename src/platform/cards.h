#pragma once
// The card-drawing library: our own card faces, 71 x 96 logical pixels. Each
// face is rendered the first time it is drawn at a pixel ratio (about 0.2 ms);
// from then on cdtDraw only copies the prepared face into the context's image,
// so a whole table redraw costs well under a millisecond.
#include "platform/gdi.h"

#include <QString>
#include <cstdint>

// Readies the library for the screen's device pixel ratio and fills width and
// height with a card's size in logical pixels (71 x 96). Returns non-zero on
// success; on failure it sets Err and returns 0.
int32_t cdtInit(int32_t& width, int32_t& height);
// The same at a given device pixel ratio (a screen the caller knows better, tests).
int32_t cdtInit(int32_t& width, int32_t& height, double pixelRatio);

// Paints the face of card (rank * 4 + suit: suits 0 clubs, 1 diamonds, 2 hearts,
// 3 spades; ranks 0 ace to 12 king) whole and opaque with its top-left corner at
// (x, y), over whatever is there, clipped to the image. On an image with a device
// pixel ratio above 1, x and y are logical pixels. type 0 draws the face (the only
// kind this library has); color is not used by faces. Returns non-zero when drawn
// (a card wholly outside the image counts as drawn); 0 with Err set before
// cdtInit, after cdtTerm, for a card outside 0 to 51, another type, a context
// without a 32-bit image, or no memory to render the face.
int32_t cdtDraw(HDC dc, int32_t x, int32_t y, int32_t card, int32_t type, int32_t color);

// Releases the faces. Later draws fail until the next cdtInit. Returns non-zero.
int32_t cdtTerm();

namespace platform {
constexpr int32_t CardWidth = 71;
constexpr int32_t CardHeight = 96;
}  // namespace platform
