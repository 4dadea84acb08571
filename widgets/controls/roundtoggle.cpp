/*
 * Implements the switch widget and its accessible interface. setIsChecked() is the only place the
 * state changes. It starts a QVariantAnimation whose values land in m_knob and trigger a repaint,
 * emits isCheckedChanged and raises an accessibility state change. A mouse release, a space bar
 * release and the accessible toggle or press action all go through toggleByUser(), which also
 * emits clicked. paintEvent draws the track and knob in the colour of the current state, then the
 * focus ring.
 */
#include "widgets/controls/roundtoggle.h"

#include "widgets/helpers/accessiblefactory.h"
#include "widgets/theme/stylehelper.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace {
// Duration of one knob slide, in milliseconds.
constexpr int kSlideMs = 120;
}

// A check box to assistive technology: checkable, checked while on, named by
// its accessible name or else its tooltip, and flipped by its toggle (or
// press) action as a click flips it.
class RoundToggleAccessible : public QAccessibleWidget
{
public:
    explicit RoundToggleAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::CheckBox)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = toggle()->isChecked();
        return state;
    }

    QString text(QAccessible::Text which) const override
    {
        QString text = QAccessibleWidget::text(which);
        if (which == QAccessible::Name && text.isEmpty())
            text = toggle()->toolTip();
        return text;
    }

    QStringList actionNames() const override
    {
        // The toggle action is listed ahead of the actions of the base class.
        return QStringList{toggleAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        // Press is accepted as well as toggle; any other action goes to the base class.
        if (action != toggleAction() && action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // A disabled switch ignores the action.
        if (toggle()->isEnabled())
            toggle()->toggleByUser();
    }

private:
    RoundToggle* toggle() const { return static_cast<RoundToggle*>(widget()); }
};

namespace {
QAccessibleInterface* roundToggleAccessible(QWidget* widget)
{
    return new RoundToggleAccessible(widget);
}
} // namespace

RoundToggle::RoundToggle(QWidget* parent, bool themed)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    AccessibleFactory::install<RoundToggle>(roundToggleAccessible);
    // The minimum size equals the size hint.
    setMinimumSize(48, 24);
    setFocusPolicy(Qt::StrongFocus);
    m_animation->setDuration(kSlideMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Animation values run between 0 and 1; each one moves the knob and schedules a repaint.
        m_knob = value.toReal();
        update();
    });
    if (themed) {
        StyleHelper::Link(this, [this]() {
            // The fallback colours are the same as the member defaults, for when the theme lacks a
            // variable.
            const QColor untoggled = StyleHelper::ThemeColor(QStringLiteral("--z-btn-bg"), QColor(0x777777));
            const QColor toggled = StyleHelper::ThemeColor(QStringLiteral("--z-accent"), QColor(0x00CCFF));
            setToggledColor(toggled);
            setUntoggledColor(untoggled);
            update();
        }, true);
    }
}

RoundToggle::~RoundToggle() = default;

bool RoundToggle::getIsChecked() const
{
    return m_checked;
}

void RoundToggle::setIsChecked(bool value)
{
    // Setting the same value does nothing: no animation, signal or accessibility event.
    if (m_checked == value)
        return;
    m_checked = value;
    const qreal target = value ? 1.0 : 0.0;
    // Stopped first so that m_knob holds the knob's current position when the next slide starts.
    m_animation->stop();
    if (isVisible()) {
        // From wherever the knob is, so a quick second flip turns it back.
        m_animation->setStartValue(m_knob);
        m_animation->setEndValue(target);
        m_animation->start();
    } else {
        // A hidden switch jumps straight to its end, so it shows the right end when it appears.
        m_knob = target;
    }
    // Emitted for programmatic changes too; clicked comes only from toggleByUser().
    emit isCheckedChanged(value);
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    update();
}

void RoundToggle::setUntoggledColor(QColor value)
{
    m_untoggled = value;
    emit untoggledColorChanged(value);
}

QColor RoundToggle::getUntoggledColor() const
{
    return m_untoggled;
}

void RoundToggle::setToggledColor(QColor value)
{
    m_toggled = value;
    emit toggledColorChanged(value);
}

QColor RoundToggle::getToggledColor() const
{
    return m_toggled;
}

QSize RoundToggle::sizeHint() const
{
    return QSize(48, 24);
}

void RoundToggle::toggleByUser()
{
    setIsChecked(!m_checked);
    emit clicked();
}

void RoundToggle::mouseReleaseEvent(QMouseEvent* event)
{
    // A release with another button, or outside the switch, is ignored and passed on to the
    // parent, so dragging off the switch before releasing cancels the flip.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->accept();
    toggleByUser();
}

void RoundToggle::keyPressEvent(QKeyEvent* event)
{
    // The press is swallowed so it goes no further; the flip waits for the release. Auto-repeat
    // events are left out, so holding the key flips only once.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RoundToggle::keyReleaseEvent(QKeyEvent* event)
{
    // Like a check box: the switch flips when the space bar comes up.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        event->accept();
        toggleByUser();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void RoundToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!painter.isActive())
        return;
    // One pixel is kept on each side for the focus ring. For example, 48x24 gives w=46 and h=22.
    // The track is then max(7,6)=7 thick, starting at y=7 and 45 wide.
    const int w = width() - 2;
    const int h = height() - 2;
    const int t = std::max(h / 3, 6);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(1, 1);
    if (!isEnabled())
        painter.setOpacity(0.5);

    const QColor colour = m_checked ? m_toggled : m_untoggled;
    painter.setBrush(QBrush(colour, Qt::SolidPattern));
    painter.setPen(QPen(colour.darker(200), 1));
    painter.drawRoundedRect(QRect(0, (h - t) / 2, w - 1, t), t / 2, t / 2, Qt::AbsoluteSize);

    // At rest the knob stands exactly at one end; only a slide in progress
    // puts it in between.
    const bool resting = m_animation->state() != QAbstractAnimation::Running;
    const qreal position = resting ? (m_checked ? 1.0 : 0.0) : m_knob;
    // The knob's diameter is h, so it travels w-h: from 0 to 24 in the example.
    const qreal x = position * (w - h);
    painter.drawEllipse(QRectF(x, 0, h, h));

    // The keyboard focus rings the whole toggle in the theme's focus colour,
    // in the outer pixel, drawn last over the knob's soft edge.
    if (hasFocus()) {
        painter.resetTransform();
        painter.setOpacity(1.0);
        const QColor focus = StyleHelper::ThemeColor(QStringLiteral("--z-focus"), palette().color(QPalette::Highlight));
        painter.setPen(QPen(focus, 1));
        painter.setBrush(Qt::NoBrush);
        // Inset by half a pixel so the 1-pixel pen covers exactly the outermost row of pixels.
        const QRectF ring = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
    }
}
