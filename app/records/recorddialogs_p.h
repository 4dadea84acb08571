#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The file dialogs of the records page, replaceable so that tests can answer
// them without a person. Empty functions mean the real QFileDialog functions.
namespace RecordDialogs {

// Returns the chosen file name (empty when cancelled) and writes the chosen
// filter to *selectedFilter, which holds the preselected one on entry.
using SaveDialog = std::function<QString(QWidget* parent, const QString& caption, const QString& start,
                                         const QString& filter, QString* selectedFilter)>;
using OpenFilesDialog =
    std::function<QStringList(QWidget* parent, const QString& caption, const QString& start, const QString& filter)>;

void setSaveDialog(SaveDialog dialog);
void setOpenFilesDialog(OpenFilesDialog dialog);

QString saveFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                     QString* selectedFilter);
QStringList openFileNames(QWidget* parent, const QString& caption, const QString& start, const QString& filter);

} // namespace RecordDialogs
