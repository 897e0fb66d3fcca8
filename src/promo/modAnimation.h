#pragma once
// Masked sprites drawn over a picture without flicker. Each procedure performs
// one step of one sprite's animation: it composes the step in a work surface
// and changes the visible destination with a single copy, so no half-drawn
// step ever shows. Sprites follow the AND/OR convention: the mask is black where
// the sprite is opaque and white elsewhere, the sprite black where it is
// transparent. The callers own every surface and every record; the module keeps
// nothing between calls.
#include <cstdint>

class PictureBox;

// One animated sprite, in pixels. The Booleans are 16-bit: 0 false, -1 true,
// and any non-zero value counts as true.
struct SpriteInfo {
    int32_t X = 0;
    int32_t Y = 0;
    int16_t PicIndex = 0;
    int16_t Active = 0;
    int16_t Changed = 0;
    int16_t Hidden = 0;
    int16_t NumFrames = 0;
    int32_t Frame = 0;
    int32_t FrameWidth = 0;
};

constexpr int16_t kTrue = -1;
constexpr int16_t kFalse = 0;

// The movers draw the sprite one step further than (Rec.X, Rec.Y), where it
// was last drawn, and leave X and Y to the caller. Changed set means the last
// drawing was elsewhere: one step above for the down movers, one step below for
// the up movers, one step right and up for MoveSpriteUpLeftAfterTurn (which
// clears Changed; the others leave it as they found it). Hidden draws no sprite
// but still restores and saves the background. dx and dy are 0 or more.
void MoveSpriteDownRight(PictureBox& Sprite, PictureBox& Mask, PictureBox& Work, PictureBox& BackGround,
                         PictureBox& Dest, SpriteInfo& Rec, int32_t dx, int32_t dy);
void MoveSpriteDownLeft(PictureBox& Sprite, PictureBox& Mask, PictureBox& Work, PictureBox& BackGround,
                        PictureBox& Dest, SpriteInfo& Rec, int32_t dx, int32_t dy);
void MoveSpriteUpRight(PictureBox& Sprite, PictureBox& Mask, PictureBox& Work, PictureBox& BackGround,
                       PictureBox& Dest, SpriteInfo& Rec, int32_t dx, int32_t dy);
void MoveSpriteUpLeft(PictureBox& Sprite, PictureBox& Mask, PictureBox& Work, PictureBox& BackGround,
                      PictureBox& Dest, SpriteInfo& Rec, int32_t dx, int32_t dy);
void MoveSpriteUpLeftAfterTurn(PictureBox& Sprite, PictureBox& Mask, PictureBox& Work,
                               PictureBox& BackGround, PictureBox& Dest, SpriteInfo& Rec, int32_t dx,
                               int32_t dy);

// Draws the current frame 3 pixels right of (X, Y) over whatever is there,
// inside the sprite's W-wide region; BackGround, dx and dy are not used.
void AnimateSpriteInPlace(PictureBox& Sprite, PictureBox& Mask, PictureBox& Work, PictureBox& BackGround,
                          PictureBox& Dest, SpriteInfo& Rec, int32_t dx, int32_t dy);

// Raises a sprite by Step over a backdrop that is the same all along its path
// (BackGround: a fixed picture of it, only read). The work image is built when
// Changed is set and reused otherwise; Changed is cleared. Nothing is drawn
// above row 69 - Step.
void MoveSpriteUp(PictureBox& Sprite, PictureBox& Mask, PictureBox& Work, PictureBox& BackGround,
                  PictureBox& Dest, SpriteInfo& Rec, int32_t Step);

// Moves a plane (a strip of frames FrameWidth apart, masks likewise) with a
// sign trailing at its right Step pixels to the left.
void MoveSpritePairLeft(PictureBox& PlaneSprite, PictureBox& PlaneMask, PictureBox& SignSprite,
                        PictureBox& SignMask, PictureBox& Work, PictureBox& BackGround, PictureBox& Dest,
                        SpriteInfo& Rec, int32_t Step);

// Shows the top Rows rows of a sprite composed over the background that was
// under it when First was set; that background is kept in BackGround.
void RevealSprite(PictureBox& Sprite, PictureBox& Mask, PictureBox& Work, PictureBox& BackGround,
                  PictureBox& Dest, int32_t X, int32_t Y, int16_t& First, int32_t Rows);

// Puts back Rows rows of a saved background from row Row on; Source is read
// into Work only on a call with First set.
void RestoreBackgroundStrip(PictureBox& Work, PictureBox& Source, PictureBox& Dest, int32_t X, int32_t Y,
                            int16_t& First, int32_t Row, int32_t Rows);
