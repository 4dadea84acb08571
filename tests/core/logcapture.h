#pragma once

// Collects, while it lives, the warnings (and graver messages) of the
// program's own logging categories ("vasomer." ...), from any thread,
// instead of printing them; other messages are passed on as usual. One at a
// time per process.

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>

class LogCapture
{
public:
    LogCapture()
    {
        QMutexLocker lock(&mutex());
        active() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        QMutexLocker lock(&mutex());
        active() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // "category: message", in the order they came.
    QStringList messages() const
    {
        QMutexLocker lock(&mutex());
        return m_messages;
    }

    QStringList containing(const QString& part) const
    {
        return messages().filter(part);
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        QtMessageHandler previous = nullptr;
        {
            QMutexLocker lock(&mutex());
            LogCapture* capture = active();
            if (capture && type != QtDebugMsg && type != QtInfoMsg && context.category
                && qstrncmp(context.category, "vasomer.", 8) == 0) {
                capture->m_messages << QString::fromLatin1(context.category) + QStringLiteral(": ") + text;
                return;
            }
            previous = capture ? capture->m_previous : nullptr;
        }
        if (previous)
            previous(type, context, text);
        else
            fprintf(stderr, "%s\n", qPrintable(text));
    }

    static QMutex& mutex()
    {
        static QMutex instance;
        return instance;
    }
    static LogCapture*& active()
    {
        static LogCapture* instance = nullptr;
        return instance;
    }

    QtMessageHandler m_previous = nullptr;
    QStringList m_messages;
};
