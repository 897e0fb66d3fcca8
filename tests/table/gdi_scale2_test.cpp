// The sprite surfaces at twice the pixel density: the scene and the
// celebration move in logical pixels as ever, while every surface holds the
// screen's device pixels and every copy carries all of them, so a composed
// sprite is as sharp as the picture it comes from.
#include <QApplication>
#include <QPainter>
#include <gtest/gtest.h>

#include "core/modGlobal.h"
#include "platform/gdi.h"
#include "platform/picture_box.h"
#include "promo/FWantMore.h"
#include "support/images.h"
#include "support/main_window.h"
#include "support/program_folder.h"
#include "table/FMorlek.h"

namespace {

// This whole program runs at twice the density: set before the application starts.
const bool kTwiceTheDensity = [] {
    qputenv("QT_SCALE_FACTOR", "2");
    return true;
}();

// Of the 2 x 2 blocks of device pixels inside rect (logical), the share whose
// four pixels are not all alike: 0 for a picture drawn at half the density and
// doubled.
double sharpShare(const QImage& image, const QRect& rect)
{
    const int ratio = int(image.devicePixelRatio());
    int blocks = 0, sharp = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QPoint d(x * ratio, y * ratio);
            if (!image.rect().contains(d + QPoint(1, 1)))
                continue;
            const QRgb p = image.pixel(d);
            ++blocks;
            if (image.pixel(d + QPoint(1, 0)) != p || image.pixel(d + QPoint(0, 1)) != p ||
                image.pixel(d + QPoint(1, 1)) != p)
                ++sharp;
        }
    return blocks ? double(sharp) / blocks : 0.0;
}

// Device pixels of base where sprite and mask (at 0, 0) have been put at the
// logical point at: (base AND mask) OR sprite, pixel for pixel.
QImage composed(QImage base, const QImage& sprite, const QImage& mask, QPoint at)
{
    const QPoint d = at * int(base.devicePixelRatio());
    for (int y = 0; y < sprite.height(); ++y)
        for (int x = 0; x < sprite.width(); ++x)
            if (base.rect().contains(d + QPoint(x, y)))
                base.setPixel(d + QPoint(x, y), (base.pixel(d + QPoint(x, y)) & mask.pixel(x, y)) | sprite.pixel(x, y));
    return base;
}

using testsupport::firstDifferingPixel;

TEST(SurfacesAtTwiceTheDensity, ACopyTakesEveryDevicePixelOfItsLogicalBlock)
{
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0);
    EXPECT_EQ(platform::SurfacePixelRatio(), 2.0);
    // A 3 x 2 sprite with detail finer than a logical pixel: a checkerboard of
    // device pixels where it is opaque, clear in its last column.
    QImage picture(6, 4, QImage::Format_ARGB32);
    picture.setDevicePixelRatio(2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            picture.setPixel(x, y, x >= 4 ? 0u : ((x + y) % 2 ? 0xFFFF0000u : 0xFF0000FFu));
    const platform::MaskedSprite split = platform::SplitByAlpha(picture);
    EXPECT_EQ(split.sprite.devicePixelRatio(), 2.0);

    PictureBox sprite(nullptr, 3, 2), mask(nullptr, 3, 2), stage(nullptr, 8, 5);
    sprite.setPicture(split.sprite);
    mask.setPicture(split.mask);
    stage.setBackColor(QColor(0, 0x80, 0));
    EXPECT_EQ(stage.ScaleWidth(), 8);
    EXPECT_EQ(stage.image().size(), QSize(16, 10));
    const QImage before = stage.image().copy();
    const QPoint at(4, 2);
    BitBlt(stage.hDC(), at.x(), at.y(), 3, 2, mask.hDC(), 0, 0, SRCAND);
    BitBlt(stage.hDC(), at.x(), at.y(), 3, 2, sprite.hDC(), 0, 0, SRCPAINT);
    EXPECT_EQ(firstDifferingPixel(stage.image(), composed(before, sprite.image(), mask.image(), at)), "");
    EXPECT_EQ(stage.image().pixel(8, 4), 0xFF0000FFu);
    EXPECT_EQ(stage.image().pixel(9, 4), 0xFFFF0000u);
    EXPECT_EQ(stage.image().pixel(12, 4), 0xFF008000u);  // the clear column keeps the stage

    // Clipped at the stage's edge in logical pixels, whole device blocks.
    BitBlt(stage.hDC(), 7, 4, 3, 2, sprite.hDC(), 0, 0, SRCCOPY);
    EXPECT_EQ(stage.image().pixel(14, 8), 0xFF0000FFu);
    EXPECT_EQ(stage.image().pixel(15, 9), 0xFF0000FFu);

    // A picture of one pixel a pixel lands with each pixel a whole block.
    QImage plain(2, 1, QImage::Format_RGB32);
    plain.setPixel(0, 0, 0xFFFF0000u);
    plain.setPixel(1, 0, 0xFF0000FFu);
    HDC plainDc = platform::CreateImageDC(&plain);
    BitBlt(stage.hDC(), 0, 0, 2, 1, plainDc, 0, 0, SRCCOPY);
    platform::DeleteImageDC(plainDc);
    for (const QPoint d : {QPoint(0, 0), QPoint(1, 1)}) {
        EXPECT_EQ(stage.image().pixel(d), 0xFFFF0000u);
        EXPECT_EQ(stage.image().pixel(d + QPoint(2, 0)), 0xFF0000FFu);
    }
}

class WantMoreAtTwiceTheDensity : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        gSoundOn = false;
        savedMidi = gMidi;
        gMidi = nullptr;
    }
    void TearDown() override
    {
        if (FWantMore* f = FWantMore::Existing())
            f->Unload();
        testsupport::closeAllForms();
        gMidi = savedMidi;
        ProgramFolderTest::TearDown();
    }
    CMidiFile* savedMidi = nullptr;
};

// The left balloon speaks at the 42nd tick: on the stage it is the picture at
// twice its size put through its mask, not a doubled small one; the scene's
// places and sizes stay logical.
TEST_F(WantMoreAtTwiceTheDensity, TheSpeechBalloonIsComposedInDevicePixels)
{
    FWantMore& f = FWantMore::Default();
    for (Timer* t : {f.tmrAnim, f.smTimer, f.tmrUFO, f.tmrMidi})
        t->setEnabled(false);
    EXPECT_EQ(f.picForm->geometry(), QRect(0, 0, 365, 249));
    ASSERT_EQ(f.picForm->image().size(), QSize(730, 498));
    const QImage backdrop = f.picForm->image().copy();
    EXPECT_GT(sharpShare(backdrop, QRect(0, 0, 365, 249)), 0.01);
    for (int tick = 1; tick <= 42; ++tick)
        f.tmrAnim_Timer();
    const QImage want = composed(backdrop, f.picSprite[0]->image(), f.picMask[0]->image(), QPoint(0, 104));
    EXPECT_EQ(firstDifferingPixel(f.picForm->image(), want), "");
    EXPECT_GT(sharpShare(f.picForm->image(), QRect(0, 104, 133, 145)), 0.01);
    EXPECT_GT(sharpShare(f.picSprite[0]->image(), QRect(0, 0, 133, 145)), 0.01);
}

class CelebrationAtTwiceTheDensity : public testsupport::MainWindowTest {};

// A balloon risen into view stands on the board through its mask in device
// pixels, from the picture drawn at twice its size.
TEST_F(CelebrationAtTwiceTheDensity, TheBalloonsAreComposedInDevicePixels)
{
    f->LoadCelebrationPictures();
    const QImage clean = f->picHighScore->image().copy();
    EXPECT_EQ(clean.size(), QSize(1282, 898));
    gRandomSeed = 20250601;
    for (int tick = 0; tick < 40; ++tick)
        f->tmrSprites_Timer();
    const SpriteInfo& s = f->Sprites[0];
    ASSERT_TRUE(s.Active && !s.Changed);
    ASSERT_LT(s.Y, 449 - 100);  // well into view
    const PictureBox& sprite = *f->picSprite(s.PicIndex);
    const QImage want = composed(clean, sprite.image(), f->picMask(s.PicIndex)->image(), QPoint(s.X, s.Y));
    const QRect place(s.X, s.Y, sprite.ScaleWidth(), sprite.ScaleHeight());
    EXPECT_EQ(firstDifferingPixel(f->picHighScore->image().copy(QRect(place.topLeft() * 2, place.size() * 2)),
                         want.copy(QRect(place.topLeft() * 2, place.size() * 2))),
              "");
    EXPECT_GT(sharpShare(f->picHighScore->image(), place), 0.01);
}

}  // namespace
