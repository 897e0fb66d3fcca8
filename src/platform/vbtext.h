#pragma once
// The old language's conversions the game relies on.
#include <QDateTime>
#include <QString>
#include <cstdint>

// The leading number of a text, as Val reads it: leading blanks, tabs and line
// feeds are skipped, and so are those inside the number; an optional sign, digits,
// a decimal fraction, an exponent (E or D); "&H" and "&O" prefixes give hex and
// octal. 0 when the text holds no number.
double Val(const QString& text);

// Round to the nearest integer, an exact half to the even neighbour.
double RoundHalfEven(double value);

// CInt and CLng: round half to even into 16 or 32 bits. Overflow (or NaN) sets
// Err to 6 "Overflow", leaves out unchanged and returns false.
bool CInt(double value, int16_t& out);
bool CLng(double value, int32_t& out);

// Trim, LTrim, RTrim: blanks (spaces) only, as the old language does.
QString Trim(const QString& text);
QString LTrim(const QString& text);
QString RTrim(const QString& text);
// UCase: each letter to its capital, one for one (the length never changes).
QString UCase(const QString& text);

// Format(date, "mmm dd"): English month abbreviation, blank, two-digit day.
QString FormatMmmDd(const QDateTime& date);
