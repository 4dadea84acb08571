/*
 * Puts the console's three views in one window. A horizontal splitter holds the entry list and a
 * vertical splitter, which stacks the averages grid above the status grid. The splitters own the
 * child widgets, and the accessors hand them out. closeEvent announces the close through closing
 * before the base class handles it.
 */
#include "widgets/console/globalconsoletotalwidget.h"

#include "widgets/console/globalconsolestatuswidget.h"
#include "widgets/console/globalconsolewidget.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QSplitter>

GlobalConsoleTotalWidget::GlobalConsoleTotalWidget(QWidget* parent)
    : QWidget(parent)
{
    setContentsMargins(0, 0, 0, 0);
    // Usually a window of its own: it takes the theme's window background,
    // on which the grids' theme-coloured texts stay readable.
    setObjectName(QStringLiteral("winbg"));
    // Without this attribute a plain QWidget paints no style-sheet background, so the rule for
    // "winbg" would have no effect.
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* horizontal = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(horizontal, 0, 0);
    m_entries = new GlobalConsoleWidget(horizontal);
    horizontal->addWidget(m_entries);
    auto* vertical = new QSplitter(Qt::Vertical, horizontal);
    horizontal->addWidget(vertical);
    m_averages = new GlobalConsoleStatusWidget(GlobalConsoleStatusWidget::Averages, vertical);
    vertical->addWidget(m_averages);
    m_statuses = new GlobalConsoleStatusWidget(GlobalConsoleStatusWidget::Status, vertical);
    vertical->addWidget(m_statuses);
    // The entries get the room; the name-value grids need little.
    horizontal->setStretchFactor(0, 3);
    // Index 1 is the vertical splitter: of the width gained on a resize, the entries get three
    // parts for each one of the grids.
    horizontal->setStretchFactor(1, 1);
}

GlobalConsoleTotalWidget::~GlobalConsoleTotalWidget() = default;

GlobalConsoleWidget* GlobalConsoleTotalWidget::entries() const
{
    return m_entries;
}

GlobalConsoleStatusWidget* GlobalConsoleTotalWidget::averages() const
{
    return m_averages;
}

GlobalConsoleStatusWidget* GlobalConsoleTotalWidget::statuses() const
{
    return m_statuses;
}

void GlobalConsoleTotalWidget::closeEvent(QCloseEvent* event)
{
    // Emitted first, so receivers act before the base handler accepts the event and the window
    // closes.
    emit closing();
    QWidget::closeEvent(event);
}
