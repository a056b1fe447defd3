#pragma once
// Another PC on the same database file: a process of the test program that opens the file, does
// one thing there as the program does it, and ends.
//   delete <file> <id>           deletes the patient as the patient editor deletes one
//   register <file> <id> <name>  registers a new patient row
//   exec <file> <sql>            runs one statement (a change that another PC's window saves)
// and one that holds the file's lock while a test acts (Lock).
#include "common/recordsfixture.h"
#include "patients/patientdelete.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTextStream>
#include <memory>

namespace otherpc {

inline int main(T_Application &, const QStringList &args)
{
    MsgBoxScript::begin();
    if (!F_Db_Open(args.value(1), G_DbConnName, &G_Db))
        return 2;
    bool ok = false;
    if (args.value(0) == QLatin1String("delete"))
        ok = F_Patient_Delete(args.value(2));
    else if (args.value(0) == QLatin1String("register"))
        ok = RecordsDb::patient(args.value(2), args.value(3));
    else if (args.value(0) == QLatin1String("exec"))
        ok = RecordsDb::exec(args.value(2));
    S_SharedDb_Close();
    return ok && MsgBoxScript::shown().isEmpty() ? 0 : 1;
}

// Another PC in the middle of a save: takes the lock `args[1]` names of the file `args[0]`
// (IMMEDIATE, the write lock, by default; EXCLUSIVE, as while it writes its changes into the file,
// which keeps reads waiting too), says "holding", and keeps it until a line (or the end) comes on
// its input; then rolls back.
inline int holdLock(T_Application &, const QStringList &args)
{
    QSqlDatabase db;
    if (!F_Db_Open(args.value(0), QStringLiteral("otherPC"), &db))
        return 2;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("BEGIN ") + args.value(1, QStringLiteral("IMMEDIATE"))))
            return 3;
        QTextStream out(stdout);
        out << "holding\n";
        out.flush();
        QTextStream(stdin).readLine();
        q.exec(QStringLiteral("ROLLBACK"));
    }
    db = QSqlDatabase();
    S_Db_Close(QStringLiteral("otherPC"));
    return 0;
}

// The lock of another PC (holdLock) on `path` while this object lives.
struct Lock {
    std::unique_ptr<QProcess> process;
    bool holding = false;
    explicit Lock(const QString &path, const QString &mode = QStringLiteral("IMMEDIATE"))
        : process(testkit::helperStart(QStringLiteral("holdLock"), {path, mode}))
    {
        holding = testkit::lineOf(*process) == QLatin1String("holding");
    }
    // Lets the other PC roll back and end; true when it ended well.
    bool release()
    {
        if (!process)
            return true;
        process->write("go\n");
        process->closeWriteChannel();
        const bool ended = process->waitForFinished(60000) && process->exitCode() == 0;
        process.reset();
        return ended;
    }
    ~Lock() { release(); }
};

// Runs one step on the other PC against the file of G_Db; true when it ended having done it.
inline bool run(const QString &command, const QString &id, const QString &name = QString())
{
    QStringList args{command, G_Db.databaseName(), id};
    if (!name.isEmpty())
        args << name;
    std::unique_ptr<QProcess> p(testkit::helperStart(QStringLiteral("otherPc"), args));
    return p->waitForFinished(120000) && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
}

} // namespace otherpc

KELVANE_TEST_HELPER(otherPc, otherpc::main);
KELVANE_TEST_HELPER(holdLock, otherpc::holdLock);
