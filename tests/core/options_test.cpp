// The options file: its nine lines, the full read's rules, the pre-read, and
// what any bytes or any failure of the file system do to them.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/testing.h"
#include "core/modGlobal.h"
#include "core/options.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "support/files.h"
#include "support/msgbox_script.h"
#include "support/options_file.h"
#include "support/program_folder.h"

namespace {

// The three switches as the full read sets them (unset: never touched).
struct Switches {
    std::optional<bool> animals, music, sound;
    OptionSwitches sink()
    {
        return {[this](bool on) { animals = on; }, [this](bool on) { music = on; },
                [this](bool on) { sound = on; }};
    }
};

class OptionsTest : public testsupport::ProgramFolderTest {
protected:
    // Each test makes the options file it needs, or none.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        QFile::remove(iniPath());
    }
    void TearDown() override
    {
        platform::reloadSettings();
        ProgramFolderTest::TearDown();
    }

public:
    QString iniPath() const { return path(QStringLiteral("morlek.ini")); }
    void writeIni(const QByteArray& bytes) const { ASSERT_TRUE(testsupport::writeFile(iniPath(), bytes)); }
    QByteArray iniBytes() const { return testsupport::readAll(iniPath()); }
    void read(Switches& s) { ReadOptionsFile(OptionsFilePath(), s.sink()); }

    // Values the read may change, set to marks it would not produce.
    void markValues()
    {
        gLastUserID = 4242;
        gDBPath = QStringLiteral("C:\\Mark");
        gAnimDelay = 7000;
    }

    static OptionsToWrite sample()
    {
        OptionsToWrite v;
        v.userId = 17;
        v.dbPath = QStringLiteral("  C:\\Games\\Caf\u00e9 Data  ");
        v.maximized = false;
        v.soundOn = true;
        v.animDelay = 80999;
        v.copyLink = false;
        v.animalsOn = true;
        v.musicOn = false;
        return v;
    }
};

// ---- writing --------------------------------------------------------------------

TEST_F(OptionsTest, TheNineLinesAreWrittenInOrderWithCrLf)
{
    WriteOptionsFile(sample());
    EXPECT_EQ(iniBytes(), QByteArray("[Options]\r\n"
                                     "user_id=17\r\n"
                                     "db_path=C:\\Games\\Caf\xc3\xa9 Data\r\n"
                                     "maxform=0\r\n"
                                     "soundon=TRUE\r\n"
                                     "animspd=80\r\n"
                                     "copylnk=FALSE\r\n"
                                     "animals=TRUE\r\n"
                                     "musicon=FALSE\r\n"));
}

// The delay is kept in thousands, truncated toward zero.
TEST_F(OptionsTest, TheDelayIsWrittenInWholeThousands)
{
    const struct {
        int32_t delay;
        const char* line;
    } cases[] = {{80000, "animspd=80"}, {999, "animspd=0"}, {0, "animspd=0"}, {-1999, "animspd=-1"},
                 {2147483647, "animspd=2147483"}};
    for (const auto& c : cases) {
        OptionsToWrite v;
        v.animDelay = c.delay;
        EXPECT_TRUE(OptionsFileText(v).contains(QByteArray(c.line) + "\r\n")) << c.delay;
    }
    OptionsToWrite max;
    max.maximized = true;
    EXPECT_TRUE(OptionsFileText(max).contains("maxform=1\r\n"));
}

TEST_F(OptionsTest, AWrittenFileReadsBackTheSameValues)
{
    WriteOptionsFile(sample());
    markValues();
    Switches s;
    read(s);
    EXPECT_EQ(gLastUserID, 17);
    EXPECT_EQ(gDBPath, QStringLiteral("C:\\Games\\Caf\u00e9 Data"));
    EXPECT_EQ(gAnimDelay, 80000);  // only whole thousands survive
    EXPECT_EQ(s.sound, true);
    EXPECT_EQ(s.animals, true);
    EXPECT_EQ(s.music, false);
}

// A failure part way leaves the old file as it was: here the process may
// write no file longer than 40 bytes, so the new one cannot be finished.
TEST_F(OptionsTest, AWriteThatFailsPartWayKeepsTheOldFile)
{
    const QByteArray old = "[Options]\r\nuser_id=3\r\n";
    writeIni(old);
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 40;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    {
        // The third line crosses the limit: it and the six after it fail.
        testsupport::MsgBoxScript boxes;
        for (int line = 3; line <= 9; ++line)
            boxes.expect(QStringLiteral("Ini Save Error"), vbOK, QStringLiteral("Device I/O error"));
        WriteOptionsFile(sample());
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(iniBytes(), old);
    // Nothing of the attempt is left beside it.
    EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("morlek.ini*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("morlek.ini")});
}

// A write cut short (the program killed part way) can leave its new text
// beside the file, under the file's name, a dot and six letters or digits (the
// name the writer gives it before it takes the file's place, or all along on a
// file system without unnamed files). The next write clears every such
// leftover away, and nothing else: not another name, not a folder, not a link
// or what it points to, not a file in another folder.
TEST_F(OptionsTest, TheNextWriteClearsWhatAnInterruptedOneLeft)
{
    writeIni("[Options]\r\nuser_id=3\r\n");
    const QStringList leftovers{QStringLiteral("morlek.ini.Ab3xY9"), QStringLiteral("morlek.ini.000000")};
    const QStringList kept{QStringLiteral("morlek.ini.bak"), QStringLiteral("morlek.ini.Ab3xY9z"),
                           QStringLiteral("morlek.ini.ab-def"), QStringLiteral("morlek.ini.abcde"),
                           QStringLiteral("xmorlek.ini.ABCDEF"), QStringLiteral("MORLEK.INI.ABCDEF"),
                           QStringLiteral("sub/morlek.ini.ABCDEF"), QStringLiteral("outside.txt")};
    for (const QString& name : leftovers + kept)
        ASSERT_TRUE(testsupport::writeFile(path(name), "[Options]\r\n"));
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("morlek.ini.FOLDER")));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside.txt")), path(QStringLiteral("morlek.ini.LINKED"))));

    WriteOptionsFile(sample());

    EXPECT_EQ(iniBytes(), OptionsFileText(sample()));
    for (const QString& name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(path(name))) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo(path(name)).isFile()) << name.toStdString();
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("morlek.ini.FOLDER"))).isDir());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("morlek.ini.LINKED"))).isSymLink());
}

// A file that cannot be created shows one box for the creation and one for
// each of the nine lines, each with a beep, then returns.
TEST_F(OptionsTest, AFileThatCannotBeCreatedShowsTenBoxes)
{
    const struct {
        const char* what;
        std::function<void(OptionsTest&)> arrange;
        const char* firstText;
    } cases[] = {
        {"a folder in the file's place",
         [](OptionsTest& t) { ASSERT_TRUE(QDir(t.folder()).mkdir(QStringLiteral("morlek.ini"))); },
         "Path/File access error"},
        {"a program folder under a file",
         [](OptionsTest& t) {
             ASSERT_TRUE(testsupport::writeFile(t.path(QStringLiteral("plain")), QByteArray()));
             platform::setProgramFolder(t.path(QStringLiteral("plain/sub")));
         },
         "Path not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange(*this);
        testsupport::MsgBoxScript boxes;
        boxes.expect(QStringLiteral("Ini Save Error"), vbOK, QString::fromLatin1(c.firstText));
        for (int i = 0; i < 9; ++i)
            boxes.expect(QStringLiteral("Ini Save Error"), vbOK, QStringLiteral("Bad file name or number"));
        WriteOptionsFile(sample());
        for (const auto& box : boxes.seen())
            EXPECT_EQ(box.buttons, vbExclamation | vbOKOnly);
    }
    platform::setProgramFolder(folder());
    EXPECT_TRUE(QFileInfo(iniPath()).isDir());
}

// ---- the full read ------------------------------------------------------------------

struct ReadCase {
    const char* what;
    QByteArray file;
    // Expected after the read, from the marks: id 4242, folder C:\Mark, delay 7000.
    int32_t userId;
    QString dbPath;  // "<app>" stands for the program folder
    int32_t delay;
    std::optional<bool> animals, music, sound;
    int boxes = 0;   // "Ini File" boxes
};

class OptionsReadTest : public OptionsTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(OptionsReadTest, ReadsAsTheRulesSay)
{
    const ReadCase& c = GetParam();
    writeIni(c.file);
    markValues();
    Switches s;
    {
        testsupport::MsgBoxScript boxes;
        for (int i = 0; i < c.boxes; ++i)
            boxes.expect(QStringLiteral("Ini File"));
        read(s);
    }
    EXPECT_EQ(gLastUserID, c.userId);
    EXPECT_EQ(gDBPath, c.dbPath == QLatin1String("<app>") ? platform::AppPath() : c.dbPath);
    EXPECT_EQ(gAnimDelay, c.delay);
    EXPECT_EQ(s.animals, c.animals);
    EXPECT_EQ(s.music, c.music);
    EXPECT_EQ(s.sound, c.sound);
}

const QString kMark = QStringLiteral("C:\\Mark");

INSTANTIATE_TEST_SUITE_P(
    Rules, OptionsReadTest,
    ::testing::Values(
        ReadCase{"a whole file",
                 testsupport::OptionsFile{.user_id = 5, .db_path = QStringLiteral("C:\\Data"), .maxform = 1,
                                          .animspd = 40, .copylnk = true}
                     .bytes(),
                 5, QStringLiteral("C:\\Data"), 40000, false, true, true},
        ReadCase{"switches need exactly TRUE", "soundon=true\r\nanimals=True\r\nmusicon=yes\r\n", 4242, kMark, 7000,
                 false, false, false},
        ReadCase{"keys in another case are ignored", "User_Id=9\r\nSOUNDON=TRUE\r\nDb_Path=C:\\X\r\n", 4242, kMark,
                 7000, std::nullopt, std::nullopt, std::nullopt},
        ReadCase{"the first seven characters are the key", "animalsXYZ=TRUE\r\nsoundon_more = TRUE\r\n", 4242, kMark,
                 7000, true, std::nullopt, true},
        ReadCase{"blanks around the = and the value", "user_id  =   12  \r\ndb_path =  C:\\Spaced Out  \r\n", 12,
                 QStringLiteral("C:\\Spaced Out"), 7000, std::nullopt, std::nullopt, std::nullopt},
        ReadCase{"APPPATH is the program folder", "db_path=APPPATH\r\n", 4242, QStringLiteral("<app>"), 7000,
                 std::nullopt, std::nullopt, std::nullopt},
        ReadCase{"apppath in lower case is a folder name", "db_path=apppath\r\n", 4242, QStringLiteral("apppath"),
                 7000, std::nullopt, std::nullopt, std::nullopt},
        ReadCase{"a line without = is its own value", "db_path\r\nsoundon\r\n", 4242, QStringLiteral("db_path"), 7000,
                 std::nullopt, std::nullopt, false},
        ReadCase{"missing keys leave every value", "[Options]\r\nmaxform=1\r\ncopylnk=FALSE\r\n\r\n", 4242, kMark, 7000,
                 std::nullopt, std::nullopt, std::nullopt},
        ReadCase{"an empty file", "", 4242, kMark, 7000, std::nullopt, std::nullopt, std::nullopt},
        ReadCase{"a key twice takes its last value", "user_id=1\r\nuser_id=2\r\nsoundon=TRUE\r\nsoundon=FALSE\r\n", 2,
                 kMark, 7000, std::nullopt, std::nullopt, false},
        ReadCase{"numbers as the old language reads them",
                 "user_id=&H10\r\nanimspd=1e1\r\n", 16, kMark, 10000, std::nullopt, std::nullopt, std::nullopt},
        ReadCase{"halves go to the even neighbour", "user_id=2.5\r\nanimspd=3.5\r\n", 2, kMark, 4000, std::nullopt,
                 std::nullopt, std::nullopt},
        ReadCase{"no number reads 0", "user_id=abc\r\nanimspd=\r\n", 0, kMark, 0, std::nullopt, std::nullopt,
                 std::nullopt},
        ReadCase{"leading numbers", "user_id=42nd street\r\nanimspd=12 slow\r\n", 42, kMark, 12000, std::nullopt,
                 std::nullopt, std::nullopt},
        ReadCase{"the ends of the speed dialog's range", "animspd=80\r\nuser_id=2147483647\r\n", 2147483647, kMark,
                 80000, std::nullopt, std::nullopt, std::nullopt},
        ReadCase{"an id too large keeps the old one", "user_id=2147483648\r\nsoundon=TRUE\r\n", 4242, kMark, 7000,
                 std::nullopt, std::nullopt, true, 1},
        ReadCase{"an id too small keeps the old one", "user_id=-2147483649\r\n", 4242, kMark, 7000, std::nullopt,
                 std::nullopt, std::nullopt, 1},
        ReadCase{"line ends of any kind", "user_id=7\nsoundon=TRUE\ranimals=TRUE\r\nmusicon=TRUE", 7, kMark, 7000, true,
                 true, true},
        ReadCase{"a Windows-1252 folder name", "db_path=C:\\Caf\xe9 \x80\r\n", 4242,
                 QStringLiteral("C:\\Caf\u00e9 \u20ac"), 7000, std::nullopt, std::nullopt, std::nullopt},
        ReadCase{"a UTF-8 folder name", "db_path=C:\\Caf\xc3\xa9\r\n", 4242, QStringLiteral("C:\\Caf\u00e9"), 7000,
                 std::nullopt, std::nullopt, std::nullopt},
        ReadCase{"NUL bytes inside lines", QByteArray("user_id=8\0junk\r\nsoundon=TRUE\0\r\n", 31), 8, kMark, 7000,
                 std::nullopt, std::nullopt, false}),
    [](const ::testing::TestParamInfo<ReadCase>& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// The speed as read, and the line the next write puts back. Past the slowest
// setting it reads as the slowest, since a slide step would otherwise hold the
// window for minutes; a negative one is kept and slides with no pause; one
// whose thousandfold leaves 32 bits says "Overflow" and leaves the delay as it
// was (0 when nothing set it before the read).
TEST_F(OptionsTest, TheSpeedAsReadAndWrittenBack)
{
    const struct {
        const char* value;
        int32_t delay;
        bool overflow;
        const char* written;
    } cases[] = {
        {"", 0, false, "animspd=0"},
        {"2.5", 2000, false, "animspd=2"},
        {"3.5", 4000, false, "animspd=4"},
        {"-1", -1000, false, "animspd=-1"},
        {"007", 7000, false, "animspd=7"},
        {"80", 80000, false, "animspd=80"},
        {"80.5", 80000, false, "animspd=80"},
        {"81", 80000, false, "animspd=80"},
        {"2147483", 80000, false, "animspd=80"},
        {"2147484", 0, true, "animspd=0"},
        {"3000000", 0, true, "animspd=0"},
        {"1e300", 0, true, "animspd=0"},
        {"&H7FFFFFFF", 0, true, "animspd=0"},
        {"-2147483", -2147483000, false, "animspd=-2147483"},
        {"-2147484", 0, true, "animspd=0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        writeIni(QByteArray("animspd=") + c.value + "\r\n");
        markValues();
        gAnimDelay = 0;
        Switches s;
        {
            testsupport::MsgBoxScript boxes;
            if (c.overflow)
                boxes.expect(QStringLiteral("Ini File"), vbOK, QStringLiteral("Overflow"));
            read(s);
        }
        EXPECT_EQ(gAnimDelay, c.delay);
        OptionsToWrite back;
        back.animDelay = gAnimDelay;
        WriteOptionsFile(back);
        EXPECT_TRUE(iniBytes().contains(QByteArray("\r\n") + c.written + "\r\n")) << iniBytes().constData();
    }
}

// However many lines overflow, the read says so once, a speed's overflow
// among them; the good lines still count, and each bad line leaves its value
// as it was.
TEST_F(OptionsTest, OverflowIsToldOncePerRead)
{
    QByteArray bytes = "user_id=12\r\n";
    for (int i = 0; i < 2000; ++i)
        bytes += i % 2 ? "user_id=99999999999\r\n" : "user_id=-2147483649\r\n";
    bytes += "soundon=TRUE\r\nanimspd=2147483647\r\n";
    writeIni(bytes);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        markValues();
        Switches s;
        {
            testsupport::MsgBoxScript boxes;
            boxes.expect(QStringLiteral("Ini File"), vbOK, QStringLiteral("Overflow"));
            read(s);
        }
        EXPECT_EQ(gLastUserID, 12);
        EXPECT_EQ(s.sound, true);
        EXPECT_EQ(gAnimDelay, 7000);
    }
}

// Garbage of every size reads without a crash or a hang, and the settings it
// holds among its lines still count.
TEST_F(OptionsTest, GarbageAroundTheSettingsLosesNone)
{
    QByteArray bytes;
    for (int i = 0; i < 5000; ++i)
        bytes += "line " + QByteArray::number(i) + QByteArray(" \x01\xff\xfe\x00 =====\r\n", 13);
    bytes += "user_id=99\r\n";
    bytes += QByteArray(10 * 1024 * 1024, 'x') + "\r\n";  // one 10 MB line
    bytes += "soundon=TRUE\r\n";
    for (int b = 0; b < 256; ++b)
        bytes += char(b);
    writeIni(bytes);
    markValues();
    Switches s;
    read(s);
    EXPECT_EQ(gLastUserID, 99);
    EXPECT_EQ(s.sound, true);
    EXPECT_EQ(gDBPath, kMark);
}

// What stands under the file's name but cannot be read: one box, nothing changed.
TEST_F(OptionsTest, AnUnreadableFileShowsOneBoxAndChangesNothing)
{
    const struct {
        const char* what;
        std::function<void(OptionsTest&)> arrange;
        const char* text;
    } cases[] = {
        {"a folder", [](OptionsTest& t) { ASSERT_TRUE(QDir(t.folder()).mkdir(QStringLiteral("morlek.ini"))); },
         "Path/File access error"},
        {"a named pipe", [](OptionsTest& t) { ASSERT_EQ(mkfifo(QFile::encodeName(t.iniPath()).constData(), 0644), 0); },
         "Path/File access error"},
        {"nothing", [](OptionsTest&) {}, "File not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange(*this);
        markValues();
        Switches s;
        {
            testsupport::MsgBoxScript boxes;
            boxes.expect(QStringLiteral("Ini File"), vbOK, QString::fromLatin1(c.text));
            read(s);
        }
        EXPECT_EQ(gLastUserID, 4242);
        EXPECT_EQ(gDBPath, kMark);
        EXPECT_FALSE(s.sound.has_value());
        QFile::remove(iniPath());
        QDir(folder()).rmdir(QStringLiteral("morlek.ini"));
    }
}

TEST_F(OptionsTest, AFileWithoutReadPermissionShowsOneBox)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    writeIni("user_id=5\r\n");
    ASSERT_TRUE(QFile::setPermissions(iniPath(), QFileDevice::WriteOwner));
    markValues();
    Switches s;
    testsupport::MsgBoxScript boxes;
    boxes.expect(QStringLiteral("Ini File"), vbOK, QStringLiteral("Permission denied"));
    read(s);
    EXPECT_EQ(gLastUserID, 4242);
}

// ---- the pre-read ------------------------------------------------------------------

class PreReadTest : public OptionsTest {
protected:
    // Makes the program folder the installation folder on drive C:.
    void install()
    {
        const QString driveC = path(QStringLiteral("drive_c_root"));
        const QString installed = driveC + QStringLiteral("/Program Files/Plimzo! Morlek v3.0");
        ASSERT_TRUE(QDir().mkpath(installed));
        platform::setProgramFolder(installed);
        ASSERT_TRUE(testsupport::writeFile(installed + QStringLiteral("/platform.ini"),
                                           "[platform]\ndrive_c=" + driveC.toUtf8() + "\n"));
        platform::reloadSettings();
        installedFolder = installed;
        ASSERT_EQ(platform::AppPath().toUpper(), QStringLiteral("C:\\PROGRAM FILES\\PLIMZO! MORLEK V3.0"));
    }
    void writeInstalledIni(const QByteArray& bytes)
    {
        ASSERT_TRUE(testsupport::writeFile(installedFolder + QStringLiteral("/morlek.ini"), bytes));
    }
    QString installedFolder;
};

TEST_F(PreReadTest, OutsideTheInstallationFolderItIsFalseAndLeavesTheFlag)
{
    writeIni("copylnk=TRUE\r\nuser_id=0\r\n");
    bool newUser = false;
    EXPECT_FALSE(ReadIniFile(newUser));
    EXPECT_FALSE(newUser);
}

TEST_F(PreReadTest, InTheInstallationFolderItReadsTheOfferAndTheNewUser)
{
    install();
    const struct {
        const char* what;
        std::optional<QByteArray> file;  // none: no file
        bool result;
        bool newUserAfter;  // from false
    } cases[] = {
        {"no file", std::nullopt, false, false},
        {"a file without copylnk", QByteArray("[Options]\r\nuser_id=4\r\n"), true, false},
        {"copylnk false", QByteArray("copylnk=FALSE\r\nuser_id=4\r\n"), false, false},
        {"copylnk true, new user", QByteArray("copylnk=TRUE\r\nuser_id=0\r\n"), true, true},
        {"keys in any case", QByteArray("CopyLnk=FALSE\r\nUser_Id=0\r\n"), false, true},
        {"a user id with no number", QByteArray("user_id=\r\n"), true, true},
        {"copylnk needs exactly TRUE", QByteArray("copylnk=true\r\n"), false, false},
        {"the last line wins", QByteArray("copylnk=FALSE\r\ncopylnk=TRUE\r\n"), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(installedFolder + QStringLiteral("/morlek.ini"));
        if (c.file)
            writeInstalledIni(*c.file);
        bool newUser = false;
        EXPECT_EQ(ReadIniFile(newUser), c.result);
        EXPECT_EQ(newUser, c.newUserAfter);
    }
    // A known player clears the flag the caller set.
    writeInstalledIni("user_id=12\r\n");
    bool newUser = true;
    EXPECT_TRUE(ReadIniFile(newUser));
    EXPECT_FALSE(newUser);
}

// A pipe under the file's name is no file: the pre-read does not open it. A
// file it cannot read shows its box (without a beep) and gives false.
TEST_F(PreReadTest, WhatCannotBeReadGivesFalse)
{
    install();
    const QString ini = installedFolder + QStringLiteral("/morlek.ini");
    ASSERT_EQ(mkfifo(QFile::encodeName(ini).constData(), 0644), 0);
    bool newUser = false;
    EXPECT_FALSE(ReadIniFile(newUser));

    ASSERT_TRUE(QFile::remove(ini));
    writeInstalledIni("copylnk=TRUE\r\nuser_id=0\r\n");
    ASSERT_TRUE(QFile::resize(ini, 65 * 1024 * 1024));  // sparse: nothing like an options file
    {
        testsupport::MsgBoxScript boxes;
        boxes.expect(QStringLiteral("Ini File"), vbOK, QStringLiteral("Out of memory"));
        EXPECT_FALSE(ReadIniFile(newUser));
    }
    EXPECT_FALSE(newUser);
}

// The full read of such a file: one box, and nothing changes.
TEST_F(OptionsTest, AFileFarTooLargeIsNotRead)
{
    writeIni("user_id=5\r\n");
    ASSERT_TRUE(QFile::resize(iniPath(), 65 * 1024 * 1024));
    markValues();
    Switches s;
    testsupport::MsgBoxScript boxes;
    boxes.expect(QStringLiteral("Ini File"), vbOK, QStringLiteral("Out of memory"));
    read(s);
    EXPECT_EQ(gLastUserID, 4242);
}

}  // namespace
