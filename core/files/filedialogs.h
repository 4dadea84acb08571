#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The application's file dialogs, every one through a single replaceable
// hook so that tests can answer them without a person. Without a hook the
// real QFileDialog functions open.
namespace FileDialogs {

enum class Kind { OpenFile, OpenFiles, SaveFile, ExistingDirectory };

// What the caller asked for. selectedFilter is null unless the caller wants
// the chosen filter back; on entry it points at the preselected one.
struct Request
{
    Kind kind = Kind::OpenFile;
    QWidget* parent = nullptr;
    QString caption;
    QString start;
    QString filter;
    QString* selectedFilter = nullptr;
    QFileDialog::Options options;
};

// Returns the chosen paths, empty when cancelled; the single-path dialogs
// take the first one.
using Hook = std::function<QStringList(const Request& request)>;

// An empty hook restores the real dialogs.
void setHook(Hook hook);

// The first of `candidates` that is a folder now (a link to one counts), as
// given; empty when none is. A dialog started at a path that is no folder
// proposes its last part as the name of a file to open: a "Downloads" that
// does not exist, with Open disabled.
QString existingFolder(const QStringList& candidates);

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter);
QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& start, const QString& filter);
QString getSaveFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                        QString* selectedFilter = nullptr);
QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& start,
                             QFileDialog::Options options = QFileDialog::ShowDirsOnly);

} // namespace FileDialogs
