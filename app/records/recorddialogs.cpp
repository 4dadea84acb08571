/*
 * Keeps the records page's two dialog functions in function-local statics, made on first use. The
 * setters replace them. saveFileName and openFileNames call the set function, or the matching
 * QFileDialog function with the same arguments while it is empty.
 */
#include "app/records/recorddialogs_p.h"

#include <QFileDialog>

namespace RecordDialogs {

namespace {

SaveDialog& saveDialog()
{
    static SaveDialog dialog;
    return dialog;
}

OpenFilesDialog& openFilesDialog()
{
    static OpenFilesDialog dialog;
    return dialog;
}

} // namespace

void setSaveDialog(SaveDialog dialog)
{
    saveDialog() = std::move(dialog);
}

void setOpenFilesDialog(OpenFilesDialog dialog)
{
    openFilesDialog() = std::move(dialog);
}

QString saveFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                     QString* selectedFilter)
{
    // Tested anew on each call, so setting an empty function brings back the real dialog.
    if (saveDialog())
        return saveDialog()(parent, caption, start, filter, selectedFilter);
    return QFileDialog::getSaveFileName(parent, caption, start, filter, selectedFilter);
}

QStringList openFileNames(QWidget* parent, const QString& caption, const QString& start, const QString& filter)
{
    if (openFilesDialog())
        return openFilesDialog()(parent, caption, start, filter);
    return QFileDialog::getOpenFileNames(parent, caption, start, filter);
}

} // namespace RecordDialogs
