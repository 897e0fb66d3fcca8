#include "promo/FWantMore.h"

#include <QCursor>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "core/CenterForm.h"
#include "core/maker.h"
#include "core/modGlobal.h"
#include "dialogs/dialog_parts.h"
#include "media/CMidiFile.h"
#include "media/FMidiErr.h"
#include "media/modSoundLib.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/shell.h"
#include "platform/vberror.h"

namespace {

// Stage places of the scene, in pixels.
constexpr int32_t kBalloonW = 137;  // every balloon copy: the picture and a 4-pixel margin
constexpr int32_t kBalloonH = 149;
constexpr int32_t kLeftBalloonX = 0;
constexpr int32_t kRightBalloonX = 232;
constexpr int32_t kBalloonY = 104;
constexpr int32_t kPenguinW = 50;
constexpr int32_t kPenguinH = 60;
constexpr int32_t kPenguinPitch = 54;  // one frame every 54 pixels of the strip
constexpr int32_t kRayX = 108;
constexpr int32_t kRayY = 66;
constexpr int32_t kRayH = 200;
constexpr int32_t kCaptiveX = 172;
constexpr int32_t kCaptiveStartY = 251;
constexpr int32_t kHoverX = 158;

// A picture of the program at its own size, in the sprite surfaces' device
// pixels, so that it lands on them pixel for pixel.
QImage picture(const QString& name, qreal ratio = platform::SurfacePixelRatio())
{
    QImage img = platform::LoadPicture(name, QSize(), ratio);
    if (img.isNull())
        Err.Clear();  // a missing picture leaves its surface blank; the scene goes on
    return img;
}

// The part of a picture inside a logical rectangle, at the picture's ratio.
QImage part(const QImage& img, const QRect& logical)
{
    const qreal ratio = img.devicePixelRatio();
    QImage out = img.copy(QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio).toRect());
    out.setDevicePixelRatio(ratio);
    return out;
}

// A sprite and its mask from a picture's transparency. The boxes keep copies:
// nothing of it outlives the screen.
platform::MaskedSprite sprite(const QString& name)
{
    const QImage img = picture(name);
    return img.isNull() ? platform::MaskedSprite{} : platform::SplitByAlpha(img);
}

// A button that shows its picture over its whole face, pressed in a pixel.
class PictureButton : public CommandButton {
public:
    PictureButton(QWidget* parent, const QImage& face) : CommandButton(parent), face_(face) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        option.icon = QIcon();
        p.drawControl(QStyle::CE_PushButtonBevel, option);
        const int shift = isDown() ? 1 : 0;
        p.drawImage(QRect(rect().topLeft() + QPoint(shift, shift), size()), face_);
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = rect().adjusted(3, 3, -3, -3);
            p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }

private:
    QImage face_;
};

}  // namespace

FWantMore::FWantMore() : FormOf<FWantMore>(QStringLiteral("FWantMore"))
{
    setBorder(Border::FixedSingle);
    setCaption(QStringLiteral(" Want More..."));
    setClientSizeTwips(361 * kTwipsPerPixel, 335 * kTwipsPerPixel);
    QWidget* c = client();

    picForm = new PictureBox(c, 365, 249);
    picForm->move(0, 0);
    picDest = new PictureBox(c, kPenguinW, kPenguinH);
    picDest->move(16, 248);
    picDest2 = new PictureBox(c, kPenguinW, kPenguinH);
    picDest2->move(296, 248);

    // The button's face is drawn by the painter at the screen's own ratio;
    // the pointer image stays at one pixel a pixel.
    cmdVisitWebPage = new PictureButton(c, picture(QStringLiteral("promo_visit"), 0));
    cmdVisitWebPage->setGeometry(88, 272, 185, 25);
    cmdVisitWebPage->setToolTip(maker::WebAddress);
    const QImage hand = picture(QStringLiteral("hand"), 1.0);
    if (!hand.isNull())
        cmdVisitWebPage->setCursor(QCursor(QPixmap::fromImage(hand), 9, 1));
    setDefaultButton(cmdVisitWebPage);
    connect(cmdVisitWebPage, &QPushButton::clicked, this, &FWantMore::cmdVisitWebPage_Click);

    cmdWantMore = new CommandButton(c, QStringLiteral("&Close"));
    cmdWantMore->setGeometry(120, 304, 121, 25);
    setCancelButton(cmdWantMore);
    connect(cmdWantMore, &QPushButton::clicked, this, &FWantMore::cmdWantMore_Click);

    picHidden = offscreen(433, 61);
    for (int i = 0; i < 4; ++i)
        picSprite[i] = offscreen(133, 145);
    for (int i = 0; i < 2; ++i)
        picMask[i] = offscreen(133, 145);
    picWorkArea = offscreen(kBalloonW, kBalloonH);
    picBackGround = offscreen(kBalloonW, kBalloonH);
    for (int i = 0; i < 2; ++i) {
        picSmSprite[i] = offscreen(39, 104);
        picSmMask[i] = offscreen(39, 104);
    }
    picSmWorkArea = offscreen(63, 120);
    picSmBackGround = offscreen(63, 120);
    picUFO = offscreen(333, 31);
    picUFOMask = offscreen(47, 31);
    picRay = offscreen(148, kRayH);
    picRay_Msk = offscreen(148, kRayH);
    picRay_WA = offscreen(148, kRayH);
    picRay_BG = offscreen(148, kRayH);
    picCaptive = offscreen(20, 30);
    picCaptiveMsk = offscreen(20, 30);
    picCaptiveWA = offscreen(36, 54);
    picCaptiveBG = offscreen(34, 55);
    picPlaneSpr = offscreen(512, 38);
    picPlaneMsk = offscreen(512, 38);
    picAirSignSpr = offscreen(179, 38);
    picAirSignMsk = offscreen(179, 38);
    picAirSignWA = offscreen(288, 41);
    picAirSignBG = offscreen(288, 41);
    loadPictures();

    tmrAnim = new Timer(this, 70, false);
    connect(tmrAnim, &Timer::Timer_, this, &FWantMore::tmrAnim_Timer);
    smTimer = new Timer(this, 25, false);
    connect(smTimer, &Timer::Timer_, this, &FWantMore::smTimer_Timer);
    tmrUFO = new Timer(this, 5, false);
    connect(tmrUFO, &Timer::Timer_, this, &FWantMore::tmrUFO_Timer);
    tmrMidi = new Timer(this, 500, false);
    tmrMidi->setObjectName(QStringLiteral("tmrMidi"));  // the music object finds it by name
    connect(tmrMidi, &Timer::Timer_, this, &FWantMore::tmrMidi_Timer);
}

PictureBox* FWantMore::offscreen(int32_t width, int32_t height)
{
    auto* box = new PictureBox(client(), width, height);
    box->hide();
    return box;
}

void FWantMore::loadPictures()
{
    picForm->setPicture(picture(QStringLiteral("promo_backdrop")));
    const QImage penguins = picture(QStringLiteral("promo_penguins"));
    picHidden->setPicture(penguins);
    const QImage still = part(penguins, QRect(0, 0, kPenguinW, kPenguinH));
    picDest->setPicture(still);
    picDest2->setPicture(still);

    for (int i = 0; i < 4; ++i) {
        const auto speech = sprite(QStringLiteral("promo_speech%1").arg(i));
        picSprite[i]->setPicture(speech.sprite);
        // Balloons 2 and 3 have the outlines of 0 and 1.
        if (i < 2)
            picMask[i]->setPicture(speech.mask);
    }

    const auto right = sprite(QStringLiteral("promo_flyer_right"));
    const auto left = sprite(QStringLiteral("promo_flyer_left"));
    picSmSprite[0]->setPicture(right.sprite);
    picSmMask[0]->setPicture(right.mask);
    picSmSprite[1]->setPicture(left.sprite);
    picSmMask[1]->setPicture(left.mask);

    // One mask, frame 0's, serves every UFO frame.
    const auto ufo = sprite(QStringLiteral("promo_ufo"));
    picUFO->setPicture(ufo.sprite);
    picUFOMask->setPicture(part(ufo.mask, QRect(0, 0, picUFOMask->ScaleWidth(), picUFOMask->ScaleHeight())));

    const auto ray = sprite(QStringLiteral("promo_ray"));
    picRay->setPicture(ray.sprite);
    picRay_Msk->setPicture(ray.mask);
    const auto captive = sprite(QStringLiteral("promo_captive"));
    picCaptive->setPicture(captive.sprite);
    picCaptiveMsk->setPicture(captive.mask);
    picCaptiveBG->setPicture(picture(QStringLiteral("promo_captive_bg")));

    const auto plane = sprite(QStringLiteral("promo_plane"));
    picPlaneSpr->setPicture(plane.sprite);
    picPlaneMsk->setPicture(plane.mask);
    const auto banner = sprite(QStringLiteral("promo_banner"));
    picAirSignSpr->setPicture(banner.sprite);
    picAirSignMsk->setPicture(banner.mask);
}

// ---- opening, closing, the web page ------------------------------------------

void FWantMore::Form_Load()
{
    CenterForm(*this);
    dialog_parts::setBackground(*this);
    tmrMidi->setEnabled(true);
    smTimer->setEnabled(true);
    tmrAnim->setEnabled(true);
    PlayWaveFile(QStringLiteral("PENGUINSOUNDS"), false, false);
    if (!gMidi)
        return;
    gMidi->setLoopMusic(true);
    if (gMidi->Enabled()) {
        gMidi->Play(*this, QStringLiteral("sweetone.mid"));
        if (!gMidi->Enabled())
            ShowMidiError(*this);
    }
}

void FWantMore::cmdVisitWebPage_Click()
{
    StopSound();
    StopAndOpenWebPage();
}

void FWantMore::StopAndOpenWebPage()
{
    // The scene freezes with whatever it shows now; the dialog stays open.
    tmrMidi->setEnabled(false);
    tmrUFO->setEnabled(false);
    tmrAnim->setEnabled(false);
    smTimer->setEnabled(false);
    if (gMidi && gMidi->Enabled() && gMidi->Active()) {
        gMidi->StopPlay(*this);
        if (!gMidi->Enabled())
            ShowMidiError(*this);
    }
    OpenWebPage();
}

void FWantMore::OpenWebPage()
{
    const QByteArray address = maker::WebAddress.toUtf8();
    ShellExecuteA(reinterpret_cast<void*>(winId()), "open", address.constData(), "", "C:\\", SW_SHOWNORMAL);
}

void FWantMore::cmdWantMore_Click() { Unload(); }

Form& FWantMore::musicOwnerOnClose()
{
    for (Form* form : platform::loadedForms())
        if (form->Name() == QLatin1String("FMorlek"))
            return *form;
    return *this;
}

void FWantMore::Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode)
{
    (void)Cancel;
    (void)UnloadMode;
    StopSound();
    tmrMidi->setEnabled(false);
    tmrUFO->setEnabled(false);
    tmrAnim->setEnabled(false);
    smTimer->setEnabled(false);
    if (gMidi && gMidi->Enabled() && gMidi->Active()) {
        // Stopped for the main window, so that its music timer goes off too.
        gMidi->StopPlay(musicOwnerOnClose());
        if (!gMidi->Enabled())
            ShowMidiError(*this);
    }
}

void FWantMore::tmrMidi_Timer()
{
    KeepMusicLooping(*this, QStringLiteral("sweetone.mid"));
}

// ---- the talking penguins ------------------------------------------------------

void FWantMore::drawPenguin(PictureBox& box, int32_t frame)
{
    BitBlt(box.hDC(), 0, 0, box.ScaleWidth(), box.ScaleHeight(), picHidden->hDC(), frame * kPenguinPitch, 0,
           SRCCOPY);
    box.Refresh();
}

void FWantMore::drawBalloon(bool right)
{
    const int32_t x = right ? kRightBalloonX : kLeftBalloonX;
    bool& saved = right ? mbRightSaved : mbLeftSaved;
    PictureBox& mask = *picMask[right ? 1 : 0];
    PictureBox& face = *picSprite[(right ? 1 : 0) + (mbRoundTwo ? 2 : 0)];
    HDC work = picWorkArea->hDC();
    BitBlt(work, 0, 0, kBalloonW, kBalloonH, picForm->hDC(), x, kBalloonY, SRCCOPY);
    // The backdrop is kept from the first tick only: later ticks hold the balloon.
    if (!saved)
        BitBlt(picBackGround->hDC(), 0, 0, kBalloonW, kBalloonH, work, 0, 0, SRCCOPY);
    BitBlt(work, 0, 0, kBalloonW, kBalloonH, mask.hDC(), 0, 0, SRCAND);
    BitBlt(work, 0, 0, kBalloonW, kBalloonH, face.hDC(), 0, 0, SRCPAINT);
    BitBlt(picForm->hDC(), x, kBalloonY, kBalloonW, kBalloonH, work, 0, 0, SRCCOPY);
    picForm->Refresh();
    saved = true;
}

void FWantMore::removeBalloon(bool right)
{
    const int32_t x = right ? kRightBalloonX : kLeftBalloonX;
    BitBlt(picForm->hDC(), x, kBalloonY, kBalloonW, kBalloonH, picBackGround->hDC(), 0, 0, SRCCOPY);
    picForm->Refresh();
    (right ? mbRightSaved : mbLeftSaved) = false;
}

void PenguinTalkAct::StartTalk()
{
    miAnimState = 1;
    mbFirstRound = true;
}

bool PenguinTalkAct::PassesDone(int16_t passes)
{
    if (miPasses != passes)
        return false;
    miPasses = 0;
    return true;
}

void FWantMore::tmrAnim_Timer()
{
    if (miAnimState == 0)
        StartTalk();
    if (miFrame == 8)
        miFrame = 0;
    if (miFrame == 0)
        ++miPasses;

    // Every state ends on the tick on which its passes are complete.
    switch (miAnimState) {
    case 1:
        mbPhaseDue = true;
        TalkTogether(2);
        break;
    case 2:
        drawPenguin(*picDest, miFrame);
        if (PassesDone(2))
            miAnimState = 3;
        break;
    case 3: TalkWithBalloon(false, *picDest2, 4); break;
    case 4: TalkWithBalloon(true, *picDest, 5); break;
    case 5:
        if (mbPhaseDue)
            NextPhase();
        TalkTogether(6);
        break;
    case 6: TalkHalfACycleApart(); break;
    default: break;
    }
    ++miFrame;
}

void FWantMore::TalkTogether(int16_t nextState)
{
    if (!mbFirstRound) {
        drawPenguin(*picDest, miFrame);
        drawPenguin(*picDest2, miFrame);
    }
    if (PassesDone(4)) {
        miAnimState = nextState;
        mbFirstRound = false;
    }
}

void FWantMore::TalkWithBalloon(bool right, PictureBox& speaker, int16_t nextState)
{
    drawBalloon(right);
    drawPenguin(speaker, miFrame);
    if (!PassesDone(2))
        return;
    removeBalloon(right);
    // After the right penguin's answer the next round shows the other two balloons.
    if (right)
        mbRoundTwo = !mbRoundTwo;
    miAnimState = nextState;
}

void FWantMore::TalkHalfACycleApart()
{
    drawPenguin(*picDest, miFrame);
    if (miFrame > 3)
        mbSecondPenguin = true;
    if (mbSecondPenguin) {
        // The right penguin runs the same frames half a cycle behind.
        miFrame2 = miFrame < 4 ? int16_t(miFrame + 4) : int16_t(miFrame - 4);
        drawPenguin(*picDest2, miFrame2);
    }
    if (PassesDone(6)) {
        mbSecondPenguin = false;
        miAnimState = 1;
    }
}

void FWantMore::NextPhase()
{
    ++smPhase;
    if (smPhase % 4 == 0)
        smPhase = 1;
    smGo = true;
    mbPhaseDue = false;
}

// ---- the balloon penguin -------------------------------------------------------

void BalloonFlightAct::StartFlight(int32_t phase)
{
    muSmSprite.Changed = kTrue;
    muSmSprite.Active = kTrue;
    muSmSprite.X = phase == 1 ? -40 : 400;
    muSmSprite.Y = 48;
    mlSmDir = phase == 1 ? 1 : 3;
}

void BalloonFlightAct::EndFlight()
{
    mbSmStarted = false;
    mlSmTicks = 0;
}

void FWantMore::smTimer_Timer()
{
    mlSmDX = 3;
    mlSmDY = 3;
    if (!smGo)
        return;
    if (!mbSmStarted)
        StartFlightPhase();
    if (mlSmTicks > 50)
        FlyBalloon();
    CountFlight();
}

void FWantMore::StartFlightPhase()
{
    if (smPhase == 1 || smPhase == 2) {
        StartFlight(smPhase);
    } else if (smPhase == 3) {
        // Handed over to the UFO, again each tick until its first tick stops this timer.
        tmrUFO->setEnabled(true);
    }
    if (smPhase < 3)
        mbSmStarted = true;
}

void FWantMore::FlyBalloon()
{
    using Mover = void (*)(PictureBox&, PictureBox&, PictureBox&, PictureBox&, PictureBox&, SpriteInfo&, int32_t,
                           int32_t);
    // The four legs of the flight by mlSmDir: the mover, the picture (0 facing
    // right), the way across and up or down, and the leg that follows at the
    // bottom or the top.
    struct Leg {
        Mover move;
        int picture;
        bool right;
        bool down;
        int32_t turnTo;
    };
    static constexpr Leg kLegs[4] = {
        {&MoveSpriteDownRight, 0, true, true, 1},
        {&MoveSpriteUpRight, 0, true, false, 0},
        {&MoveSpriteDownLeft, 1, false, true, 3},
        {&MoveSpriteUpLeft, 1, false, false, 2},
    };
    if (mlSmDir < 0 || mlSmDir > 3)
        return;
    const Leg& leg = kLegs[mlSmDir];
    SpriteInfo& r = muSmSprite;
    leg.move(*picSmSprite[leg.picture], *picSmMask[leg.picture], *picSmWorkArea, *picSmBackGround, *picForm, r,
             mlSmDX, mlSmDY);
    r.X += leg.right ? mlSmDX : -mlSmDX;
    // The turn is tested on the place before this step; the step itself is
    // already drawn, so the next call, with Changed set, wipes it.
    constexpr int32_t kTop = 0;
    constexpr int32_t kBottom = 48;
    if (r.Y == (leg.down ? kBottom : kTop)) {
        mlSmDir = leg.turnTo;
        r.Changed = kTrue;
    } else {
        r.Y += leg.down ? mlSmDY : -mlSmDY;
        r.Changed = kFalse;
    }
}

void FWantMore::CountFlight()
{
    if (smPhase != 1 && smPhase != 2)
        return;
    const bool flying = (smPhase == 1 && muSmSprite.X < 400) || (smPhase == 2 && muSmSprite.X > -40);
    if (flying) {
        ++mlSmTicks;
    } else {
        smGo = false;
        EndFlight();
    }
}

// ---- the UFO and the banner plane ----------------------------------------------

void UfoAct::ResetUfoAct()
{
    SpriteInfo& arriving = maFlyers[0];
    arriving.X = -40;
    arriving.Y = 40;
    arriving.NumFrames = 7;
    arriving.Frame = 0;
    arriving.FrameWidth = 48;
    arriving.Active = kTrue;
    arriving.Changed = kTrue;
    SpriteInfo& leaving = maFlyers[1];
    leaving.X = kHoverX;
    leaving.Y = 43;
    leaving.NumFrames = 7;
    leaving.Frame = 0;
    leaving.FrameWidth = 48;
    leaving.Active = kTrue;
    leaving.Changed = kTrue;
    SpriteInfo& plane = maFlyers[2];
    plane.X = 400;
    plane.Y = 56;
    plane.Frame = 0;
    plane.FrameWidth = 64;
    plane.Active = kTrue;
    plane.Changed = kTrue;
    maCaptives[0].X = kCaptiveX;
    maCaptives[0].Y = kCaptiveStartY;
    maCaptives[0].Changed = kTrue;

    mlApproachStep = 3;
    mlExitStep = 3;
    mlExitRise = 3;
    mlCaptiveStep = 3;
    mlHoverTicks = 0;
    mlRayRows = 0;
    mlRestoreRow = 0;
    mlRestoreRows = 0;
    mlPauseTicks = 0;
    mlPlaneTicks = 0;
    mlPlaneHold = 2;
    mbPlaneForward = true;
    miCaptiveLoops = 0;
    mbLastRound = false;
    mbCaptiveDrawn = false;
    mbRayDone = false;
    mbRayFirst = kFalse;
    mbUFOLeaving = false;
}

void UfoAct::JoinFollowers()
{
    const int32_t joinAt[4] = {0, 197, 143, 89};
    for (int i = 1; i <= 3; ++i)
        if (maCaptives[0].Y == joinAt[i]) {
            maCaptives[i].Changed = kTrue;
            maCaptives[i].X = kCaptiveX;
            maCaptives[i].Y = kCaptiveStartY;
            maCaptives[i].Active = kTrue;
        }
}

void UfoAct::LiftCaptives()
{
    // At the top a captive starts again from the bottom, but stays up there in the last round.
    auto topped = [this](SpriteInfo& c) {
        if (mbLastRound) {
            c.Y = 0;
        } else {
            c.Changed = kTrue;
            c.Y = kCaptiveStartY;
        }
    };
    // The first captive's second arrival at the top begins the last round.
    SpriteInfo& first = maCaptives[0];
    if (first.Y < 39) {
        if (++miCaptiveLoops >= 2)
            mbLastRound = true;
        topped(first);
    } else {
        first.Y -= mlCaptiveStep;
    }
    for (int i = 1; i <= 3; ++i) {
        SpriteInfo& c = maCaptives[i];
        if (c.Active != 0 && c.Y < 36)
            topped(c);
        else
            c.Y -= mlCaptiveStep;
    }
}

void UfoAct::StepPlaneFrame()
{
    SpriteInfo& plane = maFlyers[2];
    if (mlPlaneTicks != mlPlaneHold) {
        ++mlPlaneTicks;
        return;
    }
    mlPlaneTicks = 0;
    // Up to the last frame and back: 0, 1, ..., 7, 6, ..., 0, 1, ...
    if (mbPlaneForward) {
        ++plane.Frame;
        if (plane.Frame >= 7) {
            plane.Frame = 7;
            mbPlaneForward = false;
        }
    } else {
        --plane.Frame;
        if (plane.Frame <= 0) {
            plane.Frame = 0;
            mbPlaneForward = true;
        }
    }
}

void FWantMore::startUfoAct()
{
    ResetUfoAct();
    // The UFO's first step puts back the background "saved" at its starting
    // place, whose right edge lies on the stage: save the stage there now, or
    // that edge would be painted with whatever the surface last held.
    const SpriteInfo& arriving = maFlyers[0];
    BitBlt(picSmBackGround->hDC(), 0, 0, picUFOMask->ScaleWidth(), picUFOMask->ScaleHeight(), picForm->hDC(),
           arriving.X, arriving.Y, SRCCOPY);
    smTimer->setEnabled(false);
}

void FWantMore::tmrUFO_Timer()
{
    if (mlUFOTicks == 0)
        startUfoAct();
    // A short wait, then the stages in turn; the tick goes to the first that
    // is not yet done.
    const bool spent = mlUFOTicks <= 35 || UfoArrives() || UfoHovers() || BeamReveals() || CaptivesRise() ||
                       BeamReturns() || UfoLeaves() || SkyRests() || PlaneFlies();
    if (spent)
        ++mlUFOTicks;
    else
        EndUfoAct();
}

bool FWantMore::UfoArrives()
{
    // The UFO is drawn on every tick until it leaves: moving in, then in place.
    SpriteInfo& ufo = maFlyers[0];
    if (!mbUFOLeaving) {
        if (mlApproachStep == 0)
            AnimateSpriteInPlace(*picUFO, *picUFOMask, *picSmWorkArea, *picSmBackGround, *picForm, ufo,
                                 mlApproachStep, 0);
        else
            MoveSpriteUpRight(*picUFO, *picUFOMask, *picSmWorkArea, *picSmBackGround, *picForm, ufo,
                              mlApproachStep, 0);
        if (++ufo.Frame == 7)
            ufo.Frame = 0;
    }
    if (ufo.X < kHoverX) {
        ufo.X += mlApproachStep;
        return true;
    }
    mlApproachStep = 0;
    return false;
}

bool FWantMore::UfoHovers()
{
    if (mlHoverTicks == 0)
        mbRayFirst = kTrue;
    return ++mlHoverTicks <= 10;
}

bool FWantMore::BeamReveals()
{
    mlRayRows += 5;
    if (mlRayRows < kRayH && !mbRayDone) {
        RevealSprite(*picRay, *picRay_Msk, *picRay_WA, *picRay_BG, *picForm, kRayX, kRayY, mbRayFirst, mlRayRows);
        return true;
    }
    mbRayFirst = kTrue;
    mbRayDone = true;
    // The beam stays a while before the captives rise.
    return mlRayRows <= 400;
}

bool FWantMore::CaptivesRise()
{
    if (miCaptiveLoops == 0)
        JoinFollowers();
    LiftCaptives();
    mbCaptiveDrawn = false;
    for (int i = 0; i <= 3; ++i) {
        SpriteInfo& c = maCaptives[i];
        const bool shown = (i == 0 || c.Active != 0) && (!mbLastRound || c.Y > 35);
        if (shown) {
            MoveSpriteUp(*picCaptive, *picCaptiveMsk, *picCaptiveWA, *picCaptiveBG, *picForm, c, mlCaptiveStep);
            mbCaptiveDrawn = true;
        }
    }
    return mbCaptiveDrawn;
}

bool FWantMore::BeamReturns()
{
    // The beam drawn back into the UFO, from its bottom edge up.
    mlRestoreRows += 5;
    mlRestoreRow = kRayH - mlRestoreRows;
    if (mlRestoreRows <= kRayH) {
        RestoreBackgroundStrip(*picRay_WA, *picRay_BG, *picForm, kRayX, kRayY, mbRayFirst, mlRestoreRow,
                               mlRestoreRows);
        return true;
    }
    mbUFOLeaving = true;
    return false;
}

bool FWantMore::UfoLeaves()
{
    SpriteInfo& away = maFlyers[1];
    if (away.Y <= -40)
        return false;
    MoveSpriteUpLeftAfterTurn(*picUFO, *picUFOMask, *picSmWorkArea, *picSmBackGround, *picForm, away, mlExitStep,
                              mlExitRise);
    away.X -= mlExitStep;
    away.Y -= mlExitRise;
    if (++away.Frame == 7)
        away.Frame = 0;
    return true;
}

bool FWantMore::SkyRests()
{
    if (mlPauseTicks > 150)
        return false;
    ++mlPauseTicks;
    return true;
}

bool FWantMore::PlaneFlies()
{
    SpriteInfo& plane = maFlyers[2];
    if (plane.X <= -250)
        return false;
    MoveSpritePairLeft(*picPlaneSpr, *picPlaneMsk, *picAirSignSpr, *picAirSignMsk, *picAirSignWA, *picAirSignBG,
                       *picForm, plane, mlExitStep);
    plane.X -= mlExitStep;
    StepPlaneFrame();
    return true;
}

void FWantMore::EndUfoAct()
{
    // The act is over: the stage goes back to the balloon penguin.
    for (int i = 0; i <= 3; ++i)
        maCaptives[i].Y = kCaptiveStartY;
    mlUFOTicks = 0;
    smPhase = 0;
    smGo = false;
    smTimer->setEnabled(true);
    tmrUFO->setEnabled(false);
}
