// The high-score celebration: a congratulation board over the table, three
// balloons rising over it again and again, and the circus music, from the
// moment a score of $500 or more enters the top ten until the list closes.
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <limits>

#include "core/modGlobal.h"
#include "media/CMidiFile.h"
#include "media/FMidiErr.h"
#include "platform/picture_box.h"
#include "platform/resources.h"
#include "table/FMorlek.h"

namespace {

// The box covers the whole table; the board inside it is 635 x 456, cut at the
// box's lower edge. The few columns right of the board show the back colour,
// the board's own darkest edge.
constexpr int kBoxWidth = 641;
constexpr int kBoxHeight = 449;
const QColor kBoardEdge(0x0c, 0x0a, 0x2a);

struct BalloonPicture {
    const char* name;
    int width, height;
};
constexpr BalloonPicture kBalloons[3] = {
    {"celebrate_balloon0", 70, 209},  // red
    {"celebrate_balloon1", 72, 183},  // blue
    {"celebrate_balloon2", 78, 208},  // green, a penguin on its string
};
// Room for the widest balloon with the 5 rows it rose from beneath it.
constexpr int kWorkWidth = 78;
constexpr int kWorkHeight = 219;
constexpr int kBackGroundHeight = 209;

// Each balloon keeps to a column of its own: the left edges it may start at,
// inclusive. With no balloon wider than 78 pixels the columns never overlap, so
// a balloon's saved background never holds another balloon.
struct Column {
    int32_t lo, hi;
};
constexpr Column kColumns[3] = {{1, 134}, {212, 346}, {425, 560}};

constexpr int32_t kStartY = 500;  // below the board: a balloon rises into view
constexpr int32_t kRise = 5;
constexpr int32_t kGoneY = -200;  // above the board: the balloon is erased there
// Record 0's height at which the second and the third balloon set off.
constexpr int32_t kSecondStarts = 466;
constexpr int32_t kThirdStarts = 233;

constexpr int16_t kDoneTick = 5;

}  // namespace

void FMorlek::buildCelebration()
{
    QWidget* c = client();
    picHighScore = new PictureBox(c, kBoxWidth, kBoxHeight);
    picHighScore->setObjectName(QStringLiteral("picHighScore"));
    picHighScore->move(0, 0);
    picHighScore->setBackColor(kBoardEdge);
    // Clicks and pointer moves over the board are the board's: the table under
    // it neither plays cards nor sounds.
    picHighScore->setAttribute(Qt::WA_NoMousePropagation);
    picHighScore->hide();

    for (int p = 0; p < 3; ++p) {
        const BalloonPicture& b = kBalloons[p];
        picSprite[p] = new PictureBox(c, b.width, b.height);
        picSprite[p]->hide();
        picMask[p] = new PictureBox(c, b.width, b.height);
        picMask[p]->setBackColor(Qt::white);
        picMask[p]->hide();
    }
    for (int i = 0; i < 3; ++i) {
        picWorkArea[i] = new PictureBox(c, kWorkWidth, kWorkHeight);
        picWorkArea[i]->hide();
        picBackGround[i] = new PictureBox(c, kWorkWidth, kBackGroundHeight);
        picBackGround[i]->hide();
    }

    tmrHighScore = new Timer(this, 5000, false);
    connect(tmrHighScore, &Timer::Timer_, this, &FMorlek::tmrHighScore_Timer);
    tmrSprites = new Timer(this, 10, false);
    connect(tmrSprites, &Timer::Timer_, this, &FMorlek::tmrSprites_Timer);
}

void FMorlek::LoadCelebrationPictures()
{
    // Drawn the first time a celebration needs them, not at every start: most
    // runs never see the board.
    if (mbCelebrationPicturesLoaded)
        return;
    mbCelebrationPicturesLoaded = true;
    // In the surfaces' device pixels: the balloons and their masks land on
    // them pixel for pixel.
    const qreal ratio = platform::SurfacePixelRatio();
    picHighScore->setPicture(platform::LoadPicture(QStringLiteral("celebrate_board"), QSize(), ratio));
    for (int p = 0; p < 3; ++p) {
        const BalloonPicture& b = kBalloons[p];
        const platform::MaskedSprite split = platform::SplitByAlpha(
            platform::LoadPicture(QString::fromLatin1(b.name), QSize(b.width, b.height), ratio));
        picSprite[p]->setPicture(split.sprite);
        picMask[p]->setPicture(split.mask);
    }
}

void FMorlek::CelebrateHighScore()
{
    LoadCelebrationPictures();
    if (gMidi && gMidi->Enabled()) {
        gMidi->Play(*this, QStringLiteral("Circus.mid"));
        if (!gMidi->Enabled())
            ShowMidiError(*this);  // the balloons rise all the same
    }

    picHighScore->raise();
    picHighScore->show();
    TickCount = 0;
    tmrHighScore->setEnabled(true);
    tmrSprites->setEnabled(true);
    EnableMenus(false);

    // The end of the game waits here while everything else goes on. A window
    // that closes meanwhile (its own events may even delete it) ends the wait
    // and the celebration with it.
    QPointer<FMorlek> self(this);
    const bool celebrated =
        WaitWithEvents([this] { return mbHighScoreDone; }, [&] { return !self || mbClosing || !Loaded(); });
    if (!self)
        return;
    if (!celebrated)
        EndHighScoreCelebration();
    mbHighScoreDone = false;
}

void FMorlek::EndHighScoreCelebration()
{
    // Also reached when the list was opened from the menu: nothing runs then.
    if (!picHighScore || picHighScore->isHidden())
        return;
    tmrMidi->setEnabled(false);
    tmrSprites->setEnabled(false);
    tmrHighScore->setEnabled(false);
    picHighScore->hide();
    if (gMidi && gMidi->Enabled() && gMidi->Active()) {
        gMidi->StopPlay(*this);
        if (!gMidi->Enabled())
            ShowMidiError(*this);
    }
    EnableMenus(true);
}

void FMorlek::tmrHighScore_Timer()
{
    // Later ticks only count; the count stops at its ceiling rather than come
    // round to the fifth tick again.
    if (TickCount < std::numeric_limits<int16_t>::max())
        ++TickCount;
    if (TickCount == kDoneTick)
        mbHighScoreDone = true;
}

void FMorlek::tmrSprites_Timer()
{
    LoadCelebrationPictures();
    MoveBalloons();
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && !Sprites[size_t(i)].Active)
            return;  // the balloons set off in order
        DrawBalloon(i);
    }
}

void FMorlek::MoveBalloons()
{
    // Moves and starts, in record order: each start sees record 0 where this
    // tick has already put it.
    SpriteInfo& first = Sprites[0];
    if (first.Active) {
        first.Y -= kRise;
    } else {
        first.Active = kTrue;
        first.PicIndex = 0;
        first.X = GetRandomNumber(kColumns[0].lo, kColumns[0].hi);
        first.Y = kStartY;
    }
    const int32_t startsBelow[3] = {0, kSecondStarts, kThirdStarts};
    for (int i = 1; i < 3; ++i) {
        SpriteInfo& s = Sprites[size_t(i)];
        if (s.Active) {
            s.Y -= kRise;
        } else if (first.Y < startsBelow[i]) {
            s.Active = kTrue;
            s.PicIndex = int16_t(i);
            s.X = GetRandomNumber(kColumns[i].lo, kColumns[i].hi);
            s.Y = kStartY;
        }
    }

    // A balloon erased at the top last tick comes back at the bottom, at a new
    // place, as the next balloon.
    for (int i = 0; i < 3; ++i) {
        SpriteInfo& s = Sprites[size_t(i)];
        if (s.Changed) {
            s.X = GetRandomNumber(kColumns[i].lo, kColumns[i].hi);
            s.Y = kStartY;
            s.PicIndex = int16_t((s.PicIndex + 1) % 3);
        }
    }

    for (int i = 0; i < 3; ++i) {
        if (Sprites[size_t(i)].Y == kGoneY)
            Sprites[size_t(i)].Hidden = kTrue;
    }
}

void FMorlek::DrawBalloon(int i)
{
    SpriteInfo& s = Sprites[size_t(i)];
    const HDC board = picHighScore->hDC();
    PictureBox* sprite = picSprite(s.PicIndex);
    PictureBox* mask = picMask(s.PicIndex);
    const HDC work = picWorkArea[i]->hDC();
    const HDC back = picBackGround[i]->hDC();
    const int32_t W = sprite->ScaleWidth();
    const int32_t H = sprite->ScaleHeight();
    // The place the balloon takes now, with the 5 rows below where it
    // stood last tick.
    BitBlt(work, 0, 0, W, H + kRise, board, s.X, s.Y, SRCCOPY);
    // Last tick's balloon out of the picture, unless it stood elsewhere.
    if (!s.Changed)
        BitBlt(work, 0, kRise, W, H, back, 0, 0, SRCCOPY);
    BitBlt(back, 0, 0, W, H, work, 0, 0, SRCCOPY);
    if (!s.Hidden) {
        BitBlt(work, 0, 0, W, H, mask->hDC(), 0, 0, SRCAND);
        BitBlt(work, 0, 0, W, H, sprite->hDC(), 0, 0, SRCPAINT);
    }
    BitBlt(board, s.X, s.Y, W, H + kRise, work, 0, 0, SRCCOPY);
    picHighScore->Refresh();
    if (s.Hidden) {
        s.Hidden = kFalse;
        s.Changed = kTrue;
    } else {
        s.Changed = kFalse;
    }
}

void EnableMenus(bool enable)
{
    FMorlek* w = FMorlek::Existing();
    if (!w)
        return;
    // A menu whose title is disabled cannot be opened, and the shortcuts of
    // its items do nothing until it is enabled again.
    for (QMenu* menu : {w->mnuFileH, w->mnuUserH, w->mnuOptionH, w->mnuHelpH}) {
        if (menu)
            menu->menuAction()->setEnabled(enable);
    }
}
