// platform.ini as people write it, and files in its place that are not settings
// at all. Every line the reader cannot use must be named on standard error.
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/testing.h"
#include "platform/settings.h"
#include "support/files.h"
#include "support/program_folder.h"

namespace {

// Converts a QString to std::string so that EXPECT_EQ can compare it with char literals and with
// the std::string fields below.
std::string s(const QString& text) { return text.toStdString(); }

// Builds the bytes of text in the given UTF-16 byte order, preceded by mark. The text is UTF-8 in
// the source, so it is decoded first and then encoded again.
QByteArray utf16(const char* text, QStringConverter::Encoding encoding, const QByteArray& mark)
{
    QStringEncoder encode(encoding, QStringConverter::Flag::Stateless);
    // The mark is prepended here, so the result starts with exactly the bytes the case supplies.
    return mark + QByteArray(encode(QString::fromUtf8(text)));
}

// Holds one reading of the settings. The field order matters because read() fills the struct by
// aggregate initialisation in this order.
struct Settings {
    std::string driveC, systemDirectory, password, soundfont;
    std::string stderrText;
};

class SettingsTest : public testsupport::ProgramFolderTest {
protected:
    // The full path of platform.ini. Every complaint on stderr must begin with this path followed
    // by ':'.
    std::string ini() const { return s(path(QStringLiteral("platform.ini"))); }

    // All four settings read afresh, with what the reading wrote to stderr.
    Settings read() const
    {
        // Reloading happens before the capture starts, so only what the four getter calls write to
        // stderr is captured.
        platform::reloadSettings();
        ::testing::internal::CaptureStderr();
        // The values are positional: drive C, system directory, password, soundfont, then an empty
        // stderr text that is filled in below.
        Settings r{s(platform::driveCFolder()), s(platform::systemDirectorySetting()),
                   s(platform::databasePassword()), s(platform::soundfontPath()), {}};
        r.stderrText = ::testing::internal::GetCapturedStderr();
        return r;
    }

    // The line numbers the complaints name, each "<file>:<n>: ..." on a line of its own.
    std::vector<int> namedLines(const std::string& text) const
    {
        std::vector<int> lines;
        const std::string prefix = ini() + ":";
        size_t at = 0;
        while (at < text.size()) {
            const size_t end = text.find('\n', at);
            // A final piece with no trailing newline still counts as a line, while a trailing
            // newline adds no empty line. Empty text therefore gives an empty vector.
            const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? text.size() : end + 1;
            if (line.rfind(prefix, 0) != 0) {
                ADD_FAILURE() << "a complaint that does not name the file and line: " << line;
                continue;
            }
            // stoi reads the digits after the prefix and stops at the next ':', so "<ini>:3:
            // unknown key" gives 3. A matching line with no digits there makes stoi throw.
            lines.push_back(std::stoi(line.substr(prefix.size())));
        }
        return lines;
    }

    // Reads the settings with no file present. The result gives the values each case compares
    // against when it expects a default.
    Settings defaults()
    {
        // The result of the removal is not checked, so it does not matter if the file is already
        // absent.
        QFile::remove(path(QStringLiteral("platform.ini")));
        return read();
    }
};

// ---- what a person means -------------------------------------------------------

struct ReadCase {
    const char* what;
    QByteArray text;
    const char* systemDirectory;  // nullptr: the default
    const char* soundfont;        // nullptr: the default
    std::vector<int> namedLines;  // lines that must be named on stderr, in order
};

TEST_F(SettingsTest, LinesAreReadAsMeantAndUnusableOnesAreNamed)
{
    // Each case lists the lines it expects to be named, in the order they appear. A nullptr value
    // expects whatever defaults() returned.
    const ReadCase cases[] = {
        {"UTF-16 LE with its mark",
         utf16("[platform]\r\nsystem_directory=E:\\SYS\r\nsoundfont=/opt/Gm \xc3\xa9.sf2\r\n", QStringConverter::Utf16LE,
               "\xFF\xFE"),
         "E:\\SYS", "/opt/Gm \xc3\xa9.sf2", {}},
        {"UTF-16 BE with its mark",
         utf16("[platform]\nsystem_directory=E:\\SYS\n", QStringConverter::Utf16BE, "\xFE\xFF"), "E:\\SYS",
         nullptr, {}},
        {"CR line ends", "[platform]\rsystem_directory=E:\\SYS\rsoundfont=/x.sf2\r", "E:\\SYS", "/x.sf2", {}},
        {"mixed line ends, no end at the last", "[platform]\r\nsystem_directory=E:\\SYS\rsoundfont=/x.sf2",
         "E:\\SYS", "/x.sf2", {}},
        {"a comment after the header", "[platform] ; mine\nsystem_directory=E:\\SYS\n", "E:\\SYS", nullptr, {}},
        {"a # comment after the header", "[Platform]\t# mine\nsystem_directory=E:\\SYS\n", "E:\\SYS", nullptr, {}},
        {"a ; after a value is part of it", "[platform]\nsystem_directory=C:\\A;B ; note\n", "C:\\A;B ; note",
         nullptr, {}},
        {"an empty value is the default", "[platform]\nsystem_directory=\nsoundfont=\"\"\n", nullptr, nullptr, {}},
        {"a line without =", "[platform]\nsystem_directory E:\\SYS\nsoundfont=/x.sf2\n", nullptr, "/x.sf2", {2}},
        {"no key before =", "[platform]\n=E:\\SYS\n", nullptr, nullptr, {2}},
        {"an unknown key", "[platform]\nsystem_dir=E:\\SYS\nsoundfont=/x.sf2\n", nullptr, "/x.sf2", {2}},
        {"keys before any header", "system_directory=X:\\NO\nsoundfont=/no.sf2\n[platform]\nsoundfont=/x.sf2\n",
         nullptr, "/x.sf2", {1, 2}},
        // The header is named once, not each of its lines.
        {"an unknown section", "[platform]\nsoundfont=/x.sf2\n[Platform Settings]\nsystem_directory=X:\\NO\n"
                               "other line\n[platform]\nsystem_directory=E:\\SYS\n",
         "E:\\SYS", "/x.sf2", {3}},
        {"a header without its ]", "[platform\nsystem_directory=X:\\NO\n", nullptr, nullptr, {1, 2}},
        {"text after the header", "[platform] mine\nsystem_directory=E:\\SYS\n", "E:\\SYS", nullptr, {1}},
        {"a line that is not UTF-8", "[platform]\nsoundfont=/opt/Gm \xe9.sf2\nsystem_directory=E:\\SYS\n",
         "E:\\SYS", nullptr, {2}},
        {"line numbers count CR ends too", "[platform]\r\rbad\rsystem_directory=E:\\SYS\r", "E:\\SYS", nullptr, {3}},
    };
    // Every case below is compared against this reading taken with no file present.
    const Settings fallback = defaults();
    ASSERT_EQ(fallback.stderrText, "") << "a missing file is no problem";
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        writePlatformIni(c.text);
        const Settings got = read();
        EXPECT_EQ(got.systemDirectory, c.systemDirectory ? c.systemDirectory : fallback.systemDirectory);
        EXPECT_EQ(got.soundfont, c.soundfont ? c.soundfont : fallback.soundfont);
        // No case sets the password or drive C, so both must stay at their defaults whatever else
        // is in the file.
        EXPECT_EQ(got.password, fallback.password);
        EXPECT_EQ(got.driveC, fallback.driveC);
        // On a mismatch, the raw stderr text is printed so the unexpected complaint can be seen.
        EXPECT_EQ(namedLines(got.stderrText), c.namedLines) << got.stderrText;
    }
}

TEST_F(SettingsTest, AnEmptyDriveCIsTheDefaultAndASemicolonBelongsToThePath)
{
    const std::string fallback = defaults().driveC;
    writePlatformIni("[platform]\ndrive_c=\n");
    EXPECT_EQ(read().driveC, fallback);
    // A pair of quotes with nothing between them counts as empty, just like the bare "drive_c="
    // above.
    writePlatformIni("[platform]\ndrive_c=\"\"\n");
    EXPECT_EQ(read().driveC, fallback);
    // Everything after '=' is kept, including ';' and the spaces around the note.
    writePlatformIni("[platform]\ndrive_c=/tmp/c;d ; note\n");
    EXPECT_EQ(read().driveC, "/tmp/c;d ; note");
}

TEST_F(SettingsTest, AComplaintNeverShowsAValue)
{
    writePlatformIni("[platform]\ndatabase_pasword=Sesame-7\nSesame-8\n[other]\ndatabase_password=Sesame-9\n");
    const Settings got = read();
    EXPECT_EQ(namedLines(got.stderrText), (std::vector<int>{2, 3, 4})) << got.stderrText;
    EXPECT_NE(got.stderrText.find("database_pasword"), std::string::npos) << "the mistyped key is named";
    // None of the three values may appear in the complaints, not even the one that stood alone on
    // a line.
    EXPECT_EQ(got.stderrText.find("Sesame"), std::string::npos) << got.stderrText;
}

// ---- files that are not settings ----------------------------------------------------

struct FileCase {
    const char* what;
    std::function<void(const QString& file)> make;
};

TEST_F(SettingsTest, OnlyARegularFileIsReadAndOthersAreNamedOnce)
{
    // This text is 35 bytes, so the over-1MB case writes 35 + 1048576 = 1048611 bytes.
    const QByteArray mine = "[platform]\nsystem_directory=E:\\SYS\n";
    const FileCase cases[] = {
        {"a named pipe", [](const QString& f) { ASSERT_EQ(mkfifo(QFile::encodeName(f).constData(), 0600), 0); }},
        {"a folder", [](const QString& f) { ASSERT_TRUE(QDir().mkdir(f)); }},
        {"a link to /dev/zero", [](const QString& f) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), f)); }},
        {"a file over 1 MB",
         [&](const QString& f) { ASSERT_TRUE(testsupport::writeFile(f, mine + QByteArray(1024 * 1024, ';'))); }},
    };
    const Settings fallback = defaults();
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("platform.ini"));
        // Clears whatever the previous case left behind. A folder needs removeRecursively, while
        // the other kinds of entry need QFile::remove.
        QDir(file).removeRecursively();
        QFile::remove(file);
        c.make(file);
        const Settings got = read();  // returns at once: nothing waits for a writer or an end
        EXPECT_EQ(got.systemDirectory, fallback.systemDirectory);
        EXPECT_EQ(got.driveC, fallback.driveC);
        // rfind(..., 0) == 0 means the captured text starts with this prefix.
        EXPECT_EQ(got.stderrText.rfind(ini() + ": not read", 0), 0u) << got.stderrText;
        // Exactly one newline means exactly one complaint, however many lines the file would have
        // held.
        EXPECT_EQ(std::count(got.stderrText.begin(), got.stderrText.end(), '\n'), 1) << got.stderrText;
        QDir(file).removeRecursively();
        QFile::remove(file);
    }
}

TEST_F(SettingsTest, AFileOfExactly1MBIsRead)
{
    QByteArray text = "[platform]\nsystem_directory=E:\\SYS\n";
    // The text starts at 35 bytes, so this adds 1048576 - 35 - 1 = 1048540 semicolons and a
    // newline, reaching exactly 1048576 bytes.
    text += QByteArray(1024 * 1024 - text.size() - 1, ';') + '\n';
    ASSERT_EQ(text.size(), 1024 * 1024);
    writePlatformIni(text);
    const Settings got = read();
    EXPECT_EQ(got.systemDirectory, "E:\\SYS");
    EXPECT_EQ(got.stderrText, "");
}

TEST_F(SettingsTest, ALinkToARegularFileIsRead)
{
    const QString real = path(QStringLiteral("real.ini"));
    ASSERT_TRUE(testsupport::writeFile(real, "[platform]\nsystem_directory=E:\\SYS\n"));
    QFile::remove(path(QStringLiteral("platform.ini")));
    // Unlike the link to /dev/zero, this link leads to a regular file, so the settings behind it
    // are read.
    ASSERT_TRUE(QFile::link(real, path(QStringLiteral("platform.ini"))));
    const Settings got = read();
    EXPECT_EQ(got.systemDirectory, "E:\\SYS");
    EXPECT_EQ(got.stderrText, "");
}

TEST_F(SettingsTest, AnUnreadableFileIsNamedWithTheReason)
{
    writePlatformIni("[platform]\nsystem_directory=E:\\SYS\n");
    // The folder is made traversable by everyone, including the unprivileged user below. That way
    // only the file's mode 0 stops the read.
    ASSERT_EQ(chmod(QFile::encodeName(folder()).constData(), 0755), 0);
    ASSERT_EQ(chmod(QFile::encodeName(path(QStringLiteral("platform.ini"))).constData(), 0), 0);
    // Returns true when the system directory has this fixed value, which is the value the test
    // expects when the file cannot be read.
    auto check = [&] {
        platform::reloadSettings();
        return platform::systemDirectorySetting() == QStringLiteral("C:\\WINNT\\system32");
    };
    // A non-root user already cannot read a file with mode 0. Root can, so the child process gives
    // up the group first and then the user, because after setuid it could no longer change its
    // group. It exits with 3 if either change fails and 1 if the default value does not hold.
    if (geteuid() != 0) {
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(check());
        // Only the words "not read" are required here. The exact reason is checked in the child
        // process below.
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("not read"), std::string::npos);
        return;
    }
    // Root reads anything: look as an ordinary user.
    EXPECT_EXIT(
        {
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(3);
            _exit(check() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "platform\\.ini: not read, the default settings hold: Permission denied");
}

}  // namespace
