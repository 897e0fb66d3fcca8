/*
 * Tests the platform layer that maps Windows-style paths onto a native folder standing in for
 * drive C, matching each path part regardless of case. It also covers the file operations built on
 * that mapping: existence checks, Dir patterns, Kill, MkDir and RmDir, FileCopy, ChDir and CurDir,
 * sequential text files and GetSystemDirectoryA. The FilesTest fixture builds a mixed-case tree
 * under drive_c in the program folder supplied by ProgramFolderTest, then clears the shared Err.
 * Tests rewrite the [platform] settings through writeSettings or writePlatformIni and expect
 * driveCFolder and the system directory to follow the latest write. Failures are judged by
 * Err.Number and Err.Description, so each checked call is preceded by Err.Clear(). Many tests also
 * snapshot the native tree before and after a call to prove the call left nothing behind.
 */
#include "platform/files.h"
#include "platform/settings.h"
#include "platform/vberror.h"
#include "platform/vbtext.h"
#include "support/files.h"
#include "support/program_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <unistd.h>
#include <algorithm>
#include <functional>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

using testsupport::writeFile;

using platform::DirList;
using platform::FileExists;
using platform::FolderExists;
using platform::LookForFile;
using platform::TextFile;

// Converts to std::string so that gtest prints the actual text of both sides when an EXPECT_EQ
// fails.
std::string s(const QString& text) { return text.toStdString(); }

// Text lists as gtest can print them.
using Names = std::vector<std::string>;
// Keeps the list's order, so comparisons with a Names literal also check the order that DirList
// returned.
Names names(const QStringList& list)
{
    Names out;
    for (const QString& n : list)
        out.push_back(n.toStdString());
    return out;
}

// Every entry below root, as relative paths, folders marked with a trailing "/".
Names tree(const QString& root)
{
    // Hidden and system entries are included so that stray files created by an operation cannot
    // slip past a before/after comparison.
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        // The trailing "/" tells a folder from a file with the same name. For example, "Sounds/"
        // and "Sounds/Cluck.wav" are two separate entries.
        entries << QDir(root).relativeFilePath(p) + (QFileInfo(p).isDir() ? QStringLiteral("/") : QString());
    }
    // Sorted so that comparisons do not depend on the order in which QDirIterator walks the
    // folders.
    entries.sort();
    return names(entries);
}

QByteArray readBytes(const QString& native)
{
    QFile f(native);
    // Returns a marker instead of an empty array, so that a missing file never compares equal to
    // an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A drive C: laid out as an old Windows machine with the game's folders, its
// names in the mixed case the game never writes them in.
class FilesTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The base SetUp may fail an ASSERT. Carrying on would write the tree into a folder that
        // was never set up.
        ProgramFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        driveC_ = path(QStringLiteral("drive_c"));
        // Two program folders differ only by a space ("Plim Zo!" against "Plimzo!"). Extensions
        // appear as both .lnk and .LNK, and one name ends in ".lnk.bak", so patterns must stop at
        // the real extension.
        for (const char* rel : {"Program Files/Plimzo! Morlek v3.0/Plimzo.mdb",
                                "Program Files/Plim Zo! Morlek/Morlek.exe",
                                "Program Files/Plim Zo! Morlek/README",
                                "Program Files/Plim Zo! Morlek/morlek.HLP",
                                "Program Files/Plim Zo! Morlek/Sounds/Cluck.wav",
                                "Windows/Start Menu/Programs/Tovik Software/Plim Zo! Morlek.lnk",
                                "Windows/Start Menu/Programs/Tovik Software/Plim Zo! Help.LNK",
                                "Windows/Start Menu/Programs/Tovik Software/Tovik Cards.lnk",
                                "Windows/Desktop/Plim Zo! Morlek.LNK",
                                "Windows/Desktop/Plimzo! Morlek v3.0.LNK",
                                "Windows/Desktop/Plim Zo! Morlek.lnk.bak",
                                "Windows/Desktop/Other.lnk"})
            ASSERT_TRUE(writeFile(c(QString::fromLatin1(rel)), QByteArray("content of ") + rel));
        // A folder named like a shortcut. File checks, Kill and FileCopy must all treat it as not
        // being a file.
        ASSERT_TRUE(QDir().mkpath(c(QStringLiteral("Windows/Desktop/Shortcuts.lnk"))));  // a folder
        // Tests compare Err.Number after a call, so each one starts from a cleared error rather
        // than from one left by setup.
        Err.Clear();
    }

    // Native path of a path relative to drive C.
    QString c(const QString& rel) const { return rel.isEmpty() ? driveC_ : QDir(driveC_).filePath(rel); }
    QString driveC() const { return driveC_; }

    // Writes the [platform] settings beside the program and makes them current.
    void writeSettings(const std::vector<std::pair<QString, QString>>& values)
    {
        // Lines end in CRLF, as a Windows editor would write them. Values go in raw, without
        // quoting or escaping.
        QByteArray text = "[platform]\r\n";
        for (const auto& [key, value] : values)
            text += (key + QLatin1Char('=') + value).toUtf8() + "\r\n";
        // Replaces the whole file, so a later writeSettings drops keys that an earlier call set.
        writePlatformIni(text);
    }

private:
    // Native path of the default drive C, the drive_c folder inside the program folder. It is set
    // once in SetUp and does not follow platform.ini.
    QString driveC_;
};

// ---- Windows paths -----------------------------------------------------------

struct PathCase {
    const char* winPath;
    // Expected on-disk spelling, which nativePath must return whatever case or separators the
    // Windows path used.
    const char* found;  // relative to drive C
};

TEST_F(FilesTest, EveryPartIsFoundRegardlessOfCaseAndSeparator)
{
    // The doubled backslash in the fourth case is an empty part and must be skipped. In the last
    // case, "." stays in WINDOWS and ".." steps back from Desktop, so DESKTOP\OTHER.LNK resolves
    // to Windows/Desktop/Other.lnk.
    const PathCase cases[] = {
        {"C:\\Program Files\\Plimzo! Morlek v3.0\\Plimzo.mdb", "Program Files/Plimzo! Morlek v3.0/Plimzo.mdb"},
        {"C:\\PROGRAM FILES\\PLIMZO! MORLEK V3.0\\PLIMZO.MDB", "Program Files/Plimzo! Morlek v3.0/Plimzo.mdb"},
        {"c:/program files/plimzo! morlek v3.0/plimzo.mdb", "Program Files/Plimzo! Morlek v3.0/Plimzo.mdb"},
        {"C:\\Program Files/PLIMZO! Morlek v3.0\\\\plimzo.MDB", "Program Files/Plimzo! Morlek v3.0/Plimzo.mdb"},
        {"C:\\WINDOWS\\DESKTOP\\Plim Zo! Morlek.LNK", "Windows/Desktop/Plim Zo! Morlek.LNK"},
        {"C:\\Windows\\Desktop\\plim zo! morlek.lnk", "Windows/Desktop/Plim Zo! Morlek.LNK"},
        {"C:\\WINDOWS\\START MENU\\PROGRAMS\\TOVIK SOFTWARE\\PLIM ZO! HELP.LNK",
         "Windows/Start Menu/Programs/Tovik Software/Plim Zo! Help.LNK"},
        {"C:\\WINDOWS\\.\\Desktop\\..\\DESKTOP\\OTHER.LNK", "Windows/Desktop/Other.lnk"},
    };
    for (const PathCase& tc : cases) {
        const QString win = QString::fromLatin1(tc.winPath);
        EXPECT_TRUE(FileExists(win)) << tc.winPath;
        // The result must be the real name on disk, not the spelling the caller passed in.
        EXPECT_EQ(s(platform::nativePath(win)), s(c(QString::fromLatin1(tc.found)))) << tc.winPath;
    }
}

TEST_F(FilesTest, DriveCIsTheConfiguredFolder)
{
    // Both the backslash and the slash forms of the root map to the drive folder itself, with no
    // trailing separator.
    EXPECT_EQ(s(platform::nativePath(QStringLiteral("C:\\"))), s(driveC()));
    EXPECT_EQ(s(platform::nativePath(QStringLiteral("c:/"))), s(driveC()));
    EXPECT_TRUE(FolderExists(QStringLiteral("C:\\")));
    // The root alone keeps its trailing backslash in the reverse direction, unlike any folder
    // below it.
    EXPECT_EQ(s(platform::windowsPath(driveC())), "C:\\");
    // Another drive letter is not drive C, even for a name that is there.
    EXPECT_FALSE(FileExists(QStringLiteral("D:\\Program Files\\Plimzo! Morlek v3.0\\Plimzo.mdb")));
    EXPECT_FALSE(FolderExists(QStringLiteral("D:\\Windows")));
}

TEST_F(FilesTest, PartsThatDoNotExistAreKeptAsWritten)
{
    // WINDOWS exists and is corrected to Windows. NoSuch and File.TXT do not exist and keep the
    // case they were given.
    EXPECT_EQ(s(platform::nativePath(QStringLiteral("C:\\WINDOWS\\NoSuch\\File.TXT"))),
              s(c(QStringLiteral("Windows/NoSuch/File.TXT"))));
    // A file cannot hold further parts, so the rest is not matched inside it.
    EXPECT_EQ(s(platform::nativePath(QStringLiteral("C:\\WINDOWS\\DESKTOP\\OTHER.LNK\\X"))),
              s(c(QStringLiteral("Windows/Desktop/Other.lnk/X"))));
}

TEST_F(FilesTest, AnExactNameWinsOverOneThatDiffersInCase)
{
    // Both names can only coexist on a case-sensitive native file system. The exact spelling must
    // then decide which one is meant.
    ASSERT_TRUE(writeFile(c(QStringLiteral("Twins/readme.txt")), "lower"));
    ASSERT_TRUE(writeFile(c(QStringLiteral("Twins/README.TXT")), "upper"));
    EXPECT_EQ(s(platform::nativePath(QStringLiteral("C:\\TWINS\\readme.txt"))), s(c(QStringLiteral("Twins/readme.txt"))));
    EXPECT_EQ(s(platform::nativePath(QStringLiteral("C:\\twins\\README.TXT"))), s(c(QStringLiteral("Twins/README.TXT"))));
    // Without an exact match either of them is found.
    const QString mixed = platform::nativePath(QStringLiteral("C:\\Twins\\ReadMe.Txt"));
    // The test does not pin down which of the two is chosen when neither spelling matches exactly.
    EXPECT_TRUE(mixed == c(QStringLiteral("Twins/readme.txt")) || mixed == c(QStringLiteral("Twins/README.TXT")))
        << s(mixed);
}

TEST_F(FilesTest, WindowsAndNativePathsRoundTrip)
{
    // The empty entry is drive C itself, and "Windows/NoSuch" has a part that does not exist. The
    // round trip must hold for both.
    const char* inside[] = {"", "Windows", "Program Files/Plimzo! Morlek v3.0/Plimzo.mdb", "Windows/NoSuch"};
    for (const char* rel : inside) {
        const QString native = c(QString::fromLatin1(rel));
        const QString win = platform::windowsPath(native);
        EXPECT_TRUE(win.startsWith(QStringLiteral("C:\\"))) << s(win);
        EXPECT_FALSE(win.contains(QLatin1Char('/'))) << s(win);
        EXPECT_EQ(s(platform::nativePath(win)), s(native)) << rel;
    }
    EXPECT_EQ(s(platform::windowsPath(c(QStringLiteral("Program Files/Plimzo! Morlek v3.0/Plimzo.mdb")))),
              "C:\\Program Files\\Plimzo! Morlek v3.0\\Plimzo.mdb");
    // A folder beside drive C (not in it) keeps its native form with "\".
    const QString outside = path(QStringLiteral("drive_cx/file.txt"));
    const QString win = platform::windowsPath(outside);
    EXPECT_FALSE(win.startsWith(QStringLiteral("C:"))) << s(win);
    // Outside drive C, the Windows form is simply the native path with each "/" turned into "\".
    EXPECT_EQ(s(win), s(QString(outside).replace(QLatin1Char('/'), QLatin1Char('\\'))));
    // nativePath must turn that backslashed native form back into the original path.
    EXPECT_EQ(s(platform::nativePath(win)), s(outside));
}

TEST_F(FilesTest, AppPathIsTheProgramFolder)
{
    // The Windows form of the program folder, without a trailing backslash, so that callers can
    // append "\name".
    const QString app = platform::AppPath();
    EXPECT_FALSE(app.endsWith(QLatin1Char('\\'))) << s(app);
    EXPECT_EQ(s(platform::nativePath(app)), s(folder()));
    ASSERT_TRUE(writeFile(path(QStringLiteral("Plimzo.lnx")), "shortcut"));
    EXPECT_TRUE(FileExists(app + QStringLiteral("\\Plimzo.lnx")));
    // The whole path, upper-cased by UCase, must still reach the file on disk.
    EXPECT_TRUE(FileExists(UCase(app) + QStringLiteral("\\PLIMZO.LNX")));
}

// ---- platform.ini ------------------------------------------------------------

TEST_F(FilesTest, PlatformIniMovesDriveC)
{
    // A folder outside the program folder, removed when the test ends.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    ASSERT_TRUE(writeFile(QDir(elsewhere.path()).filePath(QStringLiteral("Windows/Desktop/Moved.LNK")), "moved"));
    writeSettings({{QStringLiteral("drive_c"), elsewhere.path()}});

    // driveCFolder is expected in QDir::cleanPath form, so separators and redundant parts are
    // normalized.
    EXPECT_EQ(s(platform::driveCFolder()), s(QDir::cleanPath(elsewhere.path())));
    EXPECT_TRUE(FileExists(QStringLiteral("C:\\WINDOWS\\DESKTOP\\MOVED.LNK")));
    // The default folder is no longer drive C.
    EXPECT_FALSE(FileExists(QStringLiteral("C:\\WINDOWS\\DESKTOP\\OTHER.LNK")));
    // Native paths under the new folder now take the C: form.
    EXPECT_EQ(s(platform::windowsPath(QDir(elsewhere.path()).filePath(QStringLiteral("Windows/Desktop")))),
              "C:\\Windows\\Desktop");
    // The old default folder now lies outside drive C, so it gets a native-style form instead of a
    // C: one.
    EXPECT_FALSE(platform::windowsPath(c(QStringLiteral("Windows"))).startsWith(QStringLiteral("C:")));
}

TEST_F(FilesTest, PlatformIniRelativeDriveCLiesInTheProgramFolder)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("Other C/AUTOEXEC.BAT")), "rem"));
    // A relative drive_c value is expected to resolve against the program folder.
    writeSettings({{QStringLiteral("drive_c"), QStringLiteral("Other C")}});
    EXPECT_EQ(s(platform::driveCFolder()), s(path(QStringLiteral("Other C"))));
    // AUTOEXEC.BAT on disk must be found through a lower-case name.
    EXPECT_TRUE(FileExists(QStringLiteral("C:\\autoexec.bat")));
}

TEST_F(FilesTest, AppPathTakesDriveCFormInsideDriveC)
{
    // Drive C as the program folder's parent puts the program at C:\<its name>.
    const QFileInfo program(folder());
    // program.path() is the parent folder of the program folder, so the program becomes a direct
    // child of C:.
    writeSettings({{QStringLiteral("drive_c"), program.path()}});
    EXPECT_EQ(s(platform::AppPath()), s(QStringLiteral("C:\\") + program.fileName()));
    EXPECT_EQ(s(platform::nativePath(platform::AppPath())), s(folder()));
}

// ---- existence ---------------------------------------------------------------

TEST_F(FilesTest, AFolderIsNotAFileAndAFileIsNotAFolder)
{
    struct Case {
        const char* winPath;
        bool file;
        bool folder;
    };
    // The empty and blank-only paths are neither file nor folder. LookForFile must still succeed
    // for them and report them not found.
    const Case cases[] = {
        {"C:\\Program Files\\Plimzo! Morlek v3.0\\Plimzo.mdb", true, false},
        {"C:\\PROGRAM FILES\\PLIMZO! MORLEK V3.0", false, true},
        {"C:\\Program Files\\Plimzo! Morlek v3.0\\", false, true},
        {"C:\\Windows\\Desktop\\Shortcuts.lnk", false, true},  // a folder with a file's name
        {"C:\\Program Files\\Plim Zo! Morlek v2.0", false, false},
        {"C:\\Program Files\\Plimzo! Morlek v3.0\\Plimzo.mdb\\x", false, false},
        {"C:\\", false, true},
        {"", false, false},
        {"   ", false, false},
    };
    for (const Case& tc : cases) {
        const QString p = QString::fromLatin1(tc.winPath);
        EXPECT_EQ(FileExists(p), tc.file) << '"' << tc.winPath << '"';
        EXPECT_EQ(FolderExists(p), tc.folder) << '"' << tc.winPath << '"';
        // found is preset to the opposite of the expected answer, which proves that LookForFile
        // actually writes it.
        bool found = !tc.file;
        // The return value reports whether the lookup could be made, separately from whether the
        // file was found.
        EXPECT_TRUE(LookForFile(p, found)) << '"' << tc.winPath << '"';
        EXPECT_EQ(found, tc.file) << '"' << tc.winPath << '"';
    }
}

// A path that cannot be looked at is neither there nor missing: the lookup
// fails with the run-time error Dir would raise.
TEST_F(FilesTest, APathThatCannotBeLookedAtIsAnError)
{
    // A symbolic link whose relative target is its own name. Following it never ends, so the
    // lookup must fail instead of answering yes or no.
    ASSERT_TRUE(QFile::link(QStringLiteral("loop.mdb"), c(QStringLiteral("loop.mdb"))));
    const struct {
        QString winPath;
        int32_t number;
        const char* text;
    } cases[] = {
        {QStringLiteral("C:\\") + QString(300, QLatin1Char('x')) + QStringLiteral("\\Plimzo.mdb"), vberr::BadFileName,
         "Bad file name or number"},
        {QStringLiteral("C:\\loop.mdb"), vberr::PathFileAccessError, "Path/File access error"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.text);
        Err.Clear();
        // Preset to true so that the check below shows a failed lookup sets found back to false.
        bool found = true;
        EXPECT_FALSE(LookForFile(tc.winPath, found));
        EXPECT_FALSE(found);
        EXPECT_EQ(Err.Number, tc.number);
        EXPECT_EQ(Err.Description.toStdString(), tc.text);
    }
    // geteuid() returns 0 for root, which reads any folder regardless of permissions, so the check
    // would not fail there.
    if (geteuid() != 0) {
        // A folder that may not be read (root reads every folder).
        ASSERT_TRUE(QFile::setPermissions(c(QStringLiteral("Windows")), QFileDevice::WriteOwner));
        bool found = true;
        EXPECT_FALSE(LookForFile(QStringLiteral("C:\\Windows\\Desktop\\Other.lnk"), found));
        EXPECT_EQ(Err.Number, vberr::PermissionDenied);
        // Restores read, write and search rights so that the fixture can later remove the tree.
        QFile::setPermissions(c(QStringLiteral("Windows")), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                QFileDevice::ExeOwner);
    }
}

// Every way of looking at a path, none of which may leave anything behind.
void lookEverywhere(const QString& base)
{
    // Every target lies under "New Folder", which does not exist, so even the calls that write
    // (MkDir, FileCopy, Output) must fail. None of them may create the folder or anything above
    // it. Results are ignored and only the disk is checked.
    const QString file = base + QStringLiteral("\\New Folder\\Deep\\file.txt");
    FileExists(file);
    bool found = false;
    LookForFile(file, found);
    FolderExists(base + QStringLiteral("\\New Folder"));
    FolderExists(base + QStringLiteral("\\"));
    platform::nativePath(file);
    // The second argument asks DirList to list folders as well as files.
    DirList(base + QStringLiteral("\\New Folder\\*.*"), true);
    platform::Dir(base + QStringLiteral("\\*.lnk"));
    // Dir() without a pattern continues the walk started by the previous call, so it is exercised
    // too.
    platform::Dir();
    platform::Kill(base + QStringLiteral("\\New Folder\\*.*"));
    platform::RmDir(base + QStringLiteral("\\New Folder"));
    platform::MkDir(base + QStringLiteral("\\New Folder\\Deep"));
    platform::ChDir(base + QStringLiteral("\\New Folder"));
    platform::FileCopy(file, base + QStringLiteral("\\New Folder\\copy.txt"));
    TextFile in;
    in.Open(file, TextFile::Input);
    TextFile out;
    out.Open(file, TextFile::Output);
    char buffer[260];
    platform::GetSystemDirectoryA(buffer, sizeof buffer);
}

TEST_F(FilesTest, LookingNeverCreatesAMissingDriveC)
{
    // drive_c is deleted first. The tree of the program folder then shows whether any call brought
    // drive_c back.
    ASSERT_TRUE(QDir(driveC()).removeRecursively());
    const Names before = tree(folder());
    lookEverywhere(QStringLiteral("C:"));
    EXPECT_FALSE(QFileInfo::exists(driveC()));
    EXPECT_EQ(tree(folder()), before);
}

// Drive C: always exists on Windows: making a folder or writing a file there
// makes the folder that stands for it first, whether the default or the one
// platform.ini names, and nothing above it.
TEST_F(FilesTest, MakingOrWritingOnCMakesAMissingDriveC)
{
    // The source lies outside drive C, so the only thing FileCopy may create on C is the copy.
    ASSERT_TRUE(writeFile(path(QStringLiteral("source.txt")), "copied"));
    const struct {
        const char* what;
        std::function<bool()> op;
        // The single entry the tree of drive C must hold after the operation: the made folder or
        // file and nothing else.
        const char* made;  // relative to drive C
    } cases[] = {
        {"MkDir", [] { return platform::MkDir(QStringLiteral("C:\\EMAIL")); }, "EMAIL/"},
        {"FileCopy", [this] { return platform::FileCopy(path(QStringLiteral("source.txt")), QStringLiteral("c:\\Copy.txt")); },
         "Copy.txt"},
        {"Output", [] { TextFile f; return f.Open(QStringLiteral("C:\\out.txt"), TextFile::Output) && f.PrintLine(QStringLiteral("x")); },
         "out.txt"},
        {"Append", [] { TextFile f; return f.Open(QStringLiteral("C:\\log.txt"), TextFile::Append); }, "log.txt"},
    };
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    // The empty string keeps the default drive C. The second pass names a folder in platform.ini
    // that does not exist yet but whose parent does.
    for (const QString& drive : {QString(), QDir(elsewhere.path()).filePath(QStringLiteral("Named C"))}) {
        if (!drive.isEmpty())
            writeSettings({{QStringLiteral("drive_c"), drive}});
        // Read after writeSettings, so root follows the folder the settings now name.
        const QString root = platform::driveCFolder();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " on " + s(root));
            // QDir::removeRecursively also returns true for a folder that is already gone, so each
            // case starts with drive C missing.
            ASSERT_TRUE(QDir(root).removeRecursively());
            Err.Clear();
            EXPECT_TRUE(c.op());
            // Exactly one entry: the operation made drive C and its target, with no extra files
            // beside them.
            EXPECT_EQ(tree(root), Names{c.made});
        }
    }

    // A drive C: whose own folder has no parent is not made, nor is anything above it.
    writeSettings({{QStringLiteral("drive_c"), QDir(elsewhere.path()).filePath(QStringLiteral("gone/C"))}});
    Err.Clear();
    // "gone" does not exist, so drive C cannot be made with a single folder. MkDir must fail with
    // PathNotFound rather than build both levels.
    EXPECT_FALSE(platform::MkDir(QStringLiteral("C:\\EMAIL")));
    EXPECT_EQ(Err.Number, vberr::PathNotFound);
    EXPECT_FALSE(QFileInfo::exists(QDir(elsewhere.path()).filePath(QStringLiteral("gone"))));

    // Nor does writing elsewhere make it.
    ASSERT_TRUE(QDir(driveC()).removeRecursively());
    // Empty settings return drive C to its default folder, which was removed just above.
    writeSettings({});
    TextFile f;
    // A native path is written directly and does not lie on drive C, so drive C must stay missing.
    EXPECT_TRUE(f.Open(path(QStringLiteral("native.txt")), TextFile::Output));
    EXPECT_FALSE(QFileInfo::exists(driveC()));
}

TEST_F(FilesTest, LookingNeverCreatesAMissingFolder)
{
    // Here drive C exists. The calls look into an existing folder and into a missing one, and
    // neither may change the tree.
    const Names before = tree(folder());
    lookEverywhere(QStringLiteral("C:\\Windows"));
    lookEverywhere(QStringLiteral("C:\\NoSuch"));
    EXPECT_EQ(tree(folder()), before);
}

// ---- patterns ----------------------------------------------------------------

TEST_F(FilesTest, PatternsMatchAsOnWindows)
{
    struct Case {
        const char* pattern;
        Names expected;
    };
    // The expected lists follow case-insensitive order, as DirList is expected to return them. For
    // example, Morlek.exe comes before morlek.HLP, which comes before README. The "*.lnk" case
    // must leave out "Plim Zo! Morlek.lnk.bak" and the folder Shortcuts.lnk, and "?" stands for
    // exactly one character.
    const Case cases[] = {
        // "*.*" is every file, with or without a dot; folders are not files.
        {"C:\\Program Files\\Plim Zo! Morlek\\*.*", {"Morlek.exe", "morlek.HLP", "README"}},
        {"C:\\PROGRAM FILES\\PLIM ZO! MORLEK\\*", {"Morlek.exe", "morlek.HLP", "README"}},
        {"C:\\Program Files\\Plim Zo! Morlek\\*.hlp", {"morlek.HLP"}},
        {"C:\\WINDOWS\\Start Menu\\Programs\\Tovik Software\\Plim Z*.lnk",
         {"Plim Zo! Help.LNK", "Plim Zo! Morlek.lnk"}},
        // The old version's test never matches the current shortcut, and the other way round.
        {"C:\\WINDOWS\\DESKTOP\\Plim Z*.LNK", {"Plim Zo! Morlek.LNK"}},
        {"C:\\Windows\\Desktop\\Plimz*.lnk", {"Plimzo! Morlek v3.0.LNK"}},
        {"C:\\Windows\\Desktop\\*.lnk", {"Other.lnk", "Plim Zo! Morlek.LNK", "Plimzo! Morlek v3.0.LNK"}},
        {"C:\\Windows\\Desktop\\?THER.LNK", {"Other.lnk"}},
        {"C:\\Windows\\Desktop\\??THER.LNK", {}},
        {"C:\\Windows\\Desktop\\Plim Zo! Morlek.LNK", {"Plim Zo! Morlek.LNK"}},
        {"C:\\Windows\\Desktop\\Nothing*.lnk", {}},
        {"C:\\No Such Folder\\*.*", {}},
    };
    // EXPECT_EQ on vectors compares order as well as contents.
    for (const Case& tc : cases)
        EXPECT_EQ(names(DirList(QString::fromLatin1(tc.pattern))), tc.expected) << tc.pattern;
}

TEST_F(FilesTest, PatternCharactersOtherThanStarAndQuestionMarkAreLiteral)
{
    // Each name with special characters has a plain twin it would also match if the pattern were
    // read as a regular expression or a bracket glob. For example, "[1].txt" sits beside "1.txt",
    // and "a+b.txt" beside "ab.txt".
    for (const char* name : {"1.txt", "[1].txt", "a+b.txt", "ab.txt", "(x).txt", "x.txt", "^z$.txt", "z.txt"})
        ASSERT_TRUE(writeFile(c(QStringLiteral("Lit/") + QLatin1String(name)), name));
    EXPECT_EQ(names(DirList(QStringLiteral("C:\\Lit\\[1].txt"))), Names{"[1].txt"});
    EXPECT_EQ(names(DirList(QStringLiteral("C:\\Lit\\a+b.txt"))), Names{"a+b.txt"});
    EXPECT_EQ(names(DirList(QStringLiteral("C:\\Lit\\(x).*"))), Names{"(x).txt"});
    EXPECT_EQ(names(DirList(QStringLiteral("C:\\Lit\\^z$.txt"))), Names{"^z$.txt"});
    // "[" is an ordinary character here, so only the name beginning with a literal bracket
    // matches.
    EXPECT_EQ(names(DirList(QStringLiteral("C:\\Lit\\[*"))), Names{"[1].txt"});
}

TEST_F(FilesTest, DirListsFoldersOnlyWhenAsked)
{
    // Program Files holds only folders, so the default files-only listing is empty.
    EXPECT_EQ(names(DirList(QStringLiteral("C:\\Program Files\\*.*"))), Names{});
    EXPECT_EQ(names(DirList(QStringLiteral("C:\\Program Files\\*.*"), true)),
              (Names{"Plim Zo! Morlek", "Plimzo! Morlek v3.0"}));
}

TEST_F(FilesTest, DirWalksThroughTheMatchesOfItsLastPattern)
{
    // The first call returns the first match, in the same case-insensitive order as DirList.
    EXPECT_EQ(s(platform::Dir(QStringLiteral("C:\\WINDOWS\\START MENU\\PROGRAMS\\TOVIK SOFTWARE\\*.LNK"))),
              "Plim Zo! Help.LNK");
    EXPECT_EQ(s(platform::Dir()), "Plim Zo! Morlek.lnk");
    EXPECT_EQ(s(platform::Dir()), "Tovik Cards.lnk");
    // Once the matches run out, Dir() returns an empty string, and it keeps returning one on later
    // calls.
    EXPECT_EQ(s(platform::Dir()), "");
    EXPECT_EQ(s(platform::Dir()), "");
    EXPECT_EQ(s(platform::Dir(QStringLiteral("C:\\Windows\\Desktop\\Plimz*.lnk"))), "Plimzo! Morlek v3.0.LNK");
    // A new pattern restarts the walk. A pattern with no match ends it, so the following Dir()
    // call is also empty.
    EXPECT_EQ(s(platform::Dir(QStringLiteral("C:\\Windows\\Desktop\\Nothing*.lnk"))), "");
    EXPECT_EQ(s(platform::Dir()), "");
}

// ---- Kill --------------------------------------------------------------------

TEST_F(FilesTest, KillDeletesEveryMatchingFileAndNothingElse)
{
    // "*.*" removes the three files but leaves the subfolder Sounds and its contents.
    EXPECT_TRUE(platform::Kill(QStringLiteral("C:\\PROGRAM FILES\\PLIM ZO! MORLEK\\*.*")));
    // The subfolder and its file stay, so the folder cannot be removed yet.
    EXPECT_EQ(tree(c(QStringLiteral("Program Files/Plim Zo! Morlek"))),
              (Names{"Sounds/", "Sounds/Cluck.wav"}));
    Err.Clear();
    // The folder still holds Sounds, so RmDir must fail. The test only requires that some error
    // number is set.
    EXPECT_FALSE(platform::RmDir(QStringLiteral("C:\\Program Files\\Plim Zo! Morlek")));
    EXPECT_NE(Err.Number, 0);

    EXPECT_TRUE(platform::Kill(QStringLiteral("C:\\WINDOWS\\Start Menu\\Programs\\Tovik Software\\Plim Z*.lnk")));
    EXPECT_EQ(tree(c(QStringLiteral("Windows/Start Menu/Programs/Tovik Software"))),
              Names{"Tovik Cards.lnk"});
}

TEST_F(FilesTest, KillOfOneNameDeletesOnlyThatFile)
{
    for (const char* name : {"1.txt", "[1].txt", "a.txt"})
        ASSERT_TRUE(writeFile(c(QStringLiteral("Lit/") + QLatin1String(name)), name));
    // "[1].TXT" is matched literally and regardless of case, so 1.txt and a.txt survive.
    EXPECT_TRUE(platform::Kill(QStringLiteral("C:\\LIT\\[1].TXT")));
    EXPECT_EQ(tree(c(QStringLiteral("Lit"))), (Names{"1.txt", "a.txt"}));
    // The exact name removes only the .LNK file, not "Plim Zo! Morlek.lnk.bak", which merely
    // starts with the same text.
    EXPECT_TRUE(platform::Kill(QStringLiteral("C:\\Windows\\DESKTOP\\plim zo! morlek.lnk")));
    EXPECT_FALSE(QFileInfo::exists(c(QStringLiteral("Windows/Desktop/Plim Zo! Morlek.LNK"))));
    EXPECT_TRUE(QFileInfo::exists(c(QStringLiteral("Windows/Desktop/Plim Zo! Morlek.lnk.bak"))));
}

TEST_F(FilesTest, KillWithNoMatchIsFileNotFound)
{
    const Names before = tree(folder());
    // Each pattern reaches an existing folder but matches no file. A folder with a shortcut's
    // name, and a folder that holds only subfolders, both count as no match.
    for (const char* pattern : {"C:\\Windows\\Desktop\\Nothing*.lnk", "C:\\Windows\\Desktop\\Gone.lnk",
                                "C:\\Windows\\Desktop\\Shortcuts.lnk",  // a folder is not a file
                                "C:\\Program Files\\*.*"}) {
        Err.Clear();
        EXPECT_FALSE(platform::Kill(QString::fromLatin1(pattern))) << pattern;
        EXPECT_EQ(Err.Number, vberr::FileNotFound) << pattern;
    }
    Err.Clear();
    // A missing folder gives an error, but the test does not require it to be FileNotFound.
    EXPECT_FALSE(platform::Kill(QStringLiteral("C:\\No Such Folder\\*.*")));
    EXPECT_NE(Err.Number, 0);
    EXPECT_EQ(tree(folder()), before);
}

// ---- MkDir, RmDir ------------------------------------------------------------

TEST_F(FilesTest, MkDirMakesOneFolderAndRmDirRemovesItInAnyCase)
{
    // MkDir makes one level. The second call reaches EMAIL through a different case.
    EXPECT_TRUE(platform::MkDir(QStringLiteral("C:\\EMAIL")));
    EXPECT_TRUE(platform::MkDir(QStringLiteral("C:\\email\\Out")));
    EXPECT_TRUE(QFileInfo(c(QStringLiteral("EMAIL/Out"))).isDir());
    EXPECT_TRUE(FolderExists(QStringLiteral("C:\\Email\\OUT")));
    EXPECT_TRUE(platform::RmDir(QStringLiteral("C:\\EMAIL\\OUT")));
    // A slash-separated path with a trailing separator must still name the folder.
    EXPECT_TRUE(platform::RmDir(QStringLiteral("c:/email/")));
    EXPECT_FALSE(QFileInfo::exists(c(QStringLiteral("EMAIL"))));
}

TEST_F(FilesTest, MkDirAndRmDirFailWithoutHarm)
{
    struct Case {
        const char* what;
        // MkDir and RmDir share this signature, so a table can hold either one.
        bool (*op)(const QString&);
        const char* winPath;
        int32_t err;
    };
    // Existing targets, whether folder or file and in any case, give PathFileAccessError. A
    // missing parent or a missing folder gives PathNotFound. A non-empty folder gives
    // PathFileAccessError.
    const Case cases[] = {
        {"MkDir of an existing folder", platform::MkDir, "C:\\Windows", vberr::PathFileAccessError},
        {"MkDir of a folder there in another case", platform::MkDir, "C:\\WINDOWS", vberr::PathFileAccessError},
        {"MkDir over a file", platform::MkDir, "C:\\Windows\\Desktop\\OTHER.LNK", vberr::PathFileAccessError},
        {"MkDir without its parent", platform::MkDir, "C:\\EMAIL\\OUT", vberr::PathNotFound},
        {"RmDir of a missing folder", platform::RmDir, "C:\\EMAIL", vberr::PathNotFound},
        {"RmDir of a folder with files", platform::RmDir, "C:\\WINDOWS\\DESKTOP", vberr::PathFileAccessError},
        {"RmDir of a folder with a folder", platform::RmDir, "C:\\Program Files", vberr::PathFileAccessError},
    };
    const Names before = tree(folder());
    for (const Case& tc : cases) {
        Err.Clear();
        EXPECT_FALSE(tc.op(QString::fromLatin1(tc.winPath))) << tc.what;
        EXPECT_EQ(Err.Number, tc.err) << tc.what;
    }
    Err.Clear();
    EXPECT_FALSE(platform::RmDir(QStringLiteral("C:\\Windows\\Desktop\\Other.lnk"))) << "RmDir of a file";
    EXPECT_NE(Err.Number, 0);
    // None of the failed calls may have changed anything on disk.
    EXPECT_EQ(tree(folder()), before);
}

// ---- FileCopy ----------------------------------------------------------------

TEST_F(FilesTest, FileCopyCopiesAndReplaces)
{
    // The source lives in the program folder and is reached through AppPath, as shipped files
    // would be.
    const QString shipped = path(QStringLiteral("Plimzo.lnx"));
    ASSERT_TRUE(writeFile(shipped, "new shortcut"));
    const QString target = QStringLiteral("C:\\WINDOWS\\DESKTOP\\Plimzo! Morlek v3.0.LNK");

    // The file already there in another case is replaced, not joined by a second one.
    EXPECT_TRUE(platform::FileCopy(platform::AppPath() + QStringLiteral("\\PLIMZO.LNX"), target));
    EXPECT_EQ(readBytes(c(QStringLiteral("Windows/Desktop/Plimzo! Morlek v3.0.LNK"))), "new shortcut");
    // Snapshot after the first copy, used below to show that only Copy.LNK is added.
    const Names desktop = tree(c(QStringLiteral("Windows/Desktop")));

    // A shorter file replaces a longer one whole.
    ASSERT_TRUE(writeFile(shipped, "x"));
    EXPECT_TRUE(platform::FileCopy(platform::AppPath() + QStringLiteral("\\Plimzo.lnx"), target));
    EXPECT_EQ(readBytes(c(QStringLiteral("Windows/Desktop/Plimzo! Morlek v3.0.LNK"))), "x");

    // A new name is made as written; nothing else is left beside it.
    EXPECT_TRUE(platform::FileCopy(target, QStringLiteral("C:\\Windows\\Desktop\\Copy.LNK")));
    EXPECT_EQ(readBytes(c(QStringLiteral("Windows/Desktop/Copy.LNK"))), "x");
    Names expected = desktop;
    expected.push_back("Copy.LNK");
    // tree sorts by byte order, and std::sort on std::string does the same, so the two lists line
    // up.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(tree(c(QStringLiteral("Windows/Desktop"))), expected);
}

TEST_F(FilesTest, AFailedCopyLeavesEverythingAsItWas)
{
    struct Case {
        const char* what;
        const char* source;
        const char* dest;
        // Zero means the test accepts any non-zero error number for that case.
        int32_t err;  // 0: any error
    };
    const Case cases[] = {
        {"missing source", "C:\\Windows\\Desktop\\Gone.lnk", "C:\\Windows\\Desktop\\Other.lnk", vberr::FileNotFound},
        {"folder as source", "C:\\Windows\\Desktop\\Shortcuts.lnk", "C:\\Windows\\Desktop\\Other.lnk",
         vberr::FileNotFound},
        {"missing destination folder", "C:\\Windows\\Desktop\\Other.lnk", "C:\\EMAIL\\OUT\\Other.lnk",
         vberr::PathNotFound},
        {"folder as destination", "C:\\Windows\\Desktop\\Other.lnk", "C:\\WINDOWS\\DESKTOP\\SHORTCUTS.LNK", 0},
        {"a file onto itself", "C:\\Windows\\Desktop\\Other.lnk", "C:\\WINDOWS\\DESKTOP\\OTHER.LNK", 0},
    };
    const Names before = tree(folder());
    const QByteArray other = readBytes(c(QStringLiteral("Windows/Desktop/Other.lnk")));
    for (const Case& tc : cases) {
        Err.Clear();
        EXPECT_FALSE(platform::FileCopy(QString::fromLatin1(tc.source), QString::fromLatin1(tc.dest))) << tc.what;
        if (tc.err)
            EXPECT_EQ(Err.Number, tc.err) << tc.what;
        else
            EXPECT_NE(Err.Number, 0) << tc.what;
        // Other.lnk is the destination or source in every case, so its bytes must still match the
        // snapshot.
        EXPECT_EQ(readBytes(c(QStringLiteral("Windows/Desktop/Other.lnk"))), other) << tc.what;
        EXPECT_EQ(tree(folder()), before) << tc.what;
    }
}

// ---- current folder ----------------------------------------------------------

TEST_F(FilesTest, ChDirAndCurDirSpeakWindowsPaths)
{
    EXPECT_TRUE(platform::ChDir(QStringLiteral("C:\\PROGRAM FILES\\PLIM ZO! MORLEK")));
    // CurDir returns the on-disk spelling, not the upper-case form passed to ChDir.
    EXPECT_EQ(s(platform::CurDir()), "C:\\Program Files\\Plim Zo! Morlek");
    // Relative paths start from the current folder.
    EXPECT_TRUE(FileExists(QStringLiteral("README")));
    EXPECT_TRUE(FileExists(QStringLiteral("sounds\\cluck.WAV")));
    EXPECT_TRUE(FileExists(QStringLiteral("..\\Plimzo! Morlek v3.0\\Plimzo.mdb")));
    EXPECT_TRUE(FileExists(QStringLiteral("C:README")));
    EXPECT_EQ(names(DirList(QStringLiteral("*.exe"))), Names{"Morlek.exe"});

    EXPECT_TRUE(platform::ChDir(QStringLiteral("C:\\")));
    EXPECT_EQ(s(platform::CurDir()), "C:\\");
    EXPECT_TRUE(platform::ChDir(QStringLiteral("windows/desktop")));
    EXPECT_EQ(s(platform::CurDir()), "C:\\Windows\\Desktop");
}

TEST_F(FilesTest, ChDirToWhatIsNoFolderKeepsTheCurrentFolder)
{
    ASSERT_TRUE(platform::ChDir(QStringLiteral("C:\\Windows")));
    // The targets are a missing folder, a file, and another drive. All three must fail with
    // PathNotFound.
    for (const char* target : {"C:\\No Such Folder", "C:\\Windows\\Desktop\\Other.lnk", "D:\\Windows"}) {
        Err.Clear();
        EXPECT_FALSE(platform::ChDir(QString::fromLatin1(target))) << target;
        EXPECT_EQ(Err.Number, vberr::PathNotFound) << target;
        EXPECT_EQ(s(platform::CurDir()), "C:\\Windows") << target;
    }
}

// ---- sequential text files ---------------------------------------------------

// All lines Line Input reads from a file, then the error past its end.
Names readAllLines(const QString& winPath)
{
    // Returns a marker line if opening fails, so the caller's comparison shows what went wrong.
    TextFile f;
    if (!f.Open(winPath, TextFile::Input))
        return {"<open failed>"};
    Names lines;
    QString line;
    while (!f.AtEOF()) {
        if (!f.LineInput(line))
            return {"<line input failed>"};
        lines.push_back(line.toStdString());
        // Stops after 100 lines so the loop cannot run forever if AtEOF never becomes true.
        if (lines.size() > 100)
            break;
    }
    Err.Clear();
    line = QStringLiteral("untouched");
    // One read past the end must fail with InputPastEnd and leave the caller's string unchanged.
    EXPECT_FALSE(f.LineInput(line)) << s(winPath);
    EXPECT_EQ(Err.Number, vberr::InputPastEnd) << s(winPath);
    EXPECT_EQ(s(line), "untouched");
    return lines;
}

TEST_F(FilesTest, LineInputSplitsAtCrLfAndAtALoneLf)
{
    struct Case {
        QByteArray bytes;
        Names lines;
    };
    // A last line without a terminator is still read. A lone "\r\n" is one empty line, and an
    // empty file has no lines. Leading and trailing blanks and tabs are kept.
    const Case cases[] = {
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\r\ntwo", {"one", "two"}},
        {"one\ntwo\n", {"one", "two"}},
        {"one\r\ntwo\nthree\r\n", {"one", "two", "three"}},
        {"one\r\n\r\n", {"one", ""}},
        {"one\r\n\r\nthree", {"one", "", "three"}},
        {"\r\n", {""}},
        {"  blanks\tand tabs  \r\n", {"  blanks\tand tabs  "}},
        {"", {}},
    };
    for (const Case& tc : cases) {
        // Overwrites the same file for each case, then reads it through an upper-case path.
        ASSERT_TRUE(writeFile(c(QStringLiteral("Data/lines.txt")), tc.bytes));
        EXPECT_EQ(readAllLines(QStringLiteral("C:\\DATA\\LINES.TXT")), tc.lines) << tc.bytes.toStdString();
    }
}

TEST_F(FilesTest, OutputAndAppendWriteCrLfLines)
{
    const QString file = QStringLiteral("C:\\Windows\\Morlek.log");
    {
        // The inner block ends f's lifetime, so the file is closed and written out before its
        // bytes are read.
        TextFile f;
        ASSERT_TRUE(f.Open(file, TextFile::Output));
        EXPECT_TRUE(f.PrintLine(QStringLiteral("first")));
        // An empty string writes only CRLF, giving an empty line.
        EXPECT_TRUE(f.PrintLine(QString()));
        EXPECT_TRUE(f.PrintLine(QStringLiteral(" third ")));
    }  // closed by its end
    EXPECT_EQ(readBytes(c(QStringLiteral("Windows/Morlek.log"))), "first\r\n\r\n third \r\n");
    EXPECT_EQ(readAllLines(QStringLiteral("c:\\windows\\morlek.LOG")),
              (Names{"first", "", " third "}));

    TextFile f;
    // Append reopens the file through another case and adds to its end.
    ASSERT_TRUE(f.Open(QStringLiteral("C:\\WINDOWS\\MORLEK.LOG"), TextFile::Append));
    EXPECT_TRUE(f.PrintLine(QStringLiteral("fourth")));
    f.Close();
    // After Close, IsOpen must report false, so f can be opened again below.
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(readBytes(c(QStringLiteral("Windows/Morlek.log"))), "first\r\n\r\n third \r\nfourth\r\n");

    // Output starts the file afresh.
    ASSERT_TRUE(f.Open(QStringLiteral("C:\\WINDOWS\\MORLEK.LOG"), TextFile::Output));
    EXPECT_TRUE(f.PrintLine(QStringLiteral("only")));
    f.Close();
    EXPECT_EQ(readBytes(c(QStringLiteral("Windows/Morlek.log"))), "only\r\n");
    // Written through other cases, it stayed one file.
    EXPECT_EQ(names(DirList(QStringLiteral("C:\\Windows\\*.log"))), Names{"Morlek.log"});

    // Append makes a missing file.
    ASSERT_TRUE(f.Open(QStringLiteral("C:\\Windows\\New.txt"), TextFile::Append));
    EXPECT_TRUE(f.PrintLine(QStringLiteral("new")));
    f.Close();
    EXPECT_EQ(readBytes(c(QStringLiteral("Windows/New.txt"))), "new\r\n");
}

TEST_F(FilesTest, TextFileErrors)
{
    const Names before = tree(folder());
    TextFile f;
    Err.Clear();
    EXPECT_FALSE(f.Open(QStringLiteral("C:\\Windows\\Gone.txt"), TextFile::Input));
    EXPECT_EQ(Err.Number, vberr::FileNotFound);
    EXPECT_FALSE(f.IsOpen());
    // A missing folder must fail for both writing modes without creating the folder or the file.
    for (TextFile::Mode mode : {TextFile::Output, TextFile::Append}) {
        Err.Clear();
        EXPECT_FALSE(f.Open(QStringLiteral("C:\\No Such Folder\\New.txt"), mode));
        EXPECT_EQ(Err.Number, vberr::PathNotFound);
        EXPECT_FALSE(f.IsOpen());
    }
    EXPECT_EQ(tree(folder()), before);

    // Reading a file opened for output and writing one opened for input are bad modes.
    QString line = QStringLiteral("untouched");
    // Other.lnk holds one line without a terminator, the text written by SetUp.
    ASSERT_TRUE(f.Open(QStringLiteral("C:\\Windows\\Desktop\\Other.lnk"), TextFile::Input));
    Err.Clear();
    EXPECT_FALSE(f.PrintLine(QStringLiteral("x")));
    EXPECT_EQ(Err.Number, vberr::BadFileMode);
    // A second open of an open file fails and keeps the first one open.
    Err.Clear();
    EXPECT_FALSE(f.Open(QStringLiteral("C:\\Windows\\Desktop\\Plim Zo! Morlek.LNK"), TextFile::Input));
    EXPECT_EQ(Err.Number, vberr::FileAlreadyOpen);
    // The first file is still open and readable after the rejected second Open.
    ASSERT_TRUE(f.LineInput(line));
    EXPECT_EQ(s(line), "content of Windows/Desktop/Other.lnk");
    f.Close();

    ASSERT_TRUE(f.Open(QStringLiteral("C:\\Windows\\Out.txt"), TextFile::Output));
    Err.Clear();
    line = QStringLiteral("untouched");
    EXPECT_FALSE(f.LineInput(line));
    EXPECT_EQ(Err.Number, vberr::BadFileMode);
    EXPECT_EQ(s(line), "untouched");
    f.Close();
    Err.Clear();
    // After Close, reading fails with some error.
    EXPECT_FALSE(f.LineInput(line));
    EXPECT_NE(Err.Number, 0);
    // The rejected PrintLine must not have written to the file opened for input.
    EXPECT_EQ(readBytes(c(QStringLiteral("Windows/Desktop/Other.lnk"))), "content of Windows/Desktop/Other.lnk");
}

// ---- GetSystemDirectoryA -----------------------------------------------------

QString systemDirectory()
{
    char buffer[260];
    // On success, n is the length without the terminating NUL. Zero or a value not below the
    // buffer size means failure or a buffer that was too small.
    const uint32_t n = platform::GetSystemDirectoryA(buffer, sizeof buffer);
    if (n == 0 || n >= sizeof buffer)
        return QStringLiteral("<failed>");
    // strlen equal to n proves that the NUL sits right after the returned length.
    EXPECT_EQ(std::strlen(buffer), n);
    return QString::fromLocal8Bit(buffer, qsizetype(n));
}

TEST_F(FilesTest, SystemDirectoryIsWindowsNtStyleByDefault)
{
    // Trimmed and upper-cased, so the checks do not depend on the default's case or any blanks
    // around it.
    const QString dir = UCase(Trim(systemDirectory()));
    EXPECT_TRUE(dir.startsWith(QStringLiteral("C:\\"))) << s(dir);
    EXPECT_TRUE(dir.endsWith(QStringLiteral("\\SYSTEM32"))) << s(dir);
    EXPECT_NE(s(dir), "C:\\WINDOWS\\SYSTEM");  // that would make the game think it runs on Windows 9x
}

TEST_F(FilesTest, SystemDirectoryAsksForABiggerBuffer)
{
    const QString dir = systemDirectory();
    const uint32_t n = uint32_t(dir.toLocal8Bit().size());
    ASSERT_GT(n, 0u);
    char buffer[260];
    // Holding n characters plus a NUL needs n + 1 bytes. Sizes 0, 1, n - 1 and n are all too
    // small, so each must return n + 1 and write nothing.
    for (uint32_t size : {0u, 1u, n - 1, n}) {
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(platform::GetSystemDirectoryA(buffer, size), n + 1) << "size " << size;
        EXPECT_EQ(buffer[0], '#') << "size " << size;  // nothing written
    }
    // A null buffer with size 0 is allowed and still reports the size that is needed.
    EXPECT_EQ(platform::GetSystemDirectoryA(nullptr, 0), n + 1);
    std::memset(buffer, '#', sizeof buffer);
    // With exactly n + 1 bytes, the call succeeds and returns the length without the NUL.
    EXPECT_EQ(platform::GetSystemDirectoryA(buffer, n + 1), n);
    EXPECT_EQ(s(QString::fromLocal8Bit(buffer)), s(dir));
}

TEST_F(FilesTest, SystemDirectoryComesFromPlatformIni)
{
    // The value is returned as written, and a drive letter other than C is accepted.
    for (const char* setting : {"C:\\WINDOWS\\SYSTEM", "D:\\WINNT\\SYSTEM32"}) {
        writeSettings({{QStringLiteral("system_directory"), QString::fromLatin1(setting)}});
        EXPECT_EQ(s(systemDirectory()), setting);
    }
}

// platform.ini as a person writes it: single backslashes, blanks, comments,
// other sections, keys in any case, a byte-order mark.
TEST_F(FilesTest, PlatformIniIsReadAsWritten)
{
    struct Case {
        const char* text;
        const char* systemDirectory;
    };
    // A byte-order mark and the case of section and key names are ignored. Blanks around "=" and
    // the value are trimmed, while quotes keep the blanks inside them. Lines starting with ";" or
    // "#" are comments. Keys in other sections, or before any section header, do not count.
    // Without the key, the default C:\WINNT\system32 applies.
    const Case cases[] = {
        {"[platform]\nsystem_directory=C:\\WINDOWS\\SYSTEM\n", "C:\\WINDOWS\\SYSTEM"},
        {"\xEF\xBB\xBF[Platform]\r\n  System_Directory =  c:\\windows\\system  \r\n", "c:\\windows\\system"},
        {"[platform]\nsystem_directory=\" c:\\windows\\system \"\n", " c:\\windows\\system "},
        {"; system_directory=X:\\NO\n[other]\nsystem_directory=X:\\NO\n[platform]\n# system_directory=X:\\NO\n"
         "system_directory=E:\\SYS\n",
         "E:\\SYS"},
        // Nothing for the key in the platform section: the default.
        {"[other]\nsystem_directory=X:\\NO\n", "C:\\WINNT\\system32"},
        {"system_directory=X:\\NO\n", "C:\\WINNT\\system32"},
    };
    for (const Case& c : cases) {
        // Writes the raw text as given, unlike writeSettings, so layout details such as the
        // byte-order mark reach the reader.
        writePlatformIni(c.text);
        EXPECT_EQ(s(systemDirectory()), c.systemDirectory) << c.text;
    }
}

}  // namespace
