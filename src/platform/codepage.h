#pragma once
#include <QByteArray>
#include <QString>

// The Windows code page that goes with a language, for the files the system writes and reads.
QByteArray F_CodePageName(const QString &language);
// Encode/decode in the code page of G_Language.
QByteArray F_SysEncode(const QString &text);
QString F_SysDecode(const QByteArray &bytes);
QByteArray F_Encode(const QString &text, const QString &language);
QString F_Decode(const QByteArray &bytes, const QString &language);

// Whether `text` goes into the code page of `language` unchanged (no letter replaced).
bool F_Encodable(const QString &text, const QString &language);
bool F_SysEncodable(const QString &text);

// The text of a file and how its bytes were read.
struct T_FileText {
    QString text;
    bool bom = false;      // it began with a UTF-8 byte-order mark: read as UTF-8
    bool utf8 = false;     // read as UTF-8 without a mark: its bytes are valid UTF-8 and not
                           // valid in the code page
    bool invalid = false;  // bytes not valid in the encoding used, read as replacement characters
};
// Reads a file's bytes: a UTF-8 byte-order mark is dropped and the rest read as UTF-8; other
// bytes in the code page of G_Language, or as UTF-8 when they are not valid there and valid as
// UTF-8.
T_FileText F_FileText_Decode(const QByteArray &bytes);
