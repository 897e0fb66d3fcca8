// The start procedure's look at the system and the two installation aids, on a
// temporary drive C:.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/install.h"
#include "platform/testing.h"
#include "platform/files.h"
#include "platform/forms.h"
#include "support/files.h"
#include "support/msgbox_script.h"
#include "support/program_folder.h"

namespace {

using testsupport::readAll;
using testsupport::writeFile;

class Install : public testsupport::ProgramFolderTest {
public:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(c("")));
    }
    void TearDown() override
    {
        platform::setScreenSizePixels(QSize());
        ProgramFolderTest::TearDown();
    }
    // A native path inside the drive-C folder.
    QString c(const QString& rel) const { return QDir(path(QStringLiteral("drive_c"))).filePath(rel); }
    bool exists(const QString& rel) const { return QFileInfo::exists(c(rel)); }

    // Both installations, the older one with its shortcuts, and things of
    // other programs beside them that must stay.
    void arrangeBothVersions()
    {
        ASSERT_TRUE(QDir().mkpath(c("Program Files/Plimzo! Morlek v3.0")));
        ASSERT_TRUE(writeFile(c("Program Files/Plim Zo! Morlek/Morlek.exe")));
        ASSERT_TRUE(writeFile(c("Program Files/Plim Zo! Morlek/Plimzo.mdb")));
        ASSERT_TRUE(writeFile(c("Program Files/Plim Zo! Morlek/README")));
        ASSERT_TRUE(writeFile(c("WINDOWS/Start Menu/Programs/Tovik Software/Plim Zo! Morlek.lnk")));
        ASSERT_TRUE(writeFile(c("WINDOWS/Start Menu/Programs/Tovik Software/plim zo! uninstall.LNK")));
        ASSERT_TRUE(writeFile(c("WINDOWS/Start Menu/Programs/Tovik Software/Other Game.lnk")));
        ASSERT_TRUE(writeFile(c("WINDOWS/DESKTOP/Plim Zo! Morlek.LNK")));
        ASSERT_TRUE(writeFile(c("WINDOWS/DESKTOP/Plimzo! Morlek v3.0.LNK")));
        ASSERT_TRUE(writeFile(c("WINDOWS/DESKTOP/Notes.txt")));
    }
    void expectOthersKept()
    {
        EXPECT_TRUE(exists("WINDOWS/Start Menu/Programs/Tovik Software/Other Game.lnk"));
        EXPECT_TRUE(exists("WINDOWS/DESKTOP/Plimzo! Morlek v3.0.LNK")) << "the current shortcut stays";
        EXPECT_TRUE(exists("WINDOWS/DESKTOP/Notes.txt"));
        EXPECT_TRUE(exists("Program Files/Plimzo! Morlek v3.0"));
    }
    void removeWithAnswer(int16_t answer)
    {
        testsupport::MsgBoxScript boxes;
        boxes.expect(QStringLiteral("Older Version"), answer);
        RemoveOlderVersion();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].prompt,
                  "Older version of Plimzo! Morlek found!\r\nDo you wish to remove older version?");
        EXPECT_EQ(boxes.seen()[0].buttons, vbQuestion + vbYesNo);
    }
};

TEST_F(Install, TheScreenIsMeasuredInPixels)
{
    for (QSize screen : {QSize(640, 480), QSize(800, 600), QSize(1920, 1080)}) {
        platform::setScreenSizePixels(screen);
        EXPECT_EQ(GetScreenWidth(), screen.width());
        EXPECT_EQ(GetScreenHeight(), screen.height());
        int32_t index = 10;
        EXPECT_EQ(GetScreenCaps(index), screen.height());
    }
}

// Only a system folder that reads C:\WINDOWS\SYSTEM, trimmed and in capitals,
// passes the test that brings the desktop offer.
TEST_F(Install, TheSystemTestKnowsOnlyTheWindows9xSystemFolder)
{
    const struct {
        QByteArray setting;
        bool passes;
    } cases[] = {
        {"", false},  // the default: an NT-style system32
        {"system_directory=C:\\WINDOWS\\SYSTEM\n", true},
        {"system_directory=c:\\windows\\system\n", true},
        {"system_directory=\"  C:\\Windows\\System  \"\n", true},
        {"system_directory=C:\\WINDOWS\\SYSTEM32\n", false},
        {"system_directory=D:\\WINDOWS\\SYSTEM\n", false},
        {"system_directory=C:\\WINDOWS\\SYSTEM\\\n", false},
        {"system_directory=C:\\" + QByteArray(300, 'W') + "\n", false},
    };
    for (const auto& c : cases) {
        writePlatformIni("[platform]\n" + c.setting);
        EXPECT_EQ(IsWindows9xSystem(), c.passes) << c.setting.constData();
    }
    writePlatformIni("[platform]\nsystem_directory=C:\\Windows\\System\n");
    EXPECT_EQ(GetSystemDir(), "C:\\Windows\\System");
}

TEST_F(Install, YesRemovesTheOlderVersionAndOnlyIt)
{
    arrangeBothVersions();
    removeWithAnswer(vbYes);
    EXPECT_FALSE(exists("Program Files/Plim Zo! Morlek"));
    EXPECT_FALSE(exists("WINDOWS/Start Menu/Programs/Tovik Software/Plim Zo! Morlek.lnk"));
    EXPECT_FALSE(exists("WINDOWS/Start Menu/Programs/Tovik Software/plim zo! uninstall.LNK"));
    EXPECT_FALSE(exists("WINDOWS/DESKTOP/Plim Zo! Morlek.LNK"));
    expectOthersKept();
}

TEST_F(Install, NoRemovesNothingAndTheQuestionComesAgain)
{
    arrangeBothVersions();
    for (int start = 0; start < 2; ++start) {
        removeWithAnswer(vbNo);
        EXPECT_TRUE(exists("Program Files/Plim Zo! Morlek/Morlek.exe"));
        EXPECT_TRUE(exists("WINDOWS/Start Menu/Programs/Tovik Software/Plim Zo! Morlek.lnk"));
        EXPECT_TRUE(exists("WINDOWS/DESKTOP/Plim Zo! Morlek.LNK"));
        expectOthersKept();
    }
}

TEST_F(Install, NoQuestionUnlessBothInstallationsAreThere)
{
    // The older version alone, or the current one alone: no box at all.
    ASSERT_TRUE(writeFile(c("Program Files/Plim Zo! Morlek/Morlek.exe")));
    RemoveOlderVersion();
    EXPECT_TRUE(exists("Program Files/Plim Zo! Morlek/Morlek.exe"));
    ASSERT_TRUE(QDir(c("Program Files/Plim Zo! Morlek")).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(c("Program Files/Plimzo! Morlek v3.0")));
    RemoveOlderVersion();
    // An older "folder" that is a file is no installation either.
    ASSERT_TRUE(writeFile(c("Program Files/Plim Zo! Morlek")));
    RemoveOlderVersion();
    EXPECT_TRUE(exists("Program Files/Plim Zo! Morlek"));
}

// A folder inside the old one keeps it in place; its files and the shortcuts
// go all the same.
TEST_F(Install, ASubfolderKeepsTheOlderFolderButTheRestGoes)
{
    arrangeBothVersions();
    ASSERT_TRUE(writeFile(c("Program Files/Plim Zo! Morlek/Saves/game1.sav")));
    removeWithAnswer(vbYes);
    EXPECT_TRUE(exists("Program Files/Plim Zo! Morlek/Saves/game1.sav"));
    EXPECT_FALSE(exists("Program Files/Plim Zo! Morlek/Morlek.exe"));
    EXPECT_FALSE(exists("Program Files/Plim Zo! Morlek/README"));
    EXPECT_FALSE(exists("WINDOWS/Start Menu/Programs/Tovik Software/Plim Zo! Morlek.lnk"));
    EXPECT_FALSE(exists("WINDOWS/DESKTOP/Plim Zo! Morlek.LNK"));
    expectOthersKept();
}

// The desktop's old shortcut is deleted by its one name: another old-looking
// name on the desktop only triggers the attempt.
TEST_F(Install, TheDesktopLosesOnlyTheOldShortcutByName)
{
    arrangeBothVersions();
    ASSERT_TRUE(QFile::remove(c("WINDOWS/DESKTOP/Plim Zo! Morlek.LNK")));
    ASSERT_TRUE(writeFile(c("WINDOWS/DESKTOP/Plim Zebra.lnk")));
    removeWithAnswer(vbYes);
    EXPECT_TRUE(exists("WINDOWS/DESKTOP/Plim Zebra.lnk"));
    EXPECT_FALSE(exists("Program Files/Plim Zo! Morlek"));
    expectOthersKept();
}

// Links never carry the removal out of drive C:, nor into another folder.
TEST_F(Install, RemovalNeverFollowsALinkOutOfDriveC)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString precious = QDir(outside.path()).filePath(QStringLiteral("precious.txt"));
    ASSERT_TRUE(writeFile(precious, "keep me"));
    ASSERT_TRUE(writeFile(QDir(outside.path()).filePath(QStringLiteral("Plim Zo! Morlek.lnk")), "keep me"));

    arrangeBothVersions();
    // A file of the old folder that is a link: the link goes, its target stays.
    ASSERT_TRUE(QFile::link(precious, c("Program Files/Plim Zo! Morlek/linked.txt")));
    // The Start-menu folder is a link out of drive C:.
    ASSERT_TRUE(QDir(c("WINDOWS/Start Menu/Programs/Tovik Software")).removeRecursively());
    ASSERT_TRUE(QFile::link(outside.path(), c("WINDOWS/Start Menu/Programs/Tovik Software")));
    removeWithAnswer(vbYes);
    EXPECT_FALSE(QFileInfo(c("Program Files/Plim Zo! Morlek/linked.txt")).isSymLink());
    EXPECT_FALSE(exists("Program Files/Plim Zo! Morlek"));
    EXPECT_EQ(readAll(precious), "keep me");
    EXPECT_TRUE(QFileInfo::exists(QDir(outside.path()).filePath(QStringLiteral("Plim Zo! Morlek.lnk"))));

    // The old folder itself a link out of drive C:, or to the current
    // installation: nothing in it is deleted.
    for (const QString& target : {outside.path(), c("Program Files/Plimzo! Morlek v3.0")}) {
        ASSERT_TRUE(writeFile(QDir(target).filePath(QStringLiteral("Morlek.exe")), "keep me"));
        QFile::remove(c("Program Files/Plim Zo! Morlek"));
        ASSERT_TRUE(QFile::link(target, c("Program Files/Plim Zo! Morlek")));
        removeWithAnswer(vbYes);
        EXPECT_EQ(readAll(QDir(target).filePath(QStringLiteral("Morlek.exe"))), "keep me") << target.toStdString();
    }
    EXPECT_EQ(readAll(precious), "keep me");

    // "Program Files" a link out of drive C: the old folder under it is outside.
    QTemporaryDir programs;
    ASSERT_TRUE(QDir().mkpath(QDir(programs.path()).filePath(QStringLiteral("Plimzo! Morlek v3.0"))));
    ASSERT_TRUE(writeFile(QDir(programs.path()).filePath(QStringLiteral("Plim Zo! Morlek/Morlek.exe")), "keep me"));
    ASSERT_TRUE(QDir(c("Program Files")).removeRecursively());
    ASSERT_TRUE(QFile::link(programs.path(), c("Program Files")));
    removeWithAnswer(vbYes);
    EXPECT_EQ(readAll(QDir(programs.path()).filePath(QStringLiteral("Plim Zo! Morlek/Morlek.exe"))), "keep me");
}

TEST_F(Install, TheCurrentShortcutIsFoundByItsFamilyWord)
{
    const struct {
        const char* file;  // on the desktop; nullptr: an empty desktop
        bool found;
    } cases[] = {
        {nullptr, false},
        {"Plimzo! Morlek v3.0.LNK", true},
        {"plimzo.lnk", true},
        {"PLIMZO MORLEK.Lnk", true},
        {"Plim Zo! Morlek.LNK", false},  // the older version's
        {"Plimzo! Morlek v3.0.lnx", false},
    };
    for (const auto& c : cases) {
        QDir(this->c("WINDOWS")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(this->c("WINDOWS/DESKTOP")));
        if (c.file) {
            ASSERT_TRUE(writeFile(this->c(QStringLiteral("WINDOWS/DESKTOP/") + c.file)));
        }
        EXPECT_EQ(IsLinkOnDeskTop(), c.found) << (c.file ? c.file : "(empty)");
    }
    // No desktop folder: no shortcut. No drive C: at all: the test cannot be
    // made, which counts as found.
    QDir(c("WINDOWS")).removeRecursively();
    EXPECT_FALSE(IsLinkOnDeskTop());
    QDir(c("")).removeRecursively();
    EXPECT_TRUE(IsLinkOnDeskTop());
}

TEST_F(Install, TheShippedShortcutIsCopiedToTheDesktop)
{
    const QByteArray shipped = readAll(path(QStringLiteral("Plimzo.lnx")));
    ASSERT_TRUE(shipped.startsWith("[Desktop Entry]"));
    ASSERT_TRUE(QDir().mkpath(c("WINDOWS/DESKTOP")));
    CopyLinkToDeskTop();
    EXPECT_EQ(readAll(c("WINDOWS/DESKTOP/Plimzo! Morlek v3.0.LNK")), shipped);
    EXPECT_TRUE(IsLinkOnDeskTop());

    // An older file of that name is replaced, in whatever case it was written.
    ASSERT_TRUE(QFile::remove(c("WINDOWS/DESKTOP/Plimzo! Morlek v3.0.LNK")));
    ASSERT_TRUE(writeFile(c("WINDOWS/DESKTOP/plimzo! morlek v3.0.lnk"), "old"));
    CopyLinkToDeskTop();
    EXPECT_EQ(readAll(c("WINDOWS/DESKTOP/plimzo! morlek v3.0.lnk")), shipped);
    EXPECT_EQ(QDir(c("WINDOWS/DESKTOP")).entryList(QDir::Files).size(), 1);
}

TEST_F(Install, NoShippedShortcutCopiesNothingWithoutAWord)
{
    ASSERT_TRUE(QDir().mkpath(c("WINDOWS/DESKTOP")));
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Plimzo.lnx"))));
    CopyLinkToDeskTop();
    EXPECT_TRUE(QDir(c("WINDOWS/DESKTOP")).isEmpty());
}

TEST_F(Install, ACopyThatFailsSaysWhy)
{
    const struct {
        const char* name;
        std::function<void(Install&)> arrange;
        const char* text;
    } cases[] = {
        {"no desktop folder", [](Install&) {}, "76: Path not found"},
        {"C:\\WINDOWS a file", [](Install& t) { ASSERT_TRUE(writeFile(t.c("WINDOWS"))); }, "76: Path not found"},
        {"a folder in the shortcut's place",
         [](Install& t) { ASSERT_TRUE(QDir().mkpath(t.c("WINDOWS/DESKTOP/Plimzo! Morlek v3.0.LNK"))); },
         "70: Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(this->c("")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(this->c("")));
        c.arrange(*this);
        testsupport::MsgBoxScript boxes;
        boxes.expect(QStringLiteral("CopyLinkToDeskTop"));
        CopyLinkToDeskTop();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].prompt, c.text);
        EXPECT_EQ(boxes.seen()[0].buttons, vbExclamation);
    }
}

}  // namespace
