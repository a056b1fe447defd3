// Turns the UI text data files into C++: one QString global per column, initialised with its
// built-in text, and a table that the generic loader walks.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>
#include <cstdio>

static QString unescape(const QString &s, bool *ok)
{
    QString out;
    *ok = true;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c != '\\') { out += c; continue; }
        if (++i >= s.size()) { *ok = false; break; }
        switch (s[i].unicode()) {
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case '\\': out += '\\'; break;
        default: *ok = false; out += s[i];
        }
    }
    return out;
}

static QString cxxLiteral(const QString &s)
{
    QString out = "u\"";
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '?': out += "\\?"; break; // no trigraphs
        default:
            if (c.unicode() < 0x20)
                out += QString("\\x%1\"u\"").arg(c.unicode(), 2, 16, QChar('0'));
            else
                out += c;
        }
    }
    return out + "\"";
}

static int fail(const QString &msg)
{
    fprintf(stderr, "uitextgen: %s\n", qPrintable(msg));
    return 1;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return fail("usage: uitextgen <resources/uitexts> <output dir>");
    const QString src = QString::fromLocal8Bit(argv[1]);
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(outDir);

    QFile order(src + "/tables.txt");
    if (!order.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail("cannot read tables.txt");
    QStringList tables;
    for (const QString &line : QString::fromUtf8(order.readAll()).split('\n')) {
        const QString t = line.trimmed();
        if (!t.isEmpty() && !t.startsWith('#'))
            tables << t;
    }

    const QRegularExpression ident("^[A-Za-z_][A-Za-z0-9_]*$");
    // A computed text has a global without a column; its name may be a bare number (L_C_COMMON_1).
    const QRegularExpression colName("^[A-Za-z0-9_]+$");
    const QRegularExpression ruleSyntax("^(prefix-blank|frame-blank|english-week-titles|weekday-(full|short):[1-7])$");
    QString h, c;
    QTextStream hs(&h), cs(&c);
    hs << "// Generated from resources/uitexts. Do not edit.\n#pragma once\n#include <QString>\n\n"
          "// rule: empty for a plain column; otherwise how the loader treats the column (see\n"
          "// frame/language.cpp): prefix-blank, frame-blank, english-week-titles, weekday-full:N,\n"
          "// weekday-short:N (computed, no column in the text database).\n"
          "struct UiTextColumn { const char *name; QString *global; const char16_t *builtin; const char *rule; };\n"
          "struct UiTextTable { const char *name; const UiTextColumn *columns; int count; };\n"
          "extern const UiTextTable g_uiTextTables[];\nextern const int g_uiTextTableCount;\n\n";
    cs << "// Generated from resources/uitexts. Do not edit.\n#include \"uitexts/uitexts_gen.h\"\n\n";
    QStringList tableEntries;
    for (const QString &table : tables) {
        if (!ident.match(table).hasMatch())
            return fail("bad table name " + table);
        QFile f(src + "/" + table + ".tsv");
        if (!f.open(QIODevice::ReadOnly))
            return fail("missing " + table + ".tsv");
        QString text = QString::fromUtf8(f.readAll());
        text.remove('\r');
        QStringList entries;
        QSet<QString> seen;
        int lineNo = 0;
        for (const QString &line : text.split('\n')) {
            ++lineNo;
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const int tab = line.indexOf('\t');
            if (tab < 0)
                return fail(QString("%1.tsv:%2: no tab").arg(table).arg(lineNo));
            const QString col = line.left(tab);
            // An optional third field names the column's rule.
            QString rest = line.mid(tab + 1), rule;
            const int tab2 = rest.indexOf('\t');
            if (tab2 >= 0) {
                rule = rest.mid(tab2 + 1);
                rest = rest.left(tab2);
                if (!ruleSyntax.match(rule).hasMatch())
                    return fail(QString("%1.tsv:%2: unknown rule %3").arg(table).arg(lineNo).arg(rule));
            }
            bool ok = true;
            const QString value = unescape(rest, &ok);
            if (!ok)
                return fail(QString("%1.tsv:%2: bad escape").arg(table).arg(lineNo));
            if (!colName.match(col).hasMatch())
                return fail(QString("%1.tsv:%2: bad column name %3").arg(table).arg(lineNo).arg(col));
            if (seen.contains(col))
                return fail(QString("%1.tsv:%2: duplicate column %3").arg(table).arg(lineNo).arg(col));
            seen.insert(col);
            const QString global = "L_" + table + "_" + col;
            const QString lit = cxxLiteral(value);
            hs << "extern QString " << global << ";\n";
            cs << "QString " << global << " = QString::fromUtf16(" << lit << ");\n";
            entries << QString("    {\"%1\", &%2, %3, \"%4\"},\n").arg(col, global, lit, rule);
        }
        cs << "static const UiTextColumn cols_" << table << "[] = {\n" << entries.join("") << "};\n\n";
        tableEntries << QString("    {\"%1\", cols_%1, %2},\n").arg(table).arg(entries.size());
    }
    cs << "const UiTextTable g_uiTextTables[] = {\n" << tableEntries.join("") << "};\n";
    cs << "const int g_uiTextTableCount = " << tables.size() << ";\n";

    auto writeIfChanged = [](const QString &path, const QString &content) {
        QFile old(path);
        if (old.open(QIODevice::ReadOnly) && old.readAll() == content.toUtf8())
            return true;
        old.close();
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        out.write(content.toUtf8());
        return out.commit();
    };
    if (!writeIfChanged(outDir + "/uitexts_gen.h", h) || !writeIfChanged(outDir + "/uitexts_gen.cpp", c))
        return fail("cannot write output");
    return 0;
}
