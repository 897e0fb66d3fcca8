#pragma once
// The "Want More" dialog: a small animated scene on a polar stage with its own
// music and penguin chatter, and a button that opens the maker's web page.
//
// Four timers drive it: tmrAnim (the two talking penguins and their speech
// balloons), smTimer (the penguin flying on a balloon), tmrUFO (the UFO that
// abducts penguins, then the banner plane) and tmrMidi (the music loop). Each
// tick is one call of its handler, so the scene can also be stepped by hand.
// Every opening builds the dialog afresh and starts the scene from the top.
#include <array>
#include <cstdint>

#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/picture_box.h"
#include "promo/modAnimation.h"

class FWantMore : public FormOf<FWantMore> {
    Q_OBJECT
public:
    FWantMore();

    // The stage and the two talking penguins below it.
    PictureBox* picForm = nullptr;
    PictureBox* picDest = nullptr;
    PictureBox* picDest2 = nullptr;
    CommandButton* cmdVisitWebPage = nullptr;
    CommandButton* cmdWantMore = nullptr;

    // Off-screen pictures and the work surfaces of the scene.
    PictureBox* picHidden = nullptr;
    ControlArray<PictureBox> picSprite;  // 0 to 3
    ControlArray<PictureBox> picMask;    // 0, 1
    PictureBox* picWorkArea = nullptr;
    PictureBox* picBackGround = nullptr;
    ControlArray<PictureBox> picSmSprite;  // 0 flying right, 1 flying left
    ControlArray<PictureBox> picSmMask;
    PictureBox* picSmWorkArea = nullptr;
    PictureBox* picSmBackGround = nullptr;
    PictureBox* picUFO = nullptr;
    PictureBox* picUFOMask = nullptr;
    PictureBox* picRay = nullptr;
    PictureBox* picRay_Msk = nullptr;
    PictureBox* picRay_WA = nullptr;
    PictureBox* picRay_BG = nullptr;
    PictureBox* picCaptive = nullptr;
    PictureBox* picCaptiveMsk = nullptr;
    PictureBox* picCaptiveWA = nullptr;
    PictureBox* picCaptiveBG = nullptr;
    PictureBox* picPlaneSpr = nullptr;
    PictureBox* picPlaneMsk = nullptr;
    PictureBox* picAirSignSpr = nullptr;
    PictureBox* picAirSignMsk = nullptr;
    PictureBox* picAirSignWA = nullptr;
    PictureBox* picAirSignBG = nullptr;

    Timer* tmrAnim = nullptr;
    Timer* smTimer = nullptr;
    Timer* tmrUFO = nullptr;
    Timer* tmrMidi = nullptr;

    void cmdVisitWebPage_Click();
    void cmdWantMore_Click();
    // Asks the desktop to open the maker's web page; its answer is ignored.
    void OpenWebPage();

    void tmrAnim_Timer();
    void smTimer_Timer();
    void tmrUFO_Timer();
    void tmrMidi_Timer();

    // ---- the scene's state, zero at every opening -------------------------
    // Shared by the timers: the balloon penguin may fly; which act comes next
    // (1 flight right, 2 flight back, 3 the UFO; 0 after the UFO).
    bool smGo = false;
    int32_t smPhase = 0;

    // The talking penguins.
    int16_t miAnimState = 0;
    int16_t miFrame = 0;
    int16_t miFrame2 = 0;
    int16_t miPasses = 0;
    bool mbFirstRound = false;
    bool mbPhaseDue = false;
    bool mbSecondPenguin = false;
    bool mbRoundTwo = false;
    bool mbLeftSaved = false;
    bool mbRightSaved = false;

    // The balloon penguin.
    SpriteInfo muSmSprite;
    int32_t mlSmDX = 0;
    int32_t mlSmDY = 0;
    int32_t mlSmTicks = 0;
    bool mbSmStarted = false;
    int32_t mlSmDir = 0;

    // The UFO act.
    std::array<SpriteInfo, 3> maFlyers{};   // 0 arriving UFO, 1 leaving UFO, 2 plane and banner
    std::array<SpriteInfo, 5> maCaptives{};  // 0 to 3 used
    int32_t mlUFOTicks = 0;
    int32_t mlApproachStep = 0;
    int32_t mlExitStep = 0;
    int32_t mlExitRise = 0;
    int32_t mlCaptiveStep = 0;
    int32_t mlHoverTicks = 0;
    int32_t mlRayRows = 0;
    int32_t mlRestoreRow = 0;
    int32_t mlRestoreRows = 0;
    int32_t mlPauseTicks = 0;
    int32_t mlPlaneTicks = 0;
    int32_t mlPlaneHold = 0;
    bool mbPlaneForward = false;
    int16_t miCaptiveLoops = 0;
    bool mbLastRound = false;
    bool mbCaptiveDrawn = false;
    bool mbRayDone = false;
    int16_t mbRayFirst = 0;  // the First flag of the beam's reveal and restore
    bool mbUFOLeaving = false;

protected:
    void Form_Load() override;
    void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode) override;

private:
    PictureBox* offscreen(int32_t width, int32_t height);
    void loadPictures();
    void drawPenguin(PictureBox& box, int32_t frame);
    void drawBalloon(bool right);
    void removeBalloon(bool right);
    void stepPlaneFrame();
    void startUfoAct();
    // The steps of the visit button after the sound stop.
    void StopAndOpenWebPage();
    // The window the music is stopped for when the dialog closes: the main
    // window, whose music timer goes off with it.
    Form& musicOwnerOnClose();
};
