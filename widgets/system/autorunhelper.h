#pragma once

#include <QString>
#include <QVariant>

// Puts a program into the list of programs started with the system, takes it
// out, or tells whether it is there. Windows: the machine-wide "Run" registry
// key, written directly (which needs administrator rights) or by the
// companion program "TessaranovaAutorun.exe" in the application folder.
// Elsewhere: the user's XDG autostart entries (core/platform/platformautostart.h).
//
// The entry's name is the program's file name, so two programs of the same
// file name in different folders share one entry. Every query reads the
// system's list again.
class AutorunHelper
{
public:
    explicit AutorunHelper(QString programPath);

    // The entry exists and runs exactly this program.
    bool isInAutoRun() const;
    // An entry of this name exists, whatever it runs.
    bool isValid() const;
    QVariant settingsValue() const;
    bool isPathValid() const;

    // Writes or removes the entry; false at once, with nothing written, when
    // the program file does not exist. True when the list is as asked for
    // afterwards.
    bool setInAutorun(bool on);

    // The absolute path with native separators (as given when the file does
    // not exist), the command an entry holds (empty when the file does not
    // exist) and the entry's name.
    QString path() const;
    QString command() const;
    QString entryName() const;

    static bool isAppInAutorun(QString path);
    static bool setAppInAutorun(QString path, bool on);
    static bool isThisAppInAutorun();
    static bool setThisAppInAutorun(bool on);

    // Has the companion program make the change ("-f path -y" or "-n"; with
    // `b`, "-b path", a mode of the companion's own) and waits up to 30 s,
    // processing events, for the entry to reach the state asked for. True
    // when it did. A companion that cannot be started ends the wait at once.
    static bool setAppInAutorunUsingExe(QString path, bool on, bool b);
    static bool setThisAppInAutorunUsingExe(bool on);

    // The companion program's path: the application folder's
    // "TessaranovaAutorun" with the system's executable suffix.
    static QString companionPath();

private:
    QString m_path;
    QString m_command;
    QString m_entryName;
};
