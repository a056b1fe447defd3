/*
 * Caps the text a box takes at the width of its database column, or at a fallback. A QLineEdit
 * enforces the cap itself; for a QPlainTextEdit, plainTextCut runs after each change and removes
 * the excess. The cap is kept in a property of the box that plainTextCut reads afresh, so a later
 * call can change it without a second connection.
 */
#include "frame/textlimit.h"
#include "platform/textcut.h"

#include "frame/globals.h"
#include "frame/schema.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {
const char *kLimitProperty = "textLimit";

void plainTextCut(QPlainTextEdit *box)
{
    const int limit = box->property(kLimitProperty).toInt();
    const QString text = box->toPlainText();
    if (limit <= 0 || text.size() <= limit)
        return;
    // Take off what the last edit put beyond the limit, where the cursor is (typed or pasted).
    QTextCursor c = box->textCursor();
    const int over = int(text.size()) - limit;
    const int end = c.position();
    int start = qMax(0, end - over);
    // Whole characters only: a cut inside a surrogate pair takes its first half too.
    auto splits = [&text](int at) { return at > 0 && at < text.size() && text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate(); };
    // With limit 10, 12 characters and the cursor at 7, characters 5 and 6 go. With fewer
    // characters before the cursor than the excess, the end of the text is cut instead.
    if (end - start == over && !splits(end)) {
        if (splits(start))
            --start;
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
    } else {
        c.setPosition(int(F_Text_Cut(text, limit).size()));
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    }
    // This fires textChanged again; the nested run finds the text short enough and returns.
    c.removeSelectedText();
    box->setTextCursor(c);
}
} // namespace

int S_TextBox_Limit(QWidget *box, const QString &table, const QString &column, int fallback)
{
    int width = 0;
    if (G_Db.isOpen())
        width = F_ColumnSize_Get(G_Db, table, column);
    if (width <= 0)
        width = fallback;
    if (width <= 0 || !box)
        return 0;
    if (auto *combo = qobject_cast<QComboBox *>(box))
        box = combo->lineEdit();
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        line->setMaxLength(width);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(box)) {
        // Must be read before setProperty, or the handler would never be connected.
        const bool first = !plain->property(kLimitProperty).isValid();
        plain->setProperty(kLimitProperty, width);
        if (first)
            QObject::connect(plain, &QPlainTextEdit::textChanged, plain, [plain] { plainTextCut(plain); });
        plainTextCut(plain);
    }
    return width;
}
