// The start procedure up to the main window, run from a program folder laid out
// as an installation on a temporary drive C:, and the desktop-icon offer.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <new>
#include <numeric>

#include "platform/testing.h"
#include "Main.h"
#include "core/CenterForm.h"
#include "core/MainWindowLink.h"
#include "core/modGlobal.h"
#include "core/options.h"
#include "dialogs/FCopyIcon.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/forms.h"
#include "platform/settings.h"
#include "players/FUserName.h"
#include "players/main_window_link.h"
#include "rules/deck.h"
#include "support/files.h"
#include "support/modal.h"
#include "support/msgbox_script.h"
#include "support/program_folder.h"
#include "table/FMorlek.h"

namespace {

using testsupport::readAll;
using testsupport::writeFile;

using testsupport::onNextModal;

// Paths are relative to the temporary drive C: and resolved through c(); install() creates this
// installation folder even when the program runs from another one.
const QString kInstalled = QStringLiteral("Program Files/Plimzo! Morlek v3.0");
// The older version's folder that arrangeOlderVersion fills; a Yes to the "Older Version" box is
// expected to remove it.
const QString kOlder = QStringLiteral("Program Files/Plim Zo! Morlek");
// Where the desktop shortcut is copied; a copy must match the shipped shortcut byte for byte.
const QString kDesktopLinkFile = QStringLiteral("WINDOWS/DESKTOP/Plimzo! Morlek v3.0.LNK");

class Start : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without the temporary root every path from c() would point nowhere.
        ASSERT_TRUE(root_.isValid());
        savedCurrent_ = QDir::currentPath();
        // shipped_ is the real shortcut from the program's build folder, copied into each fake
        // program folder and later compared with the desktop copy.
        shipped_ = readAll(QDir(QStringLiteral(MORLEK_PROGRAM_DIR)).filePath(QStringLiteral("Plimzo.lnx")));
        // An empty or wrong read would make that later byte comparison prove nothing.
        ASSERT_TRUE(shipped_.startsWith("[Desktop Entry]"));
        // Clears the ended flag and the globals so nothing from an earlier start carries over.
        platform::resetProgramEnded();
        ResetGlobals();
    }
    void TearDown() override
    {
        // Puts back the process-wide state a start changes or the tests override: the current
        // directory saved in SetUp, the program folder, the screen size and the end-when-no-forms
        // flag.
        QDir::setCurrent(savedCurrent_);
        platform::setProgramFolder(QString());
        platform::setScreenSizePixels(QSize());
        platform::setEndWhenNoFormsLoaded(false);
    }

    // For example c("WINDOWS/DESKTOP") gives <root>/drive_c/WINDOWS/DESKTOP.
    QString c(const QString& rel) const { return root_.filePath(QStringLiteral("drive_c/") + rel); }
    bool exists(const QString& rel) const { return QFileInfo::exists(c(rel)); }

    // A program folder with the shipped shortcut, its settings and, when given,
    // an options file; in the installation folder or in another one on drive C:.
    void install(bool inInstallFolder, bool windows9x, const char* options)
    {
        const QString folder = inInstallFolder ? c(kInstalled) : c(QStringLiteral("Games/Morlek"));
        ASSERT_TRUE(writeFile(QDir(folder).filePath(QStringLiteral("Plimzo.lnx")), shipped_));
        // drive_c=../.. maps drive C: two levels above the program folder, which from
        // drive_c/Program Files/<name> and from drive_c/Games/Morlek alike is drive_c.
        QByteArray ini = "[platform]\ndrive_c=../..\n";
        // The system_directory line is what the cases treat as the older kind of system; without
        // it the start makes no desktop offer.
        if (windows9x)
            ini += "system_directory=C:\\WINDOWS\\SYSTEM\n";
        ASSERT_TRUE(writeFile(QDir(folder).filePath(QStringLiteral("platform.ini")), ini));
        // A null options leaves no morlek.ini, which the cases expect to suppress both the
        // question and the offer.
        if (options) {
            ASSERT_TRUE(writeFile(QDir(folder).filePath(QStringLiteral("morlek.ini")), options));
        }
        // The folder is set before the settings reload so the platform.ini just written is the one
        // read.
        platform::setProgramFolder(folder);
        platform::reloadSettings();
        // The installation and desktop folders exist whichever folder the program runs from.
        ASSERT_TRUE(QDir().mkpath(c(kInstalled)));
        ASSERT_TRUE(QDir().mkpath(c(QStringLiteral("WINDOWS/DESKTOP"))));
    }
    void arrangeOlderVersion()
    {
        // Three traces of the older version; the tests check the folder and the desktop shortcut.
        ASSERT_TRUE(writeFile(c(kOlder + QStringLiteral("/Morlek.exe")), "old"));
        ASSERT_TRUE(writeFile(c(QStringLiteral("WINDOWS/Start Menu/Programs/Tovik Software/Plim Zo! Morlek.lnk")), "old"));
        ASSERT_TRUE(writeFile(c(QStringLiteral("WINDOWS/DESKTOP/Plim Zo! Morlek.LNK")), "old"));
    }

    QTemporaryDir root_;
    QString savedCurrent_;
    QByteArray shipped_;
};

// How the scripted desktop dialog is answered; None queues no answer at all.
enum class Offer { None, Yes, No, YesDontAsk, NoDontAsk };

void answerOffer(Offer offer)
{
    if (offer == Offer::None)
        return;
    // The action waits for the next FCopyIcon shown modally; if none is shown it stays pending,
    // which the offer test detects.
    onNextModal<FCopyIcon>([offer](FCopyIcon& f) {
        if (offer == Offer::YesDontAsk || offer == Offer::NoDontAsk)
            f.chkDontAsk->setChecked(true);
        // The tick is set before the click so the button sees it; index 0 answers Yes, 1 No.
        f.cmdYesNo[offer == Offer::Yes || offer == Offer::YesDontAsk ? 0 : 1]->click();
    });
}

TEST_F(Start, TheOffersFollowTheSystemTheOptionsAndTheDesktop)
{
    struct Case {
        const char* name;
        const char* options;  // morlek.ini; nullptr: none
        bool inInstallFolder = true;
        bool windows9x = true;
        bool linkOnDesktop = false;
        // vbYes or vbNo is the answer scripted for the "Older Version" box.
        int16_t olderAnswer = 0;  // 0: no question
        Offer offer = Offer::None;
        bool olderRemoved = false;
        bool linkCopied = false;
        bool copyLinkAfter = false;
    };
    // A new player (user_id=0) who wants the offer, in the CRLF lines of an options file.
    const char* newUser = "[Options]\r\nuser_id=0\r\ncopylnk=TRUE\r\n";
    // For example "don't ask, with No": the older version is kept, nothing is copied and gCopyLink
    // ends false; "a known player" gets no question but still the offer.
    const Case cases[] = {
        {"first run, both offers taken", newUser, true, true, false, vbYes, Offer::Yes, true, true, true},
        {"first run, both declined", newUser, true, true, false, vbNo, Offer::No, false, false, true},
        {"a known player: no older-version question", "[Options]\r\nuser_id=7\r\ncopylnk=TRUE\r\n", true, true,
         false, 0, Offer::Yes, false, true, true},
        {"copylnk=FALSE: no desktop offer", "[Options]\r\nuser_id=0\r\ncopylnk=FALSE\r\n", true, true, false, vbYes,
         Offer::None, true, false, false},
        {"no copylnk line counts as wanted", "[Options]\r\nuser_id=0\r\n", true, true, false, vbNo, Offer::Yes,
         false, true, true},
        {"an NT-style system: no desktop offer", newUser, true, false, false, vbYes, Offer::None, true, false, true},
        {"the shortcut already there", newUser, true, true, true, vbNo, Offer::None, false, true, true},
        {"no options file", nullptr, true, true, false, 0, Offer::None, false, false, false},
        {"not the installation folder", newUser, false, true, false, 0, Offer::None, false, false, false},
        {"don't ask, with No", newUser, true, true, false, vbNo, Offer::NoDontAsk, false, false, false},
        {"don't ask, with Yes", newUser, true, true, false, vbNo, Offer::YesDontAsk, false, true, false},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        // Each case starts from an empty tree, because installing, copying and removing all change
        // files.
        ASSERT_TRUE(QDir(root_.path()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(root_.path()));
        install(t.inInstallFolder, t.windows9x, t.options);
        arrangeOlderVersion();
        if (t.linkOnDesktop) {
            ASSERT_TRUE(writeFile(c(kDesktopLinkFile), "there"));
        }
        // Reset after installing, so the start reads this case's files fresh.
        ResetGlobals();

        // Each iteration scripts its own message boxes, scoped to that iteration.
        testsupport::MsgBoxScript boxes;
        if (t.olderAnswer)
            boxes.expect(QStringLiteral("Older Version"), t.olderAnswer);
        answerOffer(t.offer);
        EXPECT_TRUE(MainBeforeMainWindow());
        // A leftover queued answer means the dialog never appeared; clearing it keeps it from
        // answering a later case's dialog.
        EXPECT_EQ(testsupport::pendingModalActions(), 0) << "the desktop offer was not made";
        testsupport::clearModalActions();

        EXPECT_EQ(!exists(kOlder), t.olderRemoved);
        EXPECT_EQ(!exists(QStringLiteral("WINDOWS/DESKTOP/Plim Zo! Morlek.LNK")), t.olderRemoved);
        // A shortcut already on the desktop must keep its own contents, "there".
        if (t.linkOnDesktop)
            EXPECT_EQ(readAll(c(kDesktopLinkFile)), "there");
        else
            EXPECT_EQ(exists(kDesktopLinkFile), t.linkCopied);
        if (t.linkCopied && !t.linkOnDesktop) {
            EXPECT_EQ(readAll(c(kDesktopLinkFile)), shipped_);
        }
        // gCopyLink ends false with copylnk=FALSE, without an options file, outside the
        // installation folder or after "Don't ask".
        EXPECT_EQ(gCopyLink, t.copyLinkAfter);
        // An answered dialog is unloaded, not merely hidden.
        EXPECT_EQ(FCopyIcon::Existing(), nullptr);
    }
}

// What the first start decided holds at the next: the older version once
// removed is not asked about again, and "Don't ask in the future" reaches the
// options file and keeps the offer away.
TEST_F(Start, TheNextStartRemembersWhatTheFirstDecided)
{
    install(true, true, "[Options]\r\nuser_id=0\r\ncopylnk=TRUE\r\n");
    arrangeOlderVersion();
    {
        testsupport::MsgBoxScript boxes;
        boxes.expect(QStringLiteral("Older Version"), vbYes);
        answerOffer(Offer::NoDontAsk);
        // First start: Yes removes the older version; No with the tick clears gCopyLink.
        ASSERT_TRUE(MainBeforeMainWindow());
    }
    EXPECT_FALSE(exists(kOlder));
    EXPECT_FALSE(gCopyLink);

    // The main window writes the options at its close; the player stayed 0.
    OptionsToWrite written;
    written.copyLink = gCopyLink;
    written.dbPath = platform::AppPath();
    WriteOptionsFile(written);
    ResetGlobals();
    // Neither a message box nor a dialog answer is scripted here, so the second start must pass
    // with neither.
    EXPECT_TRUE(MainBeforeMainWindow()) << "no question, no offer";
    EXPECT_FALSE(gCopyLink);
    EXPECT_FALSE(exists(kDesktopLinkFile));
}

TEST_F(Start, TheScreenMeasureFindsOnly640By480)
{
    // Outside the installation folder and without options, each repeated start asks nothing.
    install(false, false, nullptr);
    const struct {
        QSize screen;
        bool small;
    } cases[] = {{{640, 480}, true}, {{800, 600}, false}, {{640, 400}, false}, {{480, 640}, false}};
    for (const auto& t : cases) {
        platform::setScreenSizePixels(t.screen);
        ASSERT_TRUE(MainBeforeMainWindow());
        EXPECT_EQ(gScreen640x480, t.small) << t.screen.width() << "x" << t.screen.height();
    }
}

// A failure that escapes a step ends the start with its box, before any window.
TEST_F(Start, AFailureEndsTheStartWithTheSubMainBox)
{
    install(true, true, "[Options]\r\nuser_id=0\r\n");
    arrangeOlderVersion();
    std::vector<platform::MsgBoxCall> boxes;
    // Records every box and throws from the older-version question to make a step fail.
    platform::setMsgBoxSeam([&](const platform::MsgBoxCall& call) -> int16_t {
        boxes.push_back(call);
        if (call.title == QLatin1String("Older Version"))
            throw std::bad_alloc();
        return vbOK;
    });
    EXPECT_FALSE(MainBeforeMainWindow());
    // Put back before boxes goes out of scope, since the seam captures it by reference.
    testsupport::installUnexpectedMsgBoxSeam();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].title, "Morlek (Sub Main)");
    // The failure box reports the bad_alloc as error 7, "Out of memory".
    EXPECT_EQ(boxes[1].prompt, "7: Out of memory");
    EXPECT_EQ(boxes[1].buttons, vbExclamation);
    // The question failed before anything was removed, so the older version stays.
    EXPECT_TRUE(exists(kOlder));
    EXPECT_TRUE(platform::loadedForms().isEmpty());
}

TEST_F(Start, TheDesktopOfferReadsItsQuestionAndStartsUnticked)
{
    // Without an options file the start is not needed here; the dialog is shown directly.
    install(true, true, nullptr);
    gCopyLink = true;  // as the pre-read of an options file that asks for the offer leaves it
    onNextModal<FCopyIcon>([](FCopyIcon& f) {
        EXPECT_FALSE(f.Caption().isEmpty());
        EXPECT_TRUE(f.Caption().contains(QStringLiteral("Desktop")));
        EXPECT_EQ(f.lblCopyIcon(0)->Caption(), "We were wondering?");
        EXPECT_EQ(f.lblCopyIcon(0)->palette().color(QPalette::WindowText), QColor(255, 0, 255));
        EXPECT_GT(f.lblCopyIcon(0)->font().pointSizeF(), f.lblCopyIcon(1)->font().pointSizeF());
        EXPECT_FALSE(f.lblCopyIcon(1)->Caption().isEmpty());
        EXPECT_FALSE(f.lblCopyIcon(2)->Caption().isEmpty());
        EXPECT_EQ(f.lblCopyIcon(3)->Caption(), "Would you like to add one now?");
        EXPECT_EQ(f.chkDontAsk->text(), "Don't ask in the future");
        EXPECT_FALSE(f.chkDontAsk->isChecked());
        EXPECT_EQ(f.cmdYesNo(0)->Caption(), "&Yes");
        EXPECT_EQ(f.cmdYesNo(1)->Caption(), "&No");
        EXPECT_FALSE(f.imgThinker->Picture().isNull());
        // Centred and rounded down to a multiple of 15, so a centred edge of 1237 gives 1230.
        EXPECT_EQ(f.Left(), CenteredEdge(ScreenWidth(), f.Width()) / 15 * 15);
        EXPECT_EQ(f.Top(), CenteredEdge(ScreenHeight(), f.Height()) / 15 * 15);
        // Neither Enter nor Escape answers for the user.
        f.chkDontAsk->setChecked(true);
        QTest::keyClick(&f, Qt::Key_Return);
        QTest::keyClick(&f, Qt::Key_Escape);
        EXPECT_TRUE(f.isVisible());
        // Closing by the window's close box changes nothing.
        f.close();
    });
    // Show blocks until the dialog closes; the queued action runs inside it.
    FCopyIcon::Default().Show(vbModal);
    EXPECT_EQ(FCopyIcon::Existing(), nullptr);
    // Closed by its close box, the dialog leaves gCopyLink true despite the tick and copies
    // nothing.
    EXPECT_TRUE(gCopyLink);
    EXPECT_FALSE(exists(kDesktopLinkFile));
}

// The start procedure's wiring: the deck reads the system's clock, and the
// main window answers the dialogs from its showing until it unloads.
class StartWiring : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        OptionsToWrite options;
        // The options file carries the database path so the start can go on to the main window.
        options.dbPath = platform::AppPath();
        WriteOptionsFile(options);
        // A fixed clock makes the shuffle that Main's deck clock produces repeatable.
        platform::setMillisecondClock([] { return 4242u; });
        // With no deck clock the first shuffle differs from one made by the clock Main installs.
        SetDeckClock(nullptr);
    }
    void TearDown() override
    {
        // Restores the system clock for later tests even if Main never ran.
        SetDeckClock(&timeGetTime);
        // Unloads a window that a failed test left open.
        if (FMorlek* w = FMorlek::Existing())
            w->Unload();
        platform::setEndWhenNoFormsLoaded(false);
        platform::setMillisecondClock(nullptr);
        ProgramFolderTest::TearDown();
    }
    // Shuffles a fresh 0..51 deck with whatever deck clock is installed at the time.
    static std::vector<int16_t> shuffled()
    {
        std::vector<int16_t> deck(52);
        std::iota(deck.begin(), deck.end(), int16_t(0));
        ShuffleDeck(deck);
        return deck;
    }
};

TEST_F(StartWiring, MainInstallsTheDeckClockAndTheMainWindowForTheRun)
{
    const std::vector<int16_t> unclocked = shuffled();
    std::vector<int16_t> dealt;
    bool asked = false;
    // The name dialog appears while the main window exists, so the wiring is checked from inside
    // it.
    onNextModal<FUserName>([&](FUserName& d) {
        asked = true;
        FMorlek* w = FMorlek::Existing();
        ASSERT_TRUE(w);
        EXPECT_EQ(InstalledMainWindow(), w);
        EXPECT_EQ(players::MainWindow().cmdUser, w->cmdUser);
        dealt = w->mvDeck;
        // Index 1 is Exit, which unloads the main window.
        d.cmdUserName[1]->click();  // Exit: the window unloads
    });
    Main();
    // Polls until the window is gone, since the unload finishes after Main returns.
    ASSERT_TRUE(testsupport::waitFor([] { return FMorlek::Existing() == nullptr; }));
    EXPECT_TRUE(asked);
    EXPECT_EQ(InstalledMainWindow(), nullptr) << "the window leaves the wiring as it unloads";
    // Main's deck clock reads the fixed 4242, so this shuffle repeats the window's deal.
    const std::vector<int16_t> clocked = shuffled();
    ASSERT_NE(clocked, unclocked);
    EXPECT_EQ(dealt, clocked) << "the load shuffled by the system's clock";
}

}  // namespace
