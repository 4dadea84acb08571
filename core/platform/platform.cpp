#include "core/platform/platform.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <utility>

namespace Platform {

namespace {

// Ten seconds: a slow desktop took three to find that it had no program for
// a file, and a generic desktop's opener that runs the program it opened
// rarely sees it closed that soon.
constexpr int DefaultOpenerAnswerMs = 10000;

int& openerAnswerMs()
{
    static int milliseconds = DefaultOpenerAnswerMs;
    return milliseconds;
}

} // namespace

int openerAnswerWait()
{
    return openerAnswerMs();
}

void setOpenerAnswerWait(int milliseconds)
{
    openerAnswerMs() = milliseconds > 0 ? milliseconds : DefaultOpenerAnswerMs;
}

void answerLater(QObject* context, DesktopAnswer answer, bool taken)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!answer || !application)
        return;
    // Queued also where the answer is known at once: a caller never meets
    // its answer inside its own call, and a message it shows then opens from
    // the event loop rather than from inside a signal.
    const bool hasContext = context != nullptr;
    QPointer<QObject> guard(context);
    QMetaObject::invokeMethod(
        hasContext ? context : application,
        [guard, hasContext, answer = std::move(answer), taken] {
            if (!hasContext || guard)
                answer(taken);
        },
        Qt::QueuedConnection);
}

QStringList parseTaskListCsv(const QByteArray& output)
{
    QStringList names;
    const QStringList lines = QString::fromUtf8(output).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        // Fields are quoted and separated by '",' so a comma inside a quoted
        // field (a window title, a user name) does not split it.
        const QStringList fields = line.split(QStringLiteral("\","), Qt::KeepEmptyParts);
        if (fields.size() < 2)
            continue;
        const QString name = fields.first().mid(1);
        if (name.contains(QLatin1Char('.')))
            names.append(name.trimmed());
    }
    return names;
}

} // namespace Platform
