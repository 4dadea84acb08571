#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The holder a lock file names, in QLockFile's format, read the same way by
// every reader of such a file (the data folder's lock, the temporary
// folders' locks): a line each, each ended, for the process number (a whole
// number above 0, written as QByteArray::number writes it), the program (its
// executable's file name), the host, the machine's identity and the boot's
// (Qt 5 writes only the first three). Only for saying who made the lock and
// whether it is of this program on this computer: whether its holder lives is
// the lock's native lock to tell, never the number.
struct LockHolder
{
    qint64 pid = 0;
    QString program;
    QString host;
    QByteArray machine;
    QByteArray boot;

    static LockHolder thisProcess();
    // The file's content naming `holder`, as QLockFile writes it.
    static QByteArray contentOf(const LockHolder& holder);
    // False where `content` names no holder in that format.
    static bool read(const QByteArray& content, LockHolder* holder);

    // QLockFile's test of a holder on this computer: the machine's identity
    // where both know one, else the host's name (none counts as this one).
    bool isOfThisComputer() const;
    // Whether it names this program (by its executable's file name).
    bool isOfThisProgram() const;
};
