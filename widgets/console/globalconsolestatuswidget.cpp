/*
 * Builds and keeps current a two-column grid of names and values from the global console: its
 * status texts or its running averages, chosen by the view type. The constructor fills the grid
 * once, then connects queued to the console's signals. A new name rebuilds the whole grid through
 * refill, while an updated value only changes the text of that name's value label. m_values maps
 * each name to its value label, m_labels holds every label for deletion, and m_nameLabels holds
 * only the name labels for recolouring on a theme change.
 */
#include "widgets/console/globalconsolestatuswidget.h"

#include "core/logging/globalconsole.h"
#include "widgets/theme/stylehelper.h"

#include <QGridLayout>
#include <QLabel>

GlobalConsoleStatusWidget::GlobalConsoleStatusWidget(ViewType type, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QGridLayout(this))
    , m_type(type)
{
    m_layout->setAlignment(Qt::AlignTop); // rows packed at the top, not spread
    // refill reads the names and their current values itself, so the grid is complete before any
    // signal is handled.
    refill();
    GlobalConsole* console = GlobalConsole::Instance();
    if (m_type == Status) {
        m_connections << connect(console, &GlobalConsole::newStatusName, this, &GlobalConsoleStatusWidget::refill,
                                 Qt::QueuedConnection);
        // update is overloaded; qOverload picks the string or the double version to match each
        // signal's arguments.
        m_connections << connect(console, &GlobalConsole::updatedStatus, this,
                                 qOverload<QString, QString>(&GlobalConsoleStatusWidget::update),
                                 Qt::QueuedConnection);
    } else {
        m_connections << connect(console, &GlobalConsole::newAverageName, this, &GlobalConsoleStatusWidget::refill,
                                 Qt::QueuedConnection);
        m_connections << connect(console, &GlobalConsole::updatedAverage, this,
                                 qOverload<QString, double>(&GlobalConsoleStatusWidget::update),
                                 Qt::QueuedConnection);
    }
    // Names are drawn in the theme's link colour; a theme change recolours
    // the rows already shown.
    StyleHelper::Link(
        this,
        [this] {
            const QString style = nameStyle();
            for (QLabel* label : qAsConst(m_nameLabels))
                label->setStyleSheet(style);
        },
        false);
}

GlobalConsoleStatusWidget::~GlobalConsoleStatusWidget()
{
    m_connections.clear();
}

GlobalConsoleStatusWidget::ViewType GlobalConsoleStatusWidget::viewType() const
{
    return m_type;
}

uchar GlobalConsoleStatusWidget::precision() const
{
    return m_precision;
}

QStringList GlobalConsoleStatusWidget::names() const
{
    // QMap keys come sorted, so this is name order, not the order of insertion.
    return m_values.keys();
}

QString GlobalConsoleStatusWidget::valueText(const QString& name) const
{
    QLabel* label = m_values.value(name);
    // An unknown name gives an empty string.
    return label ? label->text() : QString();
}

QString GlobalConsoleStatusWidget::nameStyle() const
{
    // "#159" is passed as the fallback value.
    return QStringLiteral("color: ") + StyleHelper::ThemeValue(QStringLiteral("--z-link-text"), QStringLiteral("#159"));
}

void GlobalConsoleStatusWidget::refill()
{
    // Deleted later: a refill may run from a signal one of them is part of.
    for (QLabel* label : qAsConst(m_values)) {
        label->hide();
        // Detaching takes the label out of this widget at once, so old rows are gone while their
        // deletion waits.
        label->setParent(nullptr);
        label->deleteLater();
    }
    for (QLabel* label : qAsConst(m_labels)) {
        if (!label->parent())
            continue; // a value label, already detached above
        label->hide();
        label->setParent(nullptr);
        label->deleteLater();
    }
    // Cleared only after both loops, which iterate these containers.
    m_values.clear();
    m_labels.clear();
    m_nameLabels.clear();

    const QStringList names = m_type == Status ? GlobalConsole::getStatusNames() : GlobalConsole::getAverageNames();
    const QString style = nameStyle();
    int row = 0;
    // Rows follow the console's name list: with names "a" and "b", "a" goes in row 0 and "b" in
    // row 1.
    for (const QString& name : names) {
        auto* nameLabel = new QLabel(name, this);
        nameLabel->setStyleSheet(style);
        m_layout->addWidget(nameLabel, row, 0);
        auto* valueLabel = new QLabel(this);
        // The value spans columns 1 and 2 of its row.
        m_layout->addWidget(valueLabel, row, 1, 1, 2);
        m_values.insert(name, valueLabel);
        m_labels << nameLabel << valueLabel;
        m_nameLabels << nameLabel;
        ++row;
    }
    // The new value labels start empty, so they are filled at once.
    updateAll();
}

void GlobalConsoleStatusWidget::update(QString name, QString value)
{
    if (QLabel* label = m_values.value(name))
        label->setText(value);
}

void GlobalConsoleStatusWidget::update(QString name, double value)
{
    // With precision 2, a value of 3.14159 shows as "3.14".
    update(name, QString::number(value, 'f', m_precision));
}

void GlobalConsoleStatusWidget::updateAll()
{
    // Goes by the rows present, not the console's names, so a name without a row gets no value
    // until the next refill.
    const QStringList names = m_values.keys();
    for (const QString& name : names) {
        if (m_type == Status)
            update(name, GlobalConsole::getStatus(name));
        else
            update(name, QString::number(GlobalConsole::getAverage(name), 'f', m_precision));
    }
}

void GlobalConsoleStatusWidget::setPrecision(uchar precision)
{
    // Nothing is reformatted here; updateAll reformats every shown average at once.
    m_precision = precision;
}
