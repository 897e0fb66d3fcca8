#include "platform/vbtext.h"

#include <cmath>
#include <limits>

#include "platform/vberror.h"

namespace {

bool skippable(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r');
}

// Reads &H / &O digits; the result is signed 16-bit when it fits in 16 bits,
// signed 32-bit when it fits in 32, as the old language does.
double radixValue(const QString& digits, int radix)
{
    uint64_t v = 0;
    for (QChar c : digits) {
        const int d = c.isDigit() ? c.digitValue() : (c.toUpper().unicode() - 'A' + 10);
        v = v * uint64_t(radix) + uint64_t(d);
        if (v > 0xFFFFFFFFull)
            return 0;  // too large for the old language; it reports 0 here too
    }
    if (v <= 0xFFFF)
        return double(int16_t(uint16_t(v)));
    return double(int32_t(uint32_t(v)));
}

bool isSign(QChar c) { return c == QLatin1Char('+') || c == QLatin1Char('-'); }

// Blanks and tabs anywhere within the number are ignored, so they are dropped first.
QString withoutBlanks(const QString& text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (!skippable(c))
            s.append(c);
    return s;
}

// The &H (hexadecimal) or &O (octal) number that s, "&" and at least one more
// character, starts with; 0 for another letter after the "&" or no digits.
double radixLiteral(const QString& s)
{
    const QChar kind = s[1].toUpper();
    const int radix = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
    if (radix == 0)
        return 0;
    QString digits;
    for (int i = 2; i < s.size(); ++i) {
        const QChar c = s[i].toUpper();
        const bool ok = radix == 16 ? (c.isDigit() || (c >= QLatin1Char('A') && c <= QLatin1Char('F')))
                                    : (c >= QLatin1Char('0') && c <= QLatin1Char('7'));
        if (!ok)
            break;
        digits.append(c);
    }
    return digits.isEmpty() ? 0 : radixValue(digits, radix);
}

// Moves the ASCII digits of s from i on into out; true when there was one.
bool takeDigits(const QString& s, int& i, QString& out)
{
    const int start = i;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128)
        out.append(s[i++]);
    return i > start;
}

// The exponent at i ("E" or "D", a sign, digits) as "e" and its sign and
// digits; empty where there is none or it has no digits.
QString exponentAt(const QString& s, int i)
{
    if (i >= s.size() || (s[i].toUpper() != QLatin1Char('E') && s[i].toUpper() != QLatin1Char('D')))
        return {};
    QString exp = QStringLiteral("e");
    int j = i + 1;
    if (j < s.size() && isSign(s[j]))
        exp.append(s[j++]);
    return takeDigits(s, j, exp) ? exp : QString();
}

// The decimal number that s starts with: a sign, digits, a fraction and an
// exponent; 0 when there are no digits before or after the point.
double decimalLiteral(const QString& s)
{
    QString num;
    int i = 0;
    if (i < s.size() && isSign(s[i]))
        num.append(s[i++]);
    bool digits = takeDigits(s, i, num);
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        num.append(s[i++]);
        if (takeDigits(s, i, num))
            digits = true;
    }
    if (!digits)
        return 0;
    num.append(exponentAt(s, i));
    bool ok = false;
    const double v = num.toDouble(&ok);
    return ok ? v : 0;
}

}  // namespace

double Val(const QString& text)
{
    const QString s = withoutBlanks(text);
    if (s.startsWith(QLatin1Char('&')) && s.size() >= 2)
        return radixLiteral(s);
    return decimalLiteral(s);
}

double RoundHalfEven(double value) { return std::nearbyint(value); }

namespace {
template <typename T>
bool roundInto(double value, T& out)
{
    const double r = RoundHalfEven(value);
    if (std::isnan(r) || r < double(std::numeric_limits<T>::min()) ||
        r > double(std::numeric_limits<T>::max()))
        return Err.Raise(vberr::Overflow, QStringLiteral("Overflow"));
    out = T(r);
    return true;
}
}  // namespace

bool CInt(double value, int16_t& out) { return roundInto(value, out); }
bool CLng(double value, int32_t& out) { return roundInto(value, out); }

QString LTrim(const QString& text)
{
    int i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    return text.mid(i);
}

QString RTrim(const QString& text)
{
    int n = int(text.size());
    while (n > 0 && text[n - 1] == QLatin1Char(' '))
        --n;
    return text.left(n);
}

QString Trim(const QString& text) { return LTrim(RTrim(text)); }

QString UCase(const QString& text)
{
    // Letter by letter, so the text keeps its length: "ß" stays "ß" rather than
    // becoming "SS", as on the system the game was written for.
    QList<uint> letters = text.toUcs4();
    for (uint& c : letters)
        c = QChar::toUpper(c);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(letters.constData()), letters.size());
}

QString FormatMmmDd(const QDateTime& date)
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate d = date.date();
    if (!d.isValid())
        return QString();
    return QStringLiteral("%1 %2")
        .arg(QLatin1String(months[d.month() - 1]))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}
