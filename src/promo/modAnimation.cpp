#include "promo/modAnimation.h"

#include "platform/gdi.h"
#include "platform/picture_box.h"

namespace {

// One rectangle copy; a copy that cannot be made leaves its target alone.
inline void blt(PictureBox& dest, int32_t x, int32_t y, int32_t w, int32_t h, PictureBox& src, int32_t sx,
                int32_t sy, uint32_t rop)
{
    BitBlt(dest.hDC(), x, y, w, h, src.hDC(), sx, sy, rop);
}

// The same, followed by a refresh of the target.
inline void bltShow(PictureBox& dest, int32_t x, int32_t y, int32_t w, int32_t h, PictureBox& src,
                    int32_t sx, int32_t sy, uint32_t rop)
{
    blt(dest, x, y, w, h, src, sx, sy, rop);
    dest.Refresh();
}

inline int32_t frameOffset(const SpriteInfo& rec)
{
    return rec.NumFrames > 0 ? rec.FrameWidth * rec.Frame : 0;
}

// Where a diagonal mover puts things inside its work surface. The region of
// Dest it works on starts at (X + ox, Y + oy) and is (W + dx) x (H + extraH).
struct MoverGeometry {
    int32_t ox, oy;            // region corner relative to (X, Y)
    int32_t extraH;            // region height beyond H
    int32_t oldX, oldY;        // old background in Work when Changed is clear
    // old background when Changed is set: w x h from BackGround (srcY) to Work (x, y)
    int32_t chgW, chgH, chgSrcY, chgX, chgY;
    int32_t newX, newY;        // the new place in Work
};

void moveSprite(PictureBox& Sprite, PictureBox& Mask, PictureBox& Work, PictureBox& BackGround,
                PictureBox& Dest, const SpriteInfo& Rec, int32_t dx, const MoverGeometry& g)
{
    const int32_t W = Mask.ScaleWidth();
    const int32_t H = Mask.ScaleHeight();
    const int32_t fo = frameOffset(Rec);
    const int32_t rx = Rec.X + g.ox;
    const int32_t ry = Rec.Y + g.oy;
    const int32_t rw = W + dx;
    const int32_t rh = H + g.extraH;

    bltShow(Work, 0, 0, rw, rh, Dest, rx, ry, SRCCOPY);
    // The old image goes before the new background is saved, so where the two
    // places overlap the saved background holds none of the old image.
    if (Rec.Changed == 0)
        bltShow(Work, g.oldX, g.oldY, W, H, BackGround, 0, 0, SRCCOPY);
    else
        bltShow(Work, g.chgX, g.chgY, g.chgW, g.chgH, BackGround, 0, g.chgSrcY, SRCCOPY);
    bltShow(BackGround, 0, 0, W, H, Work, g.newX, g.newY, SRCCOPY);
    if (Rec.Hidden == 0) {
        bltShow(Work, g.newX, g.newY, W, H, Mask, 0, 0, SRCAND);
        bltShow(Work, g.newX, g.newY, W, H, Sprite, fo, 0, SRCPAINT);
    }
    bltShow(Dest, rx, ry, rw, rh, Work, 0, 0, SRCCOPY);
}

// A rising sprite vanishes row by row at this line of the destination (the
// top of the beam it rises in, plus one step).
constexpr int32_t kRiseTopRow = 69;

}  // namespace

void MoveSpriteDownRight(PictureBox& Sprite, PictureBox& Mask, PictureBox& Work, PictureBox& BackGround,
                         PictureBox& Dest, SpriteInfo& Rec, int32_t dx, int32_t dy)
{
    const int32_t W = Mask.ScaleWidth();
    const int32_t H = Mask.ScaleHeight();
    moveSprite(Sprite, Mask, Work, BackGround, Dest, Rec, dx,
               {0, 0, dy, 0, 0, W, H - dy, dy, 0, 0, dx, dy});
}

void MoveSpriteDownLeft(PictureBox& Sprite, PictureBox& Mask, PictureBox& Work, PictureBox& BackGround,
                        PictureBox& Dest, SpriteInfo& Rec, int32_t dx, int32_t dy)
{
    const int32_t W = Mask.ScaleWidth();
    const int32_t H = Mask.ScaleHeight();
    moveSprite(Sprite, Mask, Work, BackGround, Dest, Rec, dx,
               {-dx, 0, dy, dx, 0, W, H - dy, dy, dx, 0, 0, dy});
}

void MoveSpriteUpRight(PictureBox& Sprite, PictureBox& Mask, PictureBox& Work, PictureBox& BackGround,
                       PictureBox& Dest, SpriteInfo& Rec, int32_t dx, int32_t dy)
{
    const int32_t W = Mask.ScaleWidth();
    const int32_t H = Mask.ScaleHeight();
    moveSprite(Sprite, Mask, Work, BackGround, Dest, Rec, dx,
               {0, -dy, 2 * dy, 0, dy, W, H + dy, 0, 0, 2 * dy, dx, 0});
}

void MoveSpriteUpLeft(PictureBox& Sprite, PictureBox& Mask, PictureBox& Work, PictureBox& BackGround,
                      PictureBox& Dest, SpriteInfo& Rec, int32_t dx, int32_t dy)
{
    const int32_t W = Mask.ScaleWidth();
    const int32_t H = Mask.ScaleHeight();
    moveSprite(Sprite, Mask, Work, BackGround, Dest, Rec, dx,
               {-dx, -dy, 2 * dy, dx, dy, W, H + dy, 0, dx, 2 * dy, 0, 0});
}

void MoveSpriteUpLeftAfterTurn(PictureBox& Sprite, PictureBox& Mask, PictureBox& Work,
                               PictureBox& BackGround, PictureBox& Dest, SpriteInfo& Rec, int32_t dx,
                               int32_t dy)
{
    const int32_t W = Mask.ScaleWidth();
    const int32_t H = Mask.ScaleHeight();
    moveSprite(Sprite, Mask, Work, BackGround, Dest, Rec, dx,
               {-dx, -dy, 2 * dy, dx, dy, W, H, 0, 2 * dx, 0, 0, 0});
    Rec.Changed = kFalse;
}

void AnimateSpriteInPlace(PictureBox& Sprite, PictureBox& Mask, PictureBox& Work, PictureBox&, PictureBox& Dest,
                          SpriteInfo& Rec, int32_t, int32_t)
{
    // The frame sits 3 pixels into the region: the place a 3-pixel approach
    // step left the sprite at, while the record still names the step before.
    constexpr int32_t kInset = 3;
    const int32_t W = Mask.ScaleWidth();
    const int32_t H = Mask.ScaleHeight();
    const int32_t fo = frameOffset(Rec);
    bltShow(Work, 0, 0, W, H, Dest, Rec.X, Rec.Y, SRCCOPY);
    if (Rec.Hidden == 0) {
        bltShow(Work, kInset, 0, W, H, Mask, 0, 0, SRCAND);
        bltShow(Work, kInset, 0, W, H, Sprite, fo, 0, SRCPAINT);
    }
    bltShow(Dest, Rec.X, Rec.Y, W, H, Work, 0, 0, SRCCOPY);
}

void MoveSpriteUp(PictureBox& Sprite, PictureBox& Mask, PictureBox& Work, PictureBox& BackGround,
                  PictureBox& Dest, SpriteInfo& Rec, int32_t Step)
{
    const int32_t W = Mask.ScaleWidth();
    const int32_t H = Mask.ScaleHeight();
    const int32_t clip = Rec.Y <= kRiseTopRow ? kRiseTopRow - Rec.Y : 0;
    if (Rec.Changed != 0) {
        // The sprite with Step rows of backdrop below it: drawn one step
        // higher, those rows cover the bottom of the previous image.
        blt(Work, 0, 0, W, H + Step, BackGround, 0, 0, SRCCOPY);
        blt(Work, 0, 0, W, H, Mask, 0, 0, SRCAND);
        blt(Work, 0, 0, W, H, Sprite, 0, 0, SRCPAINT);
        Work.Refresh();
    }
    bltShow(Dest, Rec.X, Rec.Y - Step + clip, W, H + Step - clip, Work, 0, clip, SRCCOPY);
    Rec.Changed = kFalse;
}

void MoveSpritePairLeft(PictureBox& PlaneSprite, PictureBox& PlaneMask, PictureBox& SignSprite,
                        PictureBox& SignMask, PictureBox& Work, PictureBox& BackGround, PictureBox& Dest,
                        SpriteInfo& Rec, int32_t Step)
{
    const int32_t FW = Rec.FrameWidth;
    const int32_t Ws = SignSprite.ScaleWidth();
    const int32_t H = PlaneMask.ScaleHeight();
    const int32_t Wp = FW + Ws;
    const int32_t Wc = Wp + 3 * Step;
    const int32_t fo = Rec.Frame > 0 ? FW * Rec.Frame : 0;

    bltShow(Work, 0, 0, Wc, H, Dest, Rec.X - Step, Rec.Y, SRCCOPY);
    bltShow(Work, Step, 0, Wp, H, BackGround, 0, 0, SRCCOPY);
    bltShow(BackGround, 0, 0, Wp, H, Work, 0, 0, SRCCOPY);
    if (Rec.Hidden == 0) {
        blt(Work, 0, 0, FW, H, PlaneMask, fo, 0, SRCAND);
        blt(Work, FW, 0, Ws, H, SignMask, 0, 0, SRCAND);
        Work.Refresh();
        blt(Work, 0, 0, FW, H, PlaneSprite, fo, 0, SRCPAINT);
        blt(Work, FW, 0, Ws, H, SignSprite, 0, 0, SRCPAINT);
        Work.Refresh();
    }
    bltShow(Dest, Rec.X - Step, Rec.Y, Wc, H, Work, 0, 0, SRCCOPY);
}

void RevealSprite(PictureBox& Sprite, PictureBox& Mask, PictureBox& Work, PictureBox& BackGround,
                  PictureBox& Dest, int32_t X, int32_t Y, int16_t& First, int32_t Rows)
{
    const int32_t W = Mask.ScaleWidth();
    const int32_t H = Mask.ScaleHeight();
    if (First != 0) {
        bltShow(Work, 0, 0, W, H, Dest, X, Y, SRCCOPY);
        // Kept untouched, to be put back when the sprite is drawn back in.
        bltShow(BackGround, 0, 0, W, H, Work, 0, 0, SRCCOPY);
        bltShow(Work, 0, 0, W, H, Mask, 0, 0, SRCAND);
        bltShow(Work, 0, 0, W, H, Sprite, 0, 0, SRCPAINT);
        First = kFalse;
    }
    bltShow(Dest, X, Y, W, Rows, Work, 0, 0, SRCCOPY);
}

void RestoreBackgroundStrip(PictureBox& Work, PictureBox& Source, PictureBox& Dest, int32_t X, int32_t Y,
                            int16_t& First, int32_t Row, int32_t Rows)
{
    const int32_t Ws = Source.ScaleWidth();
    const int32_t Hs = Source.ScaleHeight();
    if (First != 0) {
        bltShow(Work, 0, 0, Ws, Hs, Source, 0, 0, SRCCOPY);
        First = kFalse;
    }
    bltShow(Dest, X, Y + Row, Ws, Rows, Work, 0, Row, SRCCOPY);
}
