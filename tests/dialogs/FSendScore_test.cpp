// The score dialog: its texts, the copy of the database into the mail-out
// folder on a temporary drive C:, and the maker's web page.
#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/testing.h"
#include "core/maker.h"
#include "core/modGlobal.h"
#include "dialogs/FSendScore.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "platform/vbtext.h"
#include "support/files.h"
#include "support/modal.h"
#include "support/msgbox_script.h"
#include "support/program_folder.h"

namespace {

using testsupport::readAll;
using testsupport::writeFile;

using testsupport::onNextModal;

// Tests the top-score dialog: its texts and layout, the link that opens the maker's page through
// the shell seam, and the copy of Plimzo.mdb into EMAIL\OUT under the drive_c folder inside the
// test's program folder. SetUp reads the database's bytes into database_, and every copy result is
// compared against them. Each copy case runs startAfresh(), then its own arrangement, then
// copyOnce(). copyOnce() clicks the copy button with one message box of a given title expected,
// and the box's text and buttons are then checked against successText() or failureText(). TearDown
// removes the shell seam so no recorder outlives its test.
class SendScore : public testsupport::ProgramFolderTest {
public:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // mkpath also succeeds when the folder already exists.
        ASSERT_TRUE(QDir().mkpath(driveC()));
        // The program folder is the database folder, so the copy's source is the same Plimzo.mdb
        // read just below.
        gDBPath = platform::AppPath();
        database_ = readAll(path(QStringLiteral("Plimzo.mdb")));
        // A non-empty database lets an equal read tell a real copy from an empty file.
        ASSERT_FALSE(database_.isEmpty());
    }
    void TearDown() override
    {
        platform::setShellSeam(nullptr);
        ProgramFolderTest::TearDown();
    }
    QString driveC() const { return path(QStringLiteral("drive_c")); }
    QString inDriveC(const QString& rel) const { return QDir(driveC()).filePath(rel); }
    QString mailOutCopy() const { return inDriveC(QStringLiteral("EMAIL/OUT/Plimzo.mdb")); }
    // An empty drive C: and the database in the program folder, as each case begins.
    bool startAfresh()
    {
        // Cases change both drive_c and gDBPath, so both are reset; the result of mkpath goes to
        // the caller for an ASSERT.
        QDir(driveC()).removeRecursively();
        gDBPath = platform::AppPath();
        return QDir().mkpath(driveC());
    }

    // Clicks the copy button once; the one box it shows must carry the title.
    platform::MsgBoxCall copyOnce(const QString& title)
    {
        testsupport::MsgBoxScript boxes;
        boxes.expect(title);
        FSendScore& f = FSendScore::Default();
        f.Show();
        f.cmdCopyScore->click();
        EXPECT_TRUE(f.isVisible()) << "the dialog stays open after the copy";
        f.Unload();
        // With no box seen, an empty call comes back, so the caller's comparisons fail instead of
        // reading a box that was never shown.
        return boxes.seen().empty() ? platform::MsgBoxCall{} : boxes.seen().front();
    }

    static QString successText()
    {
        // Lines in the box text are separated by CR LF.
        return QStringLiteral("Plimzo.mdb copied to C:\\EMAIL\\OUT.\r\n\r\nSend as attachment to your email.");
    }
    static QString failureText(const QString& source)
    {
        // The source path sits between the two fixed parts, then the destination follows.
        return QStringLiteral("Unable to copy database file...\r\n") + source +
               QStringLiteral("\r\n\r\nTo destination directory...\r\nC:\\EMAIL\\OUT");
    }
    // The path shown in the failure box is gDBPath plus the file name in capitals, e.g.
    // c:\games\nowhere gives C:\GAMES\NOWHERE\PLIMZO.MDB.
    QString sourceShown() const { return UCase(gDBPath + QStringLiteral("\\Plimzo.mdb")); }

    QByteArray database_;
};

TEST_F(SendScore, ShowsItsTextsOverTheBackgroundAndClosesOnEnterOrEscape)
{
    // The same checks run once for each closing key, and each time Show(vbModal) must return with
    // the dialog unloaded.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        onNextModal<FSendScore>([key](FSendScore& f) {
            EXPECT_EQ(f.Caption(), "Submitting a Top Score...");
            EXPECT_FALSE(f.Picture().isNull()) << "background bitmap 101";
            const QColor purple(128, 0, 128);
            const std::pair<int, const char*> lines[] = {
                {1, "If you are in the Top Ten scores received"},
                {2, "for that month, you will be listed in our"},
                {3, "International Top Ten List."},
                {5, "Send your email to:"},
                {7, "and include the following:"},
                {8, "1) Your name"},
                {9, "2) City / State / Country"},
                {10, "3) Your player name"},
                {11, "4) Your score"},
                {12, "please attach the file \"Plimzo.mdb\" to verify score."},
            };
            for (const auto& [index, text] : lines)
                EXPECT_EQ(f.lblSendScore(index)->Caption(), text) << index;
            // These indexes must be both bold and purple.
            for (int index : {0, 1, 2, 3, 8, 9, 10, 11}) {
                EXPECT_TRUE(f.lblSendScore(index)->font().bold()) << index;
                EXPECT_EQ(f.lblSendScore(index)->palette().color(QPalette::WindowText), purple) << index;
            }
            EXPECT_EQ(f.lblSendScore(6)->Caption(), maker::ScoresEMail);
            EXPECT_EQ(f.lblOpenWebPage->Caption(), maker::WebAddress);
            EXPECT_EQ(f.lblOpenWebPage->font().pointSizeF(), 12.0);
            EXPECT_EQ(f.Shape2->FillColor(), QColor(192, 255, 255));
            // The link sits on the coloured shape: the label's centre must lie inside it.
            EXPECT_TRUE(f.Shape2->geometry().contains(f.lblOpenWebPage->geometry().center()));
            EXPECT_EQ(f.cmdCopyScore->Caption(), "Copy Plimzo.mdb to... C:\\EMAIL\\OUT");
            EXPECT_EQ(f.cmdSendScore->Caption(), "&Close");
            // The pointing hand over the two things that act when clicked.
            for (QWidget* w : {static_cast<QWidget*>(f.lblOpenWebPage), static_cast<QWidget*>(f.cmdCopyScore)}) {
                // Both controls use a bitmap cursor whose hot spot is 9, 1.
                EXPECT_EQ(w->cursor().shape(), Qt::BitmapCursor);
                EXPECT_EQ(w->cursor().hotSpot(), QPoint(9, 1));
            }
            // Everything fits a 640 x 480 screen.
            EXPECT_LE(f.Width() / 15, 640);
            EXPECT_LE(f.Height() / 15, 480);
            QTest::keyClick(&f, key);
        });
        FSendScore::Default().Show(vbModal);
        EXPECT_EQ(FSendScore::Existing(), nullptr);
    }
}

TEST_F(SendScore, TheWebAddressOpensTheMakersPageAndTheDialogStaysOpen)
{
    std::vector<platform::ShellCall> calls;
    // No browser: the call fails and nothing is shown.
    platform::setShellSeam([&](const platform::ShellCall& c) {
        calls.push_back(c);
        return SE_ERR_NOASSOC;
    });
    FSendScore& f = FSendScore::Default();
    f.Show();
    QTest::mouseClick(f.lblOpenWebPage, Qt::LeftButton);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].operation, "open");
    EXPECT_EQ(calls[0].file, maker::WebPage);
    // The page opened must contain the address the label shows.
    EXPECT_TRUE(calls[0].file.contains(maker::WebAddress));
    EXPECT_EQ(calls[0].showCmd, SW_SHOWNORMAL);
    EXPECT_TRUE(f.isVisible());
    // A press that leaves the label before its release is no click.
    QTest::mousePress(f.lblOpenWebPage, Qt::LeftButton);
    // The release lands outside the label, so no second shell call may follow.
    QTest::mouseRelease(f.lblOpenWebPage, Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_EQ(calls.size(), 1u);
    // Close unloads the dialog.
    f.cmdSendScore->click();
    EXPECT_EQ(FSendScore::Existing(), nullptr);
}

// The copy's outcomes on a temporary drive C: what was there before, what the
// box says, and what lies in the mail-out folder after.
TEST_F(SendScore, CopiesTheDatabaseIntoTheMailOutFolder)
{
    // A case without check compares the mail-out copy's bytes with database_.
    struct Case {
        const char* name;
        std::function<void(SendScore&)> arrange;
        bool succeeds;
        std::function<void(SendScore&)> check;
    };
    // Cases in order: nothing there, EMAIL alone, an older copy to replace, folders already
    // present in other letter cases, a lower-case database path, and no drive_c folder at all.
    const Case cases[] = {
        {"neither C:\\EMAIL nor its OUT folder", [](SendScore&) {}, true, {}},
        {"C:\\EMAIL without OUT",
         [](SendScore& t) { ASSERT_TRUE(QDir().mkpath(t.inDriveC("EMAIL"))); },
         true, {}},
        {"an earlier copy in the mail-out folder",
         [](SendScore& t) { ASSERT_TRUE(writeFile(t.mailOutCopy(), "an older copy")); },
         true, {}},
        {"the folders in other letter cases",
         [](SendScore& t) { ASSERT_TRUE(QDir().mkpath(t.inDriveC("Email/out"))); },
         true,
         [](SendScore& t) {
             // The copy must go into the existing Email/out and not beside it, so folder names are
             // matched without regard to letter case.
             EXPECT_TRUE(QFileInfo(t.inDriveC("Email/out/Plimzo.mdb")).isFile());
             EXPECT_FALSE(QFileInfo::exists(t.inDriveC("EMAIL"))) << "no second folder beside Email";
         }},
        {"the database folder written in lower case",
         [](SendScore&) { gDBPath = gDBPath.toLower(); }, true, {}},
        // Drive C: always exists on Windows; here its folder is made first.
        {"no drive-C folder at all",
         [](SendScore& t) { ASSERT_TRUE(QDir(t.driveC()).removeRecursively()); }, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(startAfresh());
        c.arrange(*this);
        // Every case must end with the success box.
        const platform::MsgBoxCall box = copyOnce(QStringLiteral("File Successfully Copied"));
        EXPECT_EQ(box.prompt, successText());
        EXPECT_EQ(box.buttons, vbInformation);
        if (c.check)
            c.check(*this);
        else
            EXPECT_EQ(readAll(mailOutCopy()), database_);
        // The source must keep its bytes whichever way the copy went.
        EXPECT_EQ(readAll(path(QStringLiteral("Plimzo.mdb"))), database_) << "the database itself is untouched";
    }
}

// Every way the copy cannot be made: the failure box with the source path in
// capitals, and nothing created that was not there.
TEST_F(SendScore, AFailedCopyNamesTheSourceInCapitalsAndCreatesNothing)
{
    struct Case {
        const char* name;
        std::function<void(SendScore&)> arrange;
        std::function<void(SendScore&)> check;
    };
    // Cases: no source file, EMAIL or EMAIL\OUT taken by a file, and a folder where the copy would
    // go.
    const Case cases[] = {
        {"no database file in the database folder",
         [](SendScore&) { gDBPath = QStringLiteral("c:\\games\\nowhere"); },
         [](SendScore& t) { EXPECT_FALSE(QFileInfo::exists(t.inDriveC("EMAIL"))); }},
        {"C:\\EMAIL is a file",
         [](SendScore& t) { ASSERT_TRUE(writeFile(t.inDriveC("EMAIL"), "not a folder")); },
         [](SendScore& t) { EXPECT_EQ(readAll(t.inDriveC("EMAIL")), "not a folder"); }},
        {"C:\\EMAIL\\OUT is a file",
         [](SendScore& t) { ASSERT_TRUE(writeFile(t.inDriveC("EMAIL/OUT"), "not a folder")); },
         [](SendScore& t) { EXPECT_EQ(readAll(t.inDriveC("EMAIL/OUT")), "not a folder"); }},
        {"a folder in the copy's place",
         [](SendScore& t) { ASSERT_TRUE(QDir().mkpath(t.mailOutCopy())); },
         [](SendScore& t) { EXPECT_TRUE(QFileInfo(t.mailOutCopy()).isDir()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(startAfresh());
        c.arrange(*this);
        const platform::MsgBoxCall box = copyOnce(QStringLiteral("Copy Database File"));
        // The box must name the source as sourceShown() gives it.
        EXPECT_EQ(box.prompt, failureText(sourceShown()));
        EXPECT_EQ(box.buttons, vbExclamation);
        // Each check confirms that whatever the case arranged is left as it was.
        c.check(*this);
        EXPECT_EQ(readAll(path(QStringLiteral("Plimzo.mdb"))), database_);
    }
}

// A database kept in the mail-out folder itself is already the attachment:
// the "earlier copy" that the copy deletes first is the database, so it stays.
TEST_F(SendScore, ADatabaseKeptInTheMailOutFolderIsNeverDeleted)
{
    ASSERT_TRUE(writeFile(mailOutCopy(), database_));
    // The database folder is the mail-out folder in mixed case, so source and destination name the
    // same file even though their letter cases differ.
    gDBPath = QStringLiteral("C:\\Email\\Out");
    const platform::MsgBoxCall box = copyOnce(QStringLiteral("File Successfully Copied"));
    EXPECT_EQ(box.prompt, successText());
    // The database must keep its bytes, not be lost to the deletion that comes before a copy.
    EXPECT_EQ(readAll(mailOutCopy()), database_);
}

TEST_F(SendScore, EachCopyReplacesTheLastOne)
{
    copyOnce(QStringLiteral("File Successfully Copied"));
    // The second copy must carry the extra bytes, proving it replaced the first.
    const QByteArray later = database_ + "a game later";
    ASSERT_TRUE(writeFile(path(QStringLiteral("Plimzo.mdb")), later));
    copyOnce(QStringLiteral("File Successfully Copied"));
    EXPECT_EQ(readAll(mailOutCopy()), later);
}

}  // namespace
