#include "core/platform/platformkeyboard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>

namespace Platform {

namespace {

// Sees the key events of every window of the application. A key event is
// delivered to its window first and then passed on, widget by widget, through
// the same filter; only the window's delivery is counted, so that one key
// is reported once.
class KeyboardFilter : public QObject
{
public:
    explicit KeyboardFilter(KeyboardHandler handler)
        : m_handler(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched->isWindowType()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // A held key repeats its press as the Windows hook does, but the
            // releases that the X server puts between the repeats are left out.
            if (!(type == QEvent::KeyRelease && key->isAutoRepeat()) && m_handler)
                m_handler(type == QEvent::KeyPress, virtualKeyOfQtKey(key->key(), key->nativeVirtualKey()));
        }
        return false;
    }

private:
    KeyboardHandler m_handler;
};

QPointer<KeyboardFilter> s_filter;

} // namespace

bool installKeyboardHook(KeyboardHandler handler)
{
    if (s_filter)
        return true;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return false;
    // A child of the application object: it goes when the application does.
    s_filter = new KeyboardFilter(std::move(handler));
    s_filter->setParent(application);
    application->installEventFilter(s_filter);
    return true;
}

void removeKeyboardHook()
{
    if (!s_filter)
        return;
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(s_filter);
    delete s_filter.data();
}

bool keyboardHookInstalled()
{
    return !s_filter.isNull();
}

} // namespace Platform
