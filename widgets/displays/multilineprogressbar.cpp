#include "widgets/displays/multilineprogressbar.h"

#include "widgets/controls/uihelper.h"
#include "widgets/theme/stylehelper.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>

MultilineProgressBar::MultilineProgressBar(QWidget* parent) : QWidget(parent)
{
    m_bar = new QProgressBar;
    m_bar->setOrientation(Qt::Vertical);
    // The bar fills the widget in both directions, so that the text lies on it.
    m_bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The label carries the text; the bar's own percentage would show through it.
    m_bar->setTextVisible(false);
    m_label = new QLabel;
    m_label->setWordWrap(true);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar, 0, 0);
    layout->addWidget(m_label, 0, 0);

    // A groove and chunk in the theme's colours (no theme styles progress
    // bars, and the native groove stays white in a dark theme, under white
    // text). The bar's own style sheet, set by setBarColor, wins for the chunk.
    StyleHelper::Link(this, [this] {
        setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: 1px solid %2; border-radius: 3px; } "
                                     "QProgressBar::chunk { background: %3; }")
                          .arg(StyleHelper::ThemeValue(QStringLiteral("--z-field-bg"), QStringLiteral("#FFF")),
                               StyleHelper::ThemeValue(QStringLiteral("--z-active-border"), QStringLiteral("#AAA")),
                               StyleHelper::ThemeValue(QStringLiteral("--z-accent"), QStringLiteral("#7AC"))));
    });
}

void MultilineProgressBar::setMin(int minimum)
{
    m_bar->setMinimum(minimum);
}

void MultilineProgressBar::setMax(int maximum)
{
    m_bar->setMaximum(maximum);
}

void MultilineProgressBar::setValue(int value)
{
    m_bar->setValue(value);
}

void MultilineProgressBar::setOrientation(Qt::Orientation orientation)
{
    m_bar->setOrientation(orientation);
}

void MultilineProgressBar::setText(const QString& text)
{
    m_label->setText(text);
}

void MultilineProgressBar::setTextAlignment(Qt::Alignment alignment)
{
    m_label->setAlignment(alignment);
}

void MultilineProgressBar::setTextVisible(bool visible)
{
    m_label->setVisible(visible);
}

void MultilineProgressBar::setBarColor(QColor colour)
{
    m_bar->setStyleSheet(QStringLiteral("QProgressBar::chunk {background:") + UIHelper::CssColor(colour)
                         + QStringLiteral("}"));
}

void MultilineProgressBar::setTextColor(QColor colour)
{
    m_label->setStyleSheet(QStringLiteral("QLabel { color : ") + UIHelper::CssColor(colour) + QStringLiteral("}"));
}
