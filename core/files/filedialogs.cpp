/*
 * Routes each dialog call through one installed Hook and falls back to QFileDialog when none is
 * set. The single-path calls keep only the hook's first answer, so an empty list reads as a
 * cancelled dialog.
 */
#include "core/files/filedialogs.h"

#include <QFileInfo>

namespace FileDialogs {

namespace {

Hook& hook()
{
    // A function-local static made on first use; setHook replaces it for every later call.
    static Hook installed;
    return installed;
}

QString first(const QStringList& paths)
{
    return paths.isEmpty() ? QString() : paths.first();
}

} // namespace

void setHook(Hook newHook)
{
    hook() = std::move(newHook);
}

QString existingFolder(const QStringList& candidates)
{
    for (const QString& candidate : candidates) {
        // Empty entries are skipped before the file system is asked; QFileInfo::isDir follows
        // links.
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir())
            return candidate;
    }
    return QString();
}

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter)
{
    if (hook())
        return first(hook()({Kind::OpenFile, parent, caption, start, filter, nullptr, {}}));
    return QFileDialog::getOpenFileName(parent, caption, start, filter);
}

QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& start, const QString& filter)
{
    if (hook())
        return hook()({Kind::OpenFiles, parent, caption, start, filter, nullptr, {}});
    return QFileDialog::getOpenFileNames(parent, caption, start, filter);
}

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                        QString* selectedFilter)
{
    if (hook())
        return first(hook()({Kind::SaveFile, parent, caption, start, filter, selectedFilter, {}}));
    return QFileDialog::getSaveFileName(parent, caption, start, filter, selectedFilter);
}

QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& start,
                             QFileDialog::Options options)
{
    if (hook())
        return first(hook()({Kind::ExistingDirectory, parent, caption, start, QString(), nullptr, options}));
    return QFileDialog::getExistingDirectory(parent, caption, start, options);
}

} // namespace FileDialogs
