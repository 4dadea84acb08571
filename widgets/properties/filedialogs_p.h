#pragma once

#include <QFileDialog>
#include <QString>

#include <functional>

class QWidget;

// The dialogs the path editor opens, replaceable so that tests can answer them
// without a person. Empty functions mean the real QFileDialog functions.
namespace PropertyFileDialogs {

using FolderDialog = std::function<QString(QWidget* parent, const QString& caption, const QString& start,
                                           QFileDialog::Options options)>;
using FileDialog = std::function<QString(QWidget* parent, const QString& caption, const QString& start,
                                         const QString& filter)>;

void setFolderDialog(FolderDialog dialog);
void setFileDialog(FileDialog dialog);

QString existingDirectory(QWidget* parent, const QString& caption, const QString& start,
                          QFileDialog::Options options);
QString openFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter);

} // namespace PropertyFileDialogs
