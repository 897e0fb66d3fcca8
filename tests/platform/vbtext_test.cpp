/*
 * Checks the text and number helpers against a table of cases per test. Val reads only the leading
 * number of a string. It skips blanks inside the number, accepts an E or D exponent and reads &H
 * and &O prefixes, whatever the default locale. RoundHalfEven, CInt and CLng round halves to the
 * even neighbour. CInt and CLng report overflow through the global Err and leave the target
 * unchanged. Trim and its siblings remove only the space character, UCase maps one letter to one
 * letter, and FormatMmmDd gives an English month and a two-digit day.
 */
#include "platform/vbtext.h"
#include "platform/vberror.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Converts to std::string so EXPECT_EQ can compare against char literals and print both sides
// readably on failure.
std::string s(const QString& text) { return text.toStdString(); }

// ---- Val ---------------------------------------------------------------------

struct ValCase {
    // Read with fromLatin1, so each byte becomes one character.
    const char* text;
    double value;
};

TEST(VbVal, ReadsTheLeadingNumberAsTheOldLanguageDoes)
{
    // The hex and octal rows show the 16-bit rule. "&H8000" is 32768, which fits in 16 bits and so
    // reads as signed: 32768 - 65536 = -32768. "&H10000" needs 17 bits and stays 65536 as a 32-bit
    // value. "&O177777" is 65535, so it reads as -1. "&O18" stops at the 8 and gives 1.
    const ValCase cases[] = {
        // leading blanks, trailing rubbish
        {"  12abc", 12},
        {"12", 12},
        {"12-3", 12},
        {"1,000", 1},
        {"1.2.3", 1.2},
        // blanks, tabs and line feeds inside the number are skipped
        {"1 2 3", 123},
        {"\t1\t2", 12},
        {"\n 4 2", 42},
        {" - 3 . 5", -3.5},
        {"1 e 2", 100},
        // sign, fraction, exponent with E or D
        {"+7", 7},
        {"-7", -7},
        {".5", 0.5},
        {"-.5e1", -5},
        {"12.", 12},
        {"1.e2", 100},
        {"-3.5e2", -350},
        {"1D3", 1000},
        {"1.5d+1", 15},
        {"25E-2", 0.25},
        // an exponent without digits is not part of the number
        {"1e", 1},
        {"1e+", 1},
        {"1D-x", 1},
        {"2ex", 2},
        // hex and octal, 16-bit when they fit in 16 bits, else 32-bit
        {"&HFF", 255},
        {"&hff", 255},
        {"  &H1F", 31},
        {"&H7FFF", 32767},
        {"&H8000", -32768},
        {"&HFFFF", -1},
        {"&H10000", 65536},
        {"&H7FFFFFFF", 2147483647},
        {"&H80000000", -2147483648.0},
        {"&HFFFFFFFF", -1},
        {"&HFFG", 255},
        {"&O17", 15},
        {"&o777", 511},
        {"&O177777", -1},
        {"&O18", 1},
        {"&H", 0},
        {"&O", 0},
        {"&HG", 0},
        {"&", 0},
        {"&X12", 0},
        // no number at all
        {"abc", 0},
        {"", 0},
        {"   ", 0},
        {".", 0},
        {"-", 0},
        {"+-5", 0},
        {"--5", 0},
        {"e5", 0},
        {"x12", 0},
        {"Infinity", 0},
        {"nan", 0},
        {"0x1A", 0},
    };
    // EXPECT_DOUBLE_EQ allows a few units of rounding, so fractions such as 1.2 and 0.25 compare
    // equal. The streamed text names the failing input in quotes.
    for (const ValCase& tc : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromLatin1(tc.text)), tc.value) << '"' << tc.text << '"';
}

TEST(VbVal, DigitsOfOtherScriptsAreNoNumber)
{
    // Arabic-Indic and full-width digits are digits to Unicode, not to the old language.
    EXPECT_EQ(Val(QString::fromUtf8("\u0661\u0662")), 0);
    // Full-width digits get the same treatment: the result is 0, not 12.
    EXPECT_EQ(Val(QString::fromUtf8("\uFF11\uFF12")), 0);
    // Reading stops at the first non-ASCII digit and keeps the 7 already read.
    EXPECT_EQ(Val(QString::fromUtf8("7\u0661")), 7);
}

TEST(VbVal, IgnoresTheLocale)
{
    // A default-constructed QLocale copies the current default, so it can be restored at the end.
    const QLocale saved;
    // A German locale uses the comma as its decimal mark, so a locale-aware parse would read
    // "3,25" as 3.25.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_DOUBLE_EQ(Val(QStringLiteral("3.25")), 3.25);
    EXPECT_DOUBLE_EQ(Val(QStringLiteral("3,25")), 3);
    // The month name must stay English even under the German default.
    EXPECT_EQ(s(FormatMmmDd(QDateTime(QDate(2024, 3, 7), QTime(12, 0)))), "Mar 07");
    // EXPECT failures do not return early, so this restore always runs and later tests see the
    // original locale.
    QLocale::setDefault(saved);
}

// ---- rounding ----------------------------------------------------------------

TEST(VbRound, HalvesGoToTheEvenNeighbour)
{
    // The last three rows defeat floor(x + 0.5). 0.49999999999999994 is the largest double below
    // 0.5, and adding 0.5 to it rounds up to 1.0. 4503599627370497 is 2^52 + 1, where doubles are
    // spaced 1 apart. Adding 0.5 makes an exact tie that rounds to ...498, so the expected value
    // is the input itself.
    const std::pair<double, double> cases[] = {
        {0.5, 0},   {1.5, 2},   {2.5, 2},   {3.5, 4},   {-0.5, 0},  {-1.5, -2}, {-2.5, -2},
        {2.4, 2},   {2.6, 3},   {-2.6, -3}, {7, 7},     {0, 0},
        // just under a half (a naive floor(x + 0.5) gets these wrong)
        {0.49999999999999994, 0},
        {4503599627370497.0, 4503599627370497.0},
        {-4503599627370497.0, -4503599627370497.0},
    };
    // Exact EXPECT_EQ works here because every expected value is a whole number.
    for (const auto& [value, rounded] : cases)
        EXPECT_EQ(RoundHalfEven(value), rounded) << value;
}

TEST(VbRound, CIntRoundsHalvesToEvenWithin16Bits)
{
    const std::pair<double, int16_t> cases[] = {
        {2.5, 2},           {3.5, 4},          {-2.5, -2},          {-3.5, -4},      {0.5, 0},
        {1.4999, 1},        {32767, 32767},    {32767.4, 32767},    {32766.5, 32766}, {-32768, -32768},
        {-32768.5, -32768}, {-32767.5, -32768}, {-0.4, 0},
    };
    for (const auto& [value, expected] : cases) {
        // Clearing Err before each case lets the check below show that a successful conversion
        // leaves Number at 0.
        Err.Clear();
        // The marker 1234 proves that CInt wrote the result, since no case expects that value.
        int16_t out = 1234;
        EXPECT_TRUE(CInt(value, out)) << value;
        EXPECT_EQ(out, expected) << value;
        EXPECT_EQ(Err.Number, 0) << value;
    }
}

// 32767.5 rounds to 32768, which overflows 16 bits but fits CLng. -2147483648.5 has -2147483648 as
// its even neighbour, which is still in range.
TEST(VbRound, CLngRoundsHalvesToEvenWithin32Bits)
{
    const std::pair<double, int32_t> cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {32767.5, 32768},
        {-32768.5, -32768},
        {2147483647.0, 2147483647},
        {2147483646.5, 2147483646},
        {2147483647.4, 2147483647},
        {-2147483648.0, std::numeric_limits<int32_t>::min()},
        {-2147483648.5, std::numeric_limits<int32_t>::min()},
    };
    for (const auto& [value, expected] : cases) {
        Err.Clear();
        int32_t out = 1234;
        EXPECT_TRUE(CLng(value, out)) << value;
        EXPECT_EQ(out, expected) << value;
        EXPECT_EQ(Err.Number, 0) << value;
    }
}

TEST(VbRound, OverflowIsAnErrorAndLeavesTheTargetAlone)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Overflow is judged after rounding. 32767.5 rounds to the even 32768 and -32768.6 rounds to
    // -32769, both outside 16 bits. NaN and both infinities also count as overflow.
    for (double value : {32767.5, 32768.0, -32768.6, -32769.0, 65535.0, 1e10, inf, -inf, nan}) {
        Err.Clear();
        int16_t out = 1234;
        EXPECT_FALSE(CInt(value, out)) << value;
        EXPECT_EQ(out, 1234) << value;
        EXPECT_EQ(Err.Number, vberr::Overflow) << value;
        // The description text is checked only for CInt. The CLng loop checks the number alone.
        EXPECT_EQ(s(Err.Description), "Overflow");
    }
    for (double value : {2147483647.5, 2147483648.0, -2147483648.6, -2147483649.0, 4294967295.0, 1e300, inf, -inf, nan}) {
        Err.Clear();
        int32_t out = 1234;
        EXPECT_FALSE(CLng(value, out)) << value;
        EXPECT_EQ(out, 1234) << value;
        EXPECT_EQ(Err.Number, vberr::Overflow) << value;
    }
}

// ---- text --------------------------------------------------------------------

TEST(VbText, TrimRemovesBlanksOnly)
{
    // Each input row carries its expected Trim, LTrim and RTrim results side by side.
    struct Case {
        const char* text;
        const char* trim;
        const char* ltrim;
        const char* rtrim;
    };
    // Only spaces go. In "\t a \t" a tab sits at each end, so nothing is removed. In " \ta b\t "
    // only the outer spaces go and the tabs stay. CR and LF are also kept.
    const Case cases[] = {
        {"  C:\\WINDOWS\\SYSTEM  ", "C:\\WINDOWS\\SYSTEM", "C:\\WINDOWS\\SYSTEM  ", "  C:\\WINDOWS\\SYSTEM"},
        {"\t a \t", "\t a \t", "\t a \t", "\t a \t"},
        {" \ta b\t ", "\ta b\t", "\ta b\t ", " \ta b\t"},
        {"a  b", "a  b", "a  b", "a  b"},
        {"   ", "", "", ""},
        {"", "", "", ""},
        {"\r\nx\r\n", "\r\nx\r\n", "\r\nx\r\n", "\r\nx\r\n"},
    };
    for (const Case& tc : cases) {
        const QString text = QString::fromLatin1(tc.text);
        EXPECT_EQ(s(Trim(text)), tc.trim) << '"' << tc.text << '"';
        EXPECT_EQ(s(LTrim(text)), tc.ltrim) << '"' << tc.text << '"';
        EXPECT_EQ(s(RTrim(text)), tc.rtrim) << '"' << tc.text << '"';
    }
    // A no-break blank is not a blank to the old language.
    EXPECT_EQ(s(Trim(QString::fromUtf8("\u00A0x\u00A0"))), "\u00A0x\u00A0");
}

TEST(VbText, UCaseUpperCasesLetters)
{
    EXPECT_EQ(s(UCase(QStringLiteral("c:\\Windows\\System"))), "C:\\WINDOWS\\SYSTEM");
    EXPECT_EQ(s(UCase(QStringLiteral("Plim Zo! Morlek v3.0.lnk"))), "PLIM ZO! MORLEK V3.0.LNK");
    EXPECT_EQ(s(UCase(QString::fromUtf8("Zoë Ångström"))), "ZOË ÅNGSTRÖM");
    // A null QString gives an empty result.
    EXPECT_EQ(s(UCase(QString())), "");
    // One letter for one letter: no expansions, and letters beyond the basic plane kept whole.
    EXPECT_EQ(s(UCase(QString::fromUtf8("straße ﬁx"))), "STRAßE ﬁX");
    // This letter lies outside the basic plane, so QString holds it as a surrogate pair, and it
    // must be upper-cased as one code point.
    EXPECT_EQ(s(UCase(QString::fromUtf8("𐐨a"))), "𐐀A");
}

TEST(VbText, FormatMmmDdIsEnglishMonthAndTwoDigitDay)
{
    struct Case {
        QDate date;
        const char* text;
    };
    const Case cases[] = {
        {QDate(2023, 12, 5), "Dec 05"},  {QDate(2024, 1, 1), "Jan 01"},  {QDate(2024, 2, 29), "Feb 29"},
        {QDate(1999, 5, 31), "May 31"},  {QDate(2000, 6, 10), "Jun 10"}, {QDate(2000, 9, 9), "Sep 09"},
    };
    for (const Case& tc : cases) {
        // Each date is formatted at midnight and at 23:59:59, so the time of day never shifts the
        // day shown.
        EXPECT_EQ(s(FormatMmmDd(QDateTime(tc.date, QTime(0, 0)))), tc.text);
        EXPECT_EQ(s(FormatMmmDd(QDateTime(tc.date, QTime(23, 59, 59)))), tc.text);
    }
    // An invalid QDateTime formats as an empty string.
    EXPECT_EQ(s(FormatMmmDd(QDateTime())), "");
}

}  // namespace
