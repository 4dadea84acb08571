#include "widgets/displays/multilineprogressbar.h"

#include "widgets/helpers/uihelper.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>

MultilineProgressBar::MultilineProgressBar(QWidget* parent) : QWidget(parent)
{
    m_bar = new QProgressBar;
    m_bar->setOrientation(Qt::Vertical);
    // The label carries the text; the bar's own percentage would show through it.
    m_bar->setTextVisible(false);
    m_label = new QLabel;
    m_label->setWordWrap(true);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar, 0, 0);
    layout->addWidget(m_label, 0, 0);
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
