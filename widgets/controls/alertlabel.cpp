/*
 * A bold, warning-coloured label that stays hidden while it has no alert, draws a bar at its left
 * edge and wraps long text, paths included. setAlert keeps the raw text for alert() and the
 * accessible name. It shows a copy from breakable with invisible break points after path
 * separators. layOut wraps that copy with QTextLayout, and heightForWidth, sizeHint and paintEvent
 * all call it, so the measured height matches what is drawn. Screen readers see an alert message
 * through AlertAccessible.
 */
#include "widgets/controls/alertlabel.h"

#include "widgets/helpers/accessiblefactory.h"
#include "widgets/theme/stylehelper.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Width of the bar in pixels, also kept free in the left margin.
constexpr int BarWidth = 4;

class AlertAccessible : public QAccessibleWidget
{
public:
    explicit AlertAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::AlertMessage)
    {
    }

    QString text(QAccessible::Text which) const override
    {
        // The name is the raw alert, without the inserted marks, and empty while the label is
        // hidden.
        if (which == QAccessible::Name)
            return static_cast<AlertLabel*>(widget())->alert();
        return QAccessibleWidget::text(which);
    }
};

QAccessibleInterface* alertAccessible(QWidget* widget)
{
    return new AlertAccessible(widget);
}

// The text with a chance to wrap after each path separator (a zero-width
// space), but not after a path's first, which stays with what follows it (a
// word joiner); neither is drawn.
QString breakable(const QString& text)
{
    constexpr char16_t ZeroWidthSpace = 0x200B;
    constexpr char16_t WordJoiner = 0x2060;
    QString result;
    // About an eighth more room for the inserted marks.
    result.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        result += c;
        if (c != QLatin1Char('/') && c != QLatin1Char('\\'))
            continue;
        // In "see /a/b", the first '/' follows a space and gets a word joiner, and the second gets
        // a zero-width space. The only break inside the path then falls between "/a/" and "b".
        const bool first = i == 0 || text.at(i - 1).isSpace();
        result += QChar(first ? WordJoiner : ZeroWidthSpace);
    }
    return result;
}

} // namespace

AlertLabel::AlertLabel(QWidget* parent)
    : QLabel(parent)
{
    AccessibleFactory::install<AlertLabel>(alertAccessible);
    // Plain text, so markup in an alert shows literally.
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // The bar at the start, then the text.
    setContentsMargins(BarWidth + 8, 4, 8, 4);
    StyleHelper::Link(this, [this] {
        // 0x992200 is the colour used when the theme gives none; the link reapplies this on a
        // theme change.
        const QString colour = StyleHelper::ThemeColor(QStringLiteral("--z-warning-text"), QColor(0x992200)).name();
        setStyleSheet(QStringLiteral("AlertLabel { color: %1; font-weight: bold }").arg(colour));
    });
    // The label starts hidden; a non-empty setAlert shows it.
    hide();
}

AlertLabel::~AlertLabel() = default;

int AlertLabel::layOut(QTextLayout& layout, int width) const
{
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    // Lines wrap at word boundaries, or anywhere when a single word is wider than the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setText(text());
    layout.setFont(font());
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // At least 1, so a zero or negative width still lays out lines.
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    // Rounded up so the last partial pixel row is not cut off.
    return int(std::ceil(height));
}

bool AlertLabel::hasHeightForWidth() const
{
    return true;
}

int AlertLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    QTextLayout layout;
    // The text gets the width less the margins: 200 with margins 12 and 8 leaves 180, and the 4
    // and 4 margins are added to the height.
    return layOut(layout, width - margins.left() - margins.right()) + margins.top() + margins.bottom();
}

QSize AlertLabel::sizeHint() const
{
    // The height is recomputed for QLabel's width, so the wrapping is counted.
    const int width = QLabel::sizeHint().width();
    return QSize(width, heightForWidth(width));
}

QSize AlertLabel::minimumSizeHint() const
{
    // A few characters: the text wraps to whatever width it is given.
    const QMargins margins = contentsMargins();
    // Six average characters plus margins, one line tall.
    const int width = fontMetrics().averageCharWidth() * 6 + margins.left() + margins.right();
    return QSize(width, fontMetrics().height() + margins.top() + margins.bottom());
}

void AlertLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The foreground colour set by the style sheet, used for both the bar and the text.
    const QColor colour = palette().color(foregroundRole());
    painter.fillRect(QRect(0, 0, BarWidth, height()), colour);
    painter.setPen(colour);
    const QRect area = contentsRect();
    QTextLayout layout;
    // Laid out at the contents width, just as heightForWidth measured it.
    layOut(layout, area.width());
    layout.draw(&painter, area.topLeft());
}

void AlertLabel::setAlert(const QString& text)
{
    // Returns only when nothing would change: the same text, with hidden already matching empty.
    // The same text on a label hidden from outside still goes on and is shown again.
    if (text == m_alert && isHidden() == text.isEmpty())
        return;
    m_alert = text;
    setText(breakable(text));
    setVisible(!text.isEmpty());
    // Accessibility events go out only for a non-empty alert; clearing sends none.
    if (!text.isEmpty()) {
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
    // Emitted whenever the method goes on, including when only the visibility was restored.
    emit alertChanged();
}

QString AlertLabel::alert() const
{
    // A hidden label reports no alert, even while m_alert still holds text.
    return isHidden() ? QString() : m_alert;
}
