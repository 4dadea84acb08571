#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>

// Moving aside, never deleting: what the program cannot use where it stands
// (a damaged record, an odd entry at the lock file's name) is moved to a
// name where nothing stands and kept there for a person to look at; nothing
// is removed or replaced. One rule names it wherever that happens, and where
// a record comes into a folder that holds its name: a name is taken
// whatever the case of its letters, as on Windows, whose file systems hold
// "R.edf" and "r.EDF" as one name (and a folder made here may be copied
// there); where it is taken, " (2)", " (3)" ... goes before its suffix.
// Stateless; callable from any thread.
namespace MoveAside {

// The form under which two names are one: compare and keep taken names in it.
QString folded(const QString& name);

// The names of every entry in `folder` (files, folders, links, hidden ones
// too), folded. Empty where the folder cannot be listed.
QSet<QString> namesIn(const QString& folder);

// `base` followed by `suffix` (empty, or from its dot: ".edf") where
// `taken` (folded) does not hold it, else the first free of
// "<base> (2)<suffix>", "<base> (3)<suffix>" ...
QString freeName(const QString& base, const QString& suffix, const QSet<QString>& taken);

// Whether `candidate` is a name freeName() may give for `base` with no
// suffix: `base` itself, or it followed by " (n)", n from 2, as freeName
// writes them (the case as given).
bool isFreeNameOf(const QString& candidate, const QString& base);

// Where the file named `name` goes when it is set aside into `folder`: its
// own name, or with " (n)" before its suffix ("R (2).edf"), where no entry of
// `folder` has it yet.
QString pathInto(const QString& folder, const QString& name);

// Where the entry at `path` goes when it is set aside beside itself, `what`
// saying what it is: "<path>.set-aside-<what>-<yyyyMMdd-HHmmss>" of `when`,
// followed by " (n)" where an entry of its folder has that name.
QString pathBeside(const QString& path, const QString& what,
                   const QDateTime& when = QDateTime::currentDateTime());

} // namespace MoveAside
