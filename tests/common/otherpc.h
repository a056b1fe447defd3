#pragma once
// Another PC on the same database file: a process of the test program that opens the file, does
// one thing there as the program does it, and ends.
//   delete <file> <id>           deletes the patient as the patient editor deletes one
//   register <file> <id> <name>  registers a new patient row
//   exec <file> <sql>            runs one statement (a change that another PC's window saves)
#include "common/recordsfixture.h"
#include "patients/patientdelete.h"

#include <QProcess>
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
