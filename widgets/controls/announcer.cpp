#include "widgets/controls/announcer.h"

#include "widgets/helpers/accessiblefactory.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTimer>

namespace {

// Long enough for the focus changes that come with a stop or a save (a
// button hidden, the next one taking the focus) to be over, short enough
// to be heard as part of what happened.
constexpr int GatherMs = 300;

class AnnouncerAccessible : public QAccessibleWidget
{
public:
    explicit AnnouncerAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Notification)
    {
    }

    QString text(QAccessible::Text which) const override
    {
        if (which == QAccessible::Name)
            return static_cast<Announcer*>(widget())->message();
        return QAccessibleWidget::text(which);
    }
};

QAccessibleInterface* announcerAccessible(QWidget* widget)
{
    return new AnnouncerAccessible(widget);
}

} // namespace

Announcer::Announcer(QWidget* window)
    : QWidget(window)
    , m_timer(new QTimer(this))
{
    AccessibleFactory::install<Announcer>(announcerAccessible);
    setObjectName(QStringLiteral("announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    hide();
    m_timer->setSingleShot(true);
    m_timer->setInterval(GatherMs);
    connect(m_timer, &QTimer::timeout, this, &Announcer::tell);
}

void Announcer::announce(QWidget* from, const QString& message)
{
    if (from && !message.isEmpty())
        of(from)->add(message);
}

Announcer* Announcer::of(QWidget* from)
{
    QWidget* window = from->window();
    auto* announcer = window->findChild<Announcer*>(QString(), Qt::FindDirectChildrenOnly);
    return announcer ? announcer : new Announcer(window);
}

QString Announcer::message() const
{
    return m_message;
}

void Announcer::add(const QString& message)
{
    m_pending << message;
    if (!m_timer->isActive())
        m_timer->start();
}

void Announcer::tell()
{
    if (m_pending.isEmpty())
        return;
    m_message = m_pending.join(QLatin1Char(' '));
    m_pending.clear();
    // Shown anew, it is shown once for this message: a screen reader speaks
    // it then, and reads its name, the message, as it is now.
    hide();
    show();
    emit told(m_message);
}
