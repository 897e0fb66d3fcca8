#pragma once
// The main window: the card table and the frame of the whole program. One
// class, its member functions split over FMorlek_*.cpp by subject.
#include <array>
#include <cstdint>
#include <functional>

#include <QAction>
#include <QMenu>

#include "core/MainWindowLink.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/picture_box.h"
#include "players/topten.h"
#include "promo/modAnimation.h"
#include "rules/cards.h"

class FMorlek : public FormOf<FMorlek>, public MainWindowLink {
    Q_OBJECT
public:
    FMorlek();
    ~FMorlek() override;

    // What the dialogs below the window read and ask of it.
    MainWindowControls PlayerControls() override;
    QString MoneyCaption(int seat) override;

    // Turn-marker fill colours (the platform's colour values).
    static constexpr uint32_t kNotOnTurn = 0xFF80FF;
    static constexpr uint32_t kOnTurn = 0x00FFFF;
    // The table's own picture, a BITMAP resource, on a client area of this
    // size. The picture is a pixel narrower: the rim's colour fills that last column.
    static constexpr int32_t kTablePicture = 100;
    static constexpr int32_t kClientWidthTwips = 9630;
    static constexpr int32_t kClientHeightTwips = 6690;
    static constexpr QRgb kRimColor = qRgb(0x5a, 0x37, 0x16);

    // ---- seat panels (control arrays by seat) ----
    ControlArray<Label> lblPlayer;
    ControlArray<Shape> shpPlayer;
    ControlArray<Label> lblCardNo;
    ControlArray<Image> imgSad;
    ControlArray<Image> imgSuit;
    ControlArray<Label> lblAmt;
    ControlArray<Label> lblCardsLeft;
    Label* lblPot = nullptr;

    // ---- the model ----
    CardList mvHand0, mvHand1, mvHand2, mvHand3;
    CardList mvCardsPlayed;
    int16_t miCardsPlayedCount = 0;
    CardList mvPlayableCards;
    CardList mvDownCards, mvUpCards;
    bool mbHandStarted = false;
    bool mbHandOver = false;
    int16_t miMoney0 = 200, miMoney1 = 200, miMoney2 = 200, miMoney3 = 200;
    int16_t miPot = 0;
    std::vector<int16_t> mvDeck;
    int32_t mlCardWidth = 0, mlCardHeight = 0;

    // The hand and the money of a seat, by seat index.
    CardList& hand(int seat);
    int16_t& money(int seat);

    // ---- cards, hands and the legal-move rule ----
    void AddToCardsPlayed(int16_t card);
    void RemoveCardFromHand(CardList& hand, int16_t index);
    void SortCardsPlayed();
    static void SortIntoSuits(CardList& hand) { ::SortIntoSuits(hand); }
    static QString GetCardName(int32_t card) { return ::GetCardName(card); }
    void ShowCardPlayed(int16_t seat, int16_t card);
    void InitializeCardArrays();
    void InitializeDisplay(bool bNewGame);
    bool CanUserPlay();

    // Shows a seat's money and the pot in their labels.
    void ShowMoney(int seat);
    void ShowPot();
    // A seat with no card to lay pays $5 into the pot (its money may fall below
    // zero): the money shown, the sad face in place of its last card, its
    // marker off.
    void PayThePot(int seat);

    // ---- table layout and drawing (twips of the client area) ----
    int16_t miHandLeft = 0;
    int16_t miHandTop = 5100;
    int16_t miHandSpacing = 360;
    static int32_t GetCardLeft(int32_t card);
    static int32_t GetCardTop(int32_t card);
    void DrawCardsPlayed();
    void DrawUserHand();
    // The table wipe: everything drawn since the last wipe goes; the table
    // picture and the controls stay.
    void WipeTable();
    // Direct drawing (straight to the screen) during the opponents' turns.
    void SetDirectDrawing(bool direct);

    // ---- card slides ----
    void PlayFromLeft(int32_t card);
    void PlayFromTop(int32_t card);
    void PlayFromRight(int32_t card);

    // ---- the computer opponents ----
    Timer* tmrCount = nullptr;
    int16_t miDelayTicks = 0;
    bool mbDelayDone = false;
    void LeftPlayerTurn();
    void TopPlayerTurn();
    void RightPlayerTurn();
    void tmrCount_Timer();
    int32_t GetBestEasyCard(const CardList& hand, int16_t nDown, int16_t nUp);
    int32_t GetBestMediumCard(const CardList& hand, int16_t nDown, int16_t nUp);
    int32_t GetBestHardCard(const CardList& hand, int16_t nDown, int16_t nUp);

    // ---- a game and a hand ----
    int16_t miHandNo = 0;
    bool mbGameOver = false;
    bool mbUserTurn = false;
    bool mbUserCanPlay = false;
    void StartGame(bool bNewGame);
    void PlayersAnte();
    void DealCards();
    void PlayCards();

    // ---- the user's turn ----
    CommandButton* cmdUser = nullptr;
    CommandButton* cmdWantMore = nullptr;
    float miMouseX = 0;
    float miMouseY = 0;
    void cmdUser_Click();
    // The click's steps: the card of the fan under the pointer (-1 for none);
    // whether the user may lay it; the card laid and the opponents' round.
    int32_t CardIndexAtMouse() const;
    bool AcceptUserCard(int16_t card);
    void LayUserCard(int16_t index, int16_t card);
    // The user's next turn: the table redrawn, the legal cards found, the
    // marker on. Before the seven of hearts is out the user holds it, and the
    // table stands as dealt.
    void BeginUserTurn();
    // After the opponents' round that followed the user's card or pass: the
    // next hand, the end of the game, or the user's next turn.
    void ContinueAfterRound();

    // ---- the pointer sounds (FMorlek_mouse.cpp) ----
    // The pointer's position at the last move that passed the gate, whole twips.
    int16_t PrevX = 0;
    int16_t PrevY = 0;
    // The help panel, once made; while it is shown, pointer moves play nothing.
    QWidget* picHelp = nullptr;

    // ---- the end of a hand ----
    // Settles the hand that seat winner finished; true when the game is over.
    bool SettleHand(int16_t winner);
    // Shows the standings between hands and names the next hand in the caption.
    void NextHand();
    // ---- the end of a game and the change of player (FMorlek_endgame.cpp) ----
    // The end-of-game sequence: the game-over dialog, the top ten for a win,
    // then a new game, the end of the run or a new player, by the answer.
    void EndOfGame();
    // The player dialog on its own: from the Change Player command (false) or
    // after a database switch (true, where leaving it ends the program).
    void ChangeUser(bool bStartup) override;
    // The window's top ten, reloaded before every insertion.
    TopTenList maTopTen;
    void TopTenLoad();
    // Places the winner's final money in maTopTen when it beats an entry;
    // true when it did (gTopTenRow then names its row).
    bool CheckTopTen();
    void TopTenSave();
    // The high-score celebration for a new entry of $500 or more, returning
    // once its wait is over, and its end when the top-ten dialog closes.
    void CelebrateHighScore();
    void EndHighScoreCelebration() override;
    // The caption for the hand being played.
    void ShowHandCaption();

    // ---- the high-score celebration (FMorlek_celebration.cpp) ----
    // The congratulation board over the whole table, with three balloons rising
    // over it in columns of their own; hidden except during a celebration.
    PictureBox* picHighScore = nullptr;
    // The balloon pictures by picture number (0 red, 1 blue, 2 green with a
    // penguin) and their masks: never shown.
    ControlArray<PictureBox> picSprite;
    ControlArray<PictureBox> picMask;
    // By balloon: where its step is composed, and what lies under it.
    ControlArray<PictureBox> picWorkArea;
    ControlArray<PictureBox> picBackGround;
    // Counts the celebration in 5-second ticks; the fifth ends its wait.
    Timer* tmrHighScore = nullptr;
    // One balloon frame every 10 ms.
    Timer* tmrSprites = nullptr;
    bool mbHighScoreDone = false;
    int16_t TickCount = 0;
    // Records 0 to 2 are the balloons (3 is spare). They are kept for the
    // window's life: a later celebration goes on from where the last one stopped.
    std::array<SpriteInfo, 4> Sprites{};
    void tmrHighScore_Timer();
    void tmrSprites_Timer();
    // A balloon frame's steps: every balloon's new place (the later ones set
    // off as the first rises), then balloon i drawn there.
    void MoveBalloons();
    void DrawBalloon(int i);

    // ---- menus and keyboard shortcuts (FMorlek_menus.cpp) ----
    QMenu* mnuFileH = nullptr;
    ControlArray<QAction> mnuFile;  // 0 new game, 1 exit
    QAction* mnuSep1 = nullptr;
    QAction* mnuSendScore = nullptr;
    QAction* mnuTopTen = nullptr;
    QMenu* mnuUserH = nullptr;
    ControlArray<QAction> mnuUser;  // 0 player editor, 1 change of player
    QAction* mnuSep4 = nullptr;
    QAction* mnuWinnings = nullptr;
    QMenu* mnuOptionH = nullptr;
    // The three switches' pairs: 0/1 animals, 3/4 music, 5/6 sound (on, off);
    // 2 is a separator.
    ControlArray<QAction> mnuOption;
    QAction* mnuSep3 = nullptr;
    QAction* mnuAnim = nullptr;
    QAction* mnuDBPath = nullptr;
    QMenu* mnuHelpH = nullptr;
    ControlArray<QAction> mnuHelp;  // 0 how to play, 1 contact, 2 network note
    QAction* mnuSep2 = nullptr;
    QAction* mnuAbout = nullptr;
    QAction* mnuDistribute = nullptr;
    // The item arrays' handlers and the single items'. Each command the menu
    // or its shortcut gives runs through these.
    void mnuFile_Click(int16_t Index);
    void mnuUser_Click(int16_t Index);
    void mnuOption_Click(int16_t Index);
    void mnuHelp_Click(int16_t Index);
    void mnuSendScore_Click();
    void mnuTopTen_Click();
    void mnuWinnings_Click();
    void mnuAnim_Click();
    void mnuDBPath_Click();
    void mnuAbout_Click();
    void mnuDistribute_Click();
    // Ctrl+A, Ctrl+M and Ctrl+S toggle the three switches (the window sees
    // every key first).
    void Form_KeyDown(int16_t& KeyCode, int16_t Shift) override;
    // Escape: closes the help panel when it is shown, otherwise asks before
    // leaving the program.
    void Form_KeyPress(int16_t& KeyAscii) override;
    // A new game, a change of player or a database switch asked for while the
    // opponents play waits for the end of their round; run there. True when
    // the hand that was being played is gone (a new game, or the window closing).
    bool RunDeferredCommands();
    // The opponents are playing their round (their slides and pauses).
    bool opponentsPlaying() const { return mbOpponentsPlaying; }

    // ---- the help panel (FMorlek_help.cpp) ----
    // picHelp (declared with the pointer sounds) covers the whole client area
    // while shown; cmdHelp closes it. It is made the first time it shows: most
    // runs never ask for it.
    CommandButton* cmdHelp = nullptr;
    Image* imgHelp = nullptr;
    ControlArray<Label> lblHelp;
    void cmdHelp_Click();
    void showHelpPanel();
    void hideHelpPanel();

    // ---- the promotional screen's button (FMorlek_promo.cpp) ----
    void cmdWantMore_Click();

    // ---- options file and music (FMorlek_options.cpp) ----
    // Writes morlek.ini beside the program.
    void Ini_Save();
    // Reads the options file at path into the switches, the folder and the
    // remembered player, keeping the Options pairs in step.
    void Ini_Load(const QString& path);
    // The music timer: restarts the piece at its end while looping.
    Timer* tmrMidi = nullptr;
    void tmrMidi_Timer();

    // The load step's check of the database file's presence in gDBPath;
    // false when the program ends.
    bool CheckDatabaseFile();

    // True once the window is closing: a turn waiting in its pause stops there.
    bool closing() const { return mbClosing; }

    // The moments a start-up measurement waits for: a new hand's deal drawn on
    // the table, and the user's turn beginning. Nothing listens in the program.
    enum class Milestone { HandDealt, UserTurn };
    using MilestoneHook = std::function<void(FMorlek&, Milestone)>;
    static void setMilestoneHook(MilestoneHook hook);

    // The celebration's board and balloon pictures, drawn when first needed
    // (most runs never show them).
    void LoadCelebrationPictures();

protected:
    // The window that unloads leaves the program's wiring.
    void releaseInstance() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode) override;
    void Form_Unload(int16_t& Cancel) override;
    void Form_MouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void Form_MouseMove(int16_t Button, int16_t Shift, float X, float Y) override;
    void Form_Click() override;

private:
    // ---- the first activation (FMorlek_players.cpp) ----
    // The player dialog, shown modally with its leaving button reading "E&xit";
    // its answer is left in cmdUser's Tag.
    void AskForPlayer();

    // ---- the end of a game (FMorlek_endgame.cpp) ----
    // A new game from the first hand at $200 a seat, with no money history.
    void StartNewGame();
    // Shows a dialog of the game's end or of the change of player modally; the
    // window's closing closes it too. False when the window is gone or closing,
    // or the program ended, once it has closed.
    bool ShowEndDialog(Form& dialog);

    void buildSeatPanels();
    // The user's marker on and his clicks accepted.
    void ShowUserOnTurn();
    void reportMilestone(Milestone milestone);
    void failLoad();
    // ---- menus and options (FMorlek_menus.cpp, FMorlek_options.cpp) ----
    // The menu bar, the help panel and the promotional button's pointer and click.
    void buildMenus();
    void buildHelpPanel();
    void buildWantMoreButton();
    // Whether a menu item's command may run now: its menu is enabled, no modal
    // window is open over the table and the window is not closing.
    bool MenuCommandAllowed(QMenu* menu) const;
    // Commands held back until the opponents' round is over.
    bool mbNewGamePending = false;
    bool mbChangeUserPending = false;
    bool mbSwitchDBPending = false;
    // Shows the "On" or the "Off" item of a switch's pair (onIndex, onIndex + 1).
    void ShowOptionPair(int16_t onIndex, bool switchOn);
    // The load step's options: the file when it is there, else the notice and the defaults.
    void LoadOptions();
    // One opponent's turn: seat 0 to 2 with its slide.
    void OpponentTurn(int seat, void (FMorlek::*slide)(int32_t));
    // Its steps. Before the seven of hearts is out: the seven laid by the seat
    // that holds it. After: the card the skill's rule picks from the seat's
    // candidates, -1 when it has none.
    void LayFirstCard(int seat, void (FMorlek::*slide)(int32_t));
    int32_t ChooseOpponentCard(int seat);
    // A card slid in from the seat, shown, added to the table and taken from the hand.
    void LayOpponentCard(int seat, void (FMorlek::*slide)(int32_t), int16_t card);
    // The pause after a card, counted by tmrCount while the events go on;
    // false when the window closed meanwhile (it may be gone).
    bool PauseAfterCard();
    // The celebration's controls, hidden until a celebration.
    void buildCelebration();
    bool mbCelebrationPicturesLoaded = false;
    bool mbClosing = false;
    bool Activated = false;
    // While the opponents play, a close waits until their round is over.
    bool mbOpponentsPlaying = false;
    int16_t miDeferredUnload = -1;
};

// Locks (false) or unlocks (true) the main window's four top menus, and with
// them every shortcut of their items; the window's own keys still work.
void EnableMenus(bool enable);
