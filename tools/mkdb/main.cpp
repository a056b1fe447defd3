// Builds the base database of the shipped program folder: kelvane_mkdb <path of Pradix.mdb>.
// It replaces the file at the path (once the new one is complete), so it is never pointed at a
// program folder in use: the layout step copies the result only where no database is.
#include "frame/basedb.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: kelvane_mkdb <database file>\n");
        return 2;
    }
    const QString target = args.at(1);
    const QString temp = target + QStringLiteral(".new");
    QFile::remove(temp);
    QString error;
    if (!F_BaseDb_Create(temp, &error)) {
        std::fprintf(stderr, "kelvane_mkdb: %s\n", qPrintable(error));
        return 1;
    }
    QFile::remove(target);
    if (!QFile::rename(temp, target)) {
        std::fprintf(stderr, "kelvane_mkdb: cannot write %s\n", qPrintable(target));
        QFile::remove(temp);
        return 1;
    }
    return 0;
}
