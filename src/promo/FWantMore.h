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

// ---- the scene: one record per act, zero at every opening ------------------

// The two talking penguins and their speech balloons (tmrAnim).
struct PenguinTalkAct {
    int16_t miAnimState = 0;  // 1 to 6; 0 before the first tick
    int16_t miFrame = 0;
    int16_t miFrame2 = 0;
    int16_t miPasses = 0;  // ticks with frame 0 in this state
    bool mbFirstRound = false;
    bool mbPhaseDue = false;
    bool mbSecondPenguin = false;
    bool mbRoundTwo = false;
    bool mbLeftSaved = false;
    bool mbRightSaved = false;

    // The first tick starts state 1 of the first round.
    void StartTalk();
    // Whether this tick completes the state's passes; the count starts again when it does.
    bool PassesDone(int16_t passes);
};

// The penguin flying on a balloon (smTimer).
struct BalloonFlightAct {
    SpriteInfo muSmSprite;
    int32_t mlSmDX = 0;
    int32_t mlSmDY = 0;
    int32_t mlSmTicks = 0;
    bool mbSmStarted = false;
    int32_t mlSmDir = 0;  // 0 down right, 1 up right, 2 down left, 3 up left

    // Sets off from the left (phase 1) or from the right (phase 2).
    void StartFlight(int32_t phase);
    // Landed: ready for the next flight.
    void EndFlight();
};

// The UFO that abducts penguins, then the banner plane (tmrUFO).
struct UfoAct {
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

    // The act's start: the three flyers and the first captive at their
    // starting places, the steps and counters of every stage afresh. What
    // else an earlier act left (the followers among the captives) stays.
    void ResetUfoAct();
    // The followers join the first captive as it passes their heights.
    void JoinFollowers();
    // Every captive one step up; one that reached the top starts again from
    // the bottom, or stays there in the last round.
    void LiftCaptives();
    // The banner plane's frame, up to the last and back, every few ticks.
    void StepPlaneFrame();
};

class FWantMore : public FormOf<FWantMore>, public PenguinTalkAct, public BalloonFlightAct, public UfoAct {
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

    // ---- what the acts share, zero at every opening ------------------------
    // The balloon penguin may fly; which act comes next (1 flight right,
    // 2 flight back, 3 the UFO; 0 after the UFO).
    bool smGo = false;
    int32_t smPhase = 0;

protected:
    void Form_Load() override;
    void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode) override;

private:
    PictureBox* offscreen(int32_t width, int32_t height);
    void loadPictures();
    void drawPenguin(PictureBox& box, int32_t frame);
    void drawBalloon(bool right);
    void removeBalloon(bool right);
    // The talking penguins' states.
    void TalkTogether(int16_t nextState);
    void TalkWithBalloon(bool right, PictureBox& speaker, int16_t nextState);
    void TalkHalfACycleApart();
    // The next act of the flight and the UFO, once per round of the talk.
    void NextPhase();
    // The balloon penguin: its start, one step of its flight and its landing.
    void StartFlightPhase();
    void FlyBalloon();
    void CountFlight();
    // The UFO act and its stages in order. Each stage either spends the tick
    // (true) or, once done, hands the tick on to the next.
    void startUfoAct();
    bool UfoArrives();
    bool UfoHovers();
    bool BeamReveals();
    bool CaptivesRise();
    bool BeamReturns();
    bool UfoLeaves();
    bool SkyRests();
    bool PlaneFlies();
    // Back to the balloon penguin.
    void EndUfoAct();
    // The steps of the visit button after the sound stop.
    void StopAndOpenWebPage();
    // The window the music is stopped for when the dialog closes: the main
    // window, whose music timer goes off with it.
    Form& musicOwnerOnClose();
};
