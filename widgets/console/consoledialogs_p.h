#pragma once

#include <QString>

#include <functional>

class QWidget;

// The save-file dialog of the console view, replaceable so that tests can
// answer it without a person. An empty function means QFileDialog's own.
namespace ConsoleDialogs {

using SaveFileDialog = std::function<QString(QWidget* parent, const QString& caption, const QString& start,
                                             const QString& filter)>;

void setSaveFileDialog(SaveFileDialog dialog);
QString saveFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter);

} // namespace ConsoleDialogs
