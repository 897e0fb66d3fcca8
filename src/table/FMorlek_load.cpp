// The main window's controls and its load step.
#include "table/FMorlek.h"

#include "core/CenterForm.h"
#include "core/modGlobal.h"
#include "media/CMidiFile.h"
#include "platform/cards.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/vberror.h"
#include "platform/vbtext.h"

namespace {

struct SeatPlace {
    int32_t left, top;
};

// Left, top in twips by seat: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
constexpr SeatPlace kName[4] = {{120, 4350}, {120, 150}, {7920, 150}, {7920, 4350}};
constexpr SeatPlace kMarker[4] = {{120, 4320}, {120, 120}, {7920, 120}, {7920, 4320}};
constexpr SeatPlace kCardNo[4] = {{680, 4800}, {680, 600}, {8480, 600}, {8480, 4800}};
constexpr SeatPlace kSad[4] = {{780, 4800}, {780, 600}, {8580, 600}, {8580, 4800}};
constexpr SeatPlace kSuit[4] = {{1200, 4800}, {1200, 600}, {9000, 600}, {9000, 4800}};
constexpr SeatPlace kAmt[4] = {{600, 5400}, {600, 1200}, {8400, 1200}, {8400, 5400}};
constexpr SeatPlace kCardsLeft[4] = {{840, 6000}, {840, 1800}, {8640, 1800}, {8640, 6000}};

Label* whiteLabel(QWidget* parent, qreal points)
{
    auto* l = new Label(parent);
    l->setAlignment(vbCenter);
    l->setBackColor(Qt::white);
    l->setForeColor(Qt::black);
    l->setFontBold(true);
    l->setFontSize(points);
    l->setWordWrap(false);
    l->QLabel::setAlignment(Qt::AlignCenter);
    return l;
}

FMorlek::MilestoneHook& milestoneHook()
{
    static FMorlek::MilestoneHook hook;
    return hook;
}
}  // namespace

FMorlek::FMorlek() : FormOf<FMorlek>(QStringLiteral("FMorlek"))
{
    setBorder(Border::FixedSingle);
    setMinButton(true);
    setClientSizeTwips(kClientWidthTwips, kClientHeightTwips);
    setKeyPreview(true);
    setBackColor(QColor(kRimColor));
    buildCelebration();
    buildSeatPanels();
    mvDeck.resize(52);

    // The pause after an opponent's card counts 20 ticks of this timer; at 25 ms
    // a tick the pause is half a second, time enough to follow each card.
    tmrCount = new Timer(this, 25, false);  // runs only during a pause
    connect(tmrCount, &Timer::Timer_, this, &FMorlek::tmrCount_Timer);

    buildMenus();
    // Watches the celebration's music and starts it again at its end.
    tmrMidi = new Timer(this, 500, false);
    tmrMidi->setObjectName(QStringLiteral("tmrMidi"));
    connect(tmrMidi, &Timer::Timer_, this, &FMorlek::tmrMidi_Timer);
}

FMorlek::~FMorlek() { RemoveMainWindow(this); }

void FMorlek::releaseInstance()
{
    RemoveMainWindow(this);
    FormOf<FMorlek>::releaseInstance();
}

void FMorlek::buildSeatPanels()
{
    QWidget* c = client();
    for (int seat = 0; seat < 4; ++seat) {
        shpPlayer[seat] = new Shape(c, Shape::RoundedRectangle);
        PlaceTwips(shpPlayer[seat], kMarker[seat].left, kMarker[seat].top, 1575, 375);
        shpPlayer[seat]->setFillColor(VbColor(kNotOnTurn));

        lblPlayer[seat] = new Label(c);
        PlaceTwips(lblPlayer[seat], kName[seat].left, kName[seat].top, 1575, 375);
        lblPlayer[seat]->setTransparent();
        lblPlayer[seat]->setFontBold(true);
        lblPlayer[seat]->setFontSize(10);
        lblPlayer[seat]->setWordWrap(false);
        lblPlayer[seat]->QLabel::setAlignment(Qt::AlignCenter);

        lblCardNo[seat] = whiteLabel(c, 14);
        PlaceTwips(lblCardNo[seat], kCardNo[seat].left, kCardNo[seat].top, 495, 450);

        imgSad[seat] = new Image(c);
        PlaceTwips(imgSad[seat], kSad[seat].left, kSad[seat].top, 480, 450);
        imgSad[seat]->setStretch(true);
        imgSad[seat]->hide();  // its picture is read the first time it shows

        imgSuit[seat] = new Image(c);
        PlaceTwips(imgSuit[seat], kSuit[seat].left, kSuit[seat].top, 480, 450);
        imgSuit[seat]->setStretch(true);

        lblAmt[seat] = whiteLabel(c, 12);
        PlaceTwips(lblAmt[seat], kAmt[seat].left, kAmt[seat].top, 855, 450);
        lblAmt[seat]->setCaption(QStringLiteral("200"));

        lblCardsLeft[seat] = whiteLabel(c, 12);
        PlaceTwips(lblCardsLeft[seat], kCardsLeft[seat].left, kCardsLeft[seat].top, 615, 450);
        lblCardsLeft[seat]->setCaption(QStringLiteral("13"));
    }
    lblPot = whiteLabel(c, 14);
    PlaceTwips(lblPot, 120, 3120, 1575, 450);
    lblPot->setCaption(QStringLiteral("$0"));

    // The right column's middle band, between the right opponent's panel and the user's.
    cmdWantMore = new CommandButton(c);
    PlaceTwips(cmdWantMore, 7920, 2640, 1575, 600);
    cmdWantMore->setIcon(QPixmap::fromImage(platform::LoadPicture(QStringLiteral("wantmore"))));
    cmdWantMore->setIconSize(QSize(105, 40));
    cmdWantMore->setFlat(true);
    cmdWantMore->setCursor(Qt::PointingHandCursor);
    cmdWantMore->setFocusPolicy(Qt::NoFocus);

    // No access key: Alt+P belongs to the Players menu.
    cmdUser = new CommandButton(c, QStringLiteral("Pay the Pot"));
    PlaceTwips(cmdUser, 7920, 3480, 1575, 450);
    connect(cmdUser, &QPushButton::clicked, this, &FMorlek::cmdUser_Click);
}

void FMorlek::Form_Load()
{
    CenterForm(*this);
    Err.Clear();
    if (!platform::ChDir(platform::AppPath())) {
        failLoad();
        return;
    }
    mnuHelp[1]->setVisible(true);
    mnuHelp[2]->setVisible(false);
    mnuDBPath->setVisible(false);
    gTitle = QStringLiteral("PLIMZO! MORLEK v3.0");
    setCaption(gTitle + QStringLiteral(" - Level 1 (1st Hand)"));
    delete gMidi;
    gMidi = new CMidiFile;
    gMidi->setLoopMusic(true);
    gMidiErrorTest = false;

    Err.Clear();
    int32_t width = 0, height = 0;
    if (cdtInit(width, height) == 0) {
        // The library refusing is no run-time error: the box says nothing more.
        Err.Clear();
        failLoad();
        return;
    }
    mlCardWidth = width;
    mlCardHeight = height;

    for (int i = 0; i < 52; ++i)
        mvDeck[size_t(i)] = int16_t(i);
    ShuffleDeck(mvDeck);

    LoadOptions();
    if (!CheckDatabaseFile())
        return;

    SeedRandomNumber();

    // The table is read again at each wipe rather than kept beside the surface.
    if (!setPictureSource([] { return platform::ReadResPicture(kTablePicture, vbResBitmap); })) {
        failLoad();
        return;
    }
    setWindowStateMaximized(gScreen640x480);
}

void FMorlek::failLoad()
{
    // Any failure of the load step ends the program: a beep, the error's
    // description (empty when the card library refused), then the end.
    Beep();
    MsgBox(Err.Description, vbExclamation, QStringLiteral("Error Loading Program"));
    platform::End();
}

bool FMorlek::CheckDatabaseFile()
{
    const QString dbFile = gDBPath + QStringLiteral("\\Plimzo.mdb");
    if (platform::FileExists(dbFile))
        return true;
    const QString defaultFile = platform::AppPath() + QStringLiteral("\\Plimzo.mdb");
    const QString missing = QStringLiteral("Unable to locate database file...") + vbCrLf + UCase(dbFile) +
                            QStringLiteral("!") + vbCrLf + vbCrLf;
    if (UCase(dbFile) == UCase(defaultFile)) {
        MsgBox(missing + QStringLiteral("Closing Morlek."), vbExclamation, QStringLiteral("Fatal Error"));
        platform::End();
        return false;
    }
    if (!platform::FileExists(defaultFile)) {
        MsgBox(missing + QStringLiteral("or application database file...") + vbCrLf + UCase(defaultFile) +
                   QStringLiteral("."),
               vbExclamation, QStringLiteral("Database Path"));
        MsgBox(QStringLiteral("Closing Morlek."), vbExclamation, QStringLiteral("Fatal Error"));
        platform::End();
        return false;
    }
    MsgBox(missing + QStringLiteral("Switching to database file...") + vbCrLf + UCase(defaultFile) +
               QStringLiteral("."),
           vbExclamation, QStringLiteral("Database Path"));
    gDBPath = platform::AppPath();
    return true;
}

void FMorlek::setMilestoneHook(MilestoneHook hook)
{
    milestoneHook() = std::move(hook);
}

void FMorlek::reportMilestone(Milestone milestone)
{
    if (milestoneHook())
        milestoneHook()(*this, milestone);
}
