#pragma once

// What several of the application's tests do alike.

#include "core/filedialogs.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The records page's tests answer its save and import dialogs in these two
// shapes; both go through the one file-dialog hook, each for its own kind of
// dialog; while either is set, a dialog of the other kind is cancelled.
namespace RecordDialogs {

using SaveDialog = std::function<QString(QWidget* parent, const QString& caption, const QString& start,
                                         const QString& filter, QString* selectedFilter)>;
using OpenFilesDialog =
    std::function<QStringList(QWidget* parent, const QString& caption, const QString& start, const QString& filter)>;

struct Answers
{
    SaveDialog save;
    OpenFilesDialog openFiles;

    static Answers& instance()
    {
        static Answers answers;
        return answers;
    }

    void install()
    {
        if (!save && !openFiles) {
            FileDialogs::setHook({});
            return;
        }
        FileDialogs::setHook([](const FileDialogs::Request& r) -> QStringList {
            const Answers& answers = instance();
            if (r.kind == FileDialogs::Kind::SaveFile && answers.save)
                return {answers.save(r.parent, r.caption, r.start, r.filter, r.selectedFilter)};
            if (r.kind == FileDialogs::Kind::OpenFiles && answers.openFiles)
                return answers.openFiles(r.parent, r.caption, r.start, r.filter);
            return {};
        });
    }
};

inline void setSaveDialog(SaveDialog dialog)
{
    Answers::instance().save = std::move(dialog);
    Answers::instance().install();
}

inline void setOpenFilesDialog(OpenFilesDialog dialog)
{
    Answers::instance().openFiles = std::move(dialog);
    Answers::instance().install();
}

} // namespace RecordDialogs
