#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

// The change log's text processing without the file and the cache of the
// first text read, so that any text can be put through it (tests, fuzzing).
namespace AppHelper::ChangeLog {

// One text per version, with the sections tagged by `keep` resolved and every
// other section dropped.
QList<QString> blocks(const QString& raw, const QStringList& keep);
QString html(const QList<QString>& blocks);
QJsonArray json(const QList<QString>& blocks);

} // namespace AppHelper::ChangeLog
