#pragma once
// Glucose units, the one number formatter, and the small text helpers that every window uses.
#include <QList>
#include <QString>
#include <QVariant>
#include "platform/errors.h" // RunTimeError

class QCheckBox;
class QRadioButton;

// A value that should be a number and is not (run-time error 13, type mismatch). The formatter
// and the unit procedures raise it to their caller, whose handler reports it.
struct TypeMismatch : RunTimeError {
    TypeMismatch() : RunTimeError(13, QStringLiteral("Type mismatch")) {}
};

// Number <-> text as the run time converts them: at most 15 significant digits, no thousands
// separators, no trailing zeros, the locale's decimal separator G_DecimalSep.
QString F_NumText_Get(double value);
// Reads a text as a number. A number text is: blanks or line breaks around it, an optional sign,
// digits with at most one decimal separator (the locale's, G_DecimalSep, or the point, which
// stored and exported texts carry) and at least one digit, an optional exponent ("e" or "E",
// optional sign, digits), a finite value; nothing else (no words such as "inf" or "nan", no
// hexadecimal forms, no thousands separators). The formatters below take every such text.
bool F_IsNumeric(const QString &text);
double F_Num_Get(const QString &text, bool *ok = nullptr);
// The same test and value with a given decimal separator, for texts read before the locale
// formats are set.
double F_NumText_Parse(const QString &text, const QString &decimalSep, bool *ok);
// The text of a value (a text unchanged, a number by F_NumText_Get, Null as the empty text).
QString F_ValueText_Get(const QVariant &value);

// Rounds half away from zero on the decimal text of the value, writes exactly `decimals`
// decimals with the locale separator and pads the integer part with blanks to three places.
// An exponent is first written out in plain digits. The empty text gives the empty text; a value
// that is not a number text (F_IsNumeric) throws TypeMismatch.
QString F_Round_Format(const QVariant &value, int decimals);

// Stored tenths shown with one or two decimals (padded); empty for an empty or blank value.
QString F_GluDisp1_Get(const QVariant &value);
QString F_GluDisp2_Get(const QVariant &value);
// Display value to stored tenths, not rounded; empty for an empty value.
QString F_GluStore_Get(const QVariant &value);
// A value for labels in the clinic's unit: unchanged in mg/dL, tenths shown with one decimal
// and no blanks in mmol/L.
QString F_GluUnit_Disp(const QVariant &value);

// The text with every single quote doubled, for an SQL text literal.
QString F_SqlQuote(const QString &text);
// Length in bytes in the system code page (a double-byte character counts 2); 0 for Null.
int F_ByteLen_Get(const QVariant &value);
// Every line feed not already preceded by a carriage return becomes CR LF.
QString F_CrLf_Normalize(const QString &text);
// How often `searched` occurs in `text`, overlapping occurrences counted.
int F_StrCount_Get(const QString &text, const QString &searched);
// Index of the first checked option button; -1 when none is.
int F_OptionIndex_Get(const QList<QRadioButton *> &options);
// "1" for each ticked box from index first to last, "0" otherwise.
QString F_CheckFlags_Get(const QList<QCheckBox *> &boxes, int first, int last);
