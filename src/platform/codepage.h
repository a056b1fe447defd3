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
