#pragma once
// Texts composed of an interface text and a value, spaced as the interface language writes them.
#include <QString>

// A caption and the value it names, as headers and questions write them: "Patient ID: 200001".
// A caption that ends in a plain colon gets a blank before the value; the full-width colon of the
// Japanese captions ("患者ＩＤ：200001") holds its own room.
QString F_CaptionValue_Join(const QString &caption, const QString &value);
// A patient's name with the ID after it in brackets: "Hans Schmidt (200001)"; Japanese keeps its
// "山田 太郎( 200001 )".
QString F_NameId_Join(const QString &name, const QString &id);
// The separator of two captioned values on one line: ", " (Japanese keeps " , ").
QString F_ListSep_Get();
