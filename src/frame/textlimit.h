#pragma once
// Text boxes that stop at their column's width while the user types, instead of taking more
// than the save will accept.
#include <QString>

class QWidget;

// Limits a text box (QLineEdit, an editable QComboBox, QPlainTextEdit) to the declared width of
// `table`.`column` in the shared database. A multi-line box drops what goes beyond the width as
// it is typed or pasted. Without an open database or a declared width, `fallback` applies (0:
// no limit). Returns the limit set.
int S_TextBox_Limit(QWidget *box, const QString &table, const QString &column, int fallback = 0);
