#include "app/records/multiexperimentviewer.h"

#include "app/records/columnwidths.h"
#include "widgets/tables/wholetexttipdelegate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// A header whose sections are as tall as their texts, a unit under its value
// included. The theme gives sections a least height, and Qt then takes that
// for their height whatever their text, so a second line was cut in half.
class TextHeightHeader : public QHeaderView
{
public:
    explicit TextHeightHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
    {
        // As the table's own header.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        if (!model())
            return size;
        const QString text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        if (text.isEmpty())
            return size;
        // What the style keeps around a section's text (padding, borders),
        // as it lays the text out when it paints.
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.section = logicalIndex;
        option.text = text;
        option.rect = QRect(QPoint(0, 0), size);
        const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
        const int around = label.isValid() ? size.height() - label.height() : 0;
        // In fractions of a pixel: at 150 % or 200 % a line's height is not a
        // whole number of pixels, and rounded down the last line's descenders
        // met the edge.
        const int lines = int(std::ceil(QFontMetricsF(font()).size(0, text).height()));
        size.setHeight(std::max(size.height(), lines + around));
        return size;
    }
};

QTableWidgetItem* readOnlyItem(const QString& text, Qt::Alignment alignment)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

} // namespace

MultiExperimentViewer::MultiExperimentViewer(QWidget* parent) : QWidget(parent)
{
    setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_table = new QTableWidget;
    m_table->setObjectName(QStringLiteral("multiRecordTable"));
    m_table->setHorizontalHeader(new TextHeightHeader(m_table));
    m_table->setSortingEnabled(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The same content as the export's summary sheet, and named so.
    m_table->setAccessibleName(QCoreApplication::translate("PageDatabase", "Summary"));
    // Tab goes on to the next control (the records' Export) instead of
    // through the cells.
    m_table->setTabKeyNavigation(false);
    // A rodent or comment cut keeps its start and its end.
    m_table->setTextElideMode(Qt::ElideMiddle);
    m_table->setWordWrap(false);
    auto* delegate = new WholeTextTipDelegate(m_table);
    delegate->setTitleColumn(0);
    m_table->setItemDelegate(delegate);
    m_table->viewport()->installEventFilter(this);
    m_table->installEventFilter(this);
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section) {
        if (section >= FirstValueColumn)
            fitTextColumns();
    });
    layout->addWidget(m_table);
}

MultiExperimentViewer::~MultiExperimentViewer() = default;

void MultiExperimentViewer::setExperiments(QList<VasomerExperiment*> records)
{
    m_table->clear();
    m_records = records;
    m_summary = RecordSummary(records);
    if (m_summary.isEmpty()) {
        m_table->setRowCount(0);
        m_table->setColumnCount(0);
        return;
    }

    const QList<RecordSummary::Row>& rows = m_summary.rows();
    const int n = int(rows.size());
    // Rows arrive by the thousand on a select-all: lay them out once at the end.
    m_table->setUpdatesEnabled(false);
    m_table->setColumnCount(6);
    m_table->setRowCount(n + 4);
    // A value's unit goes under its name: the column then needs no more
    // room than its numbers, and the title gets the rest.
    QStringList headers = RecordSummary::headerTexts();
    for (QString& text : headers)
        text.replace(QStringLiteral(", "), QStringLiteral(",\n"));
    m_table->setHorizontalHeaderLabels(headers);
    m_table->verticalHeader()->hide();
    QHeaderView* header = m_table->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Fixed);

    for (int i = 0; i < n; ++i) {
        const RecordSummary::Row& row = rows.at(i);
        m_table->setItem(i, 0, readOnlyItem(row.title, Qt::AlignLeft));
        m_table->setItem(i, 1, readOnlyItem(row.rodent, Qt::AlignLeft));
        m_table->setItem(i, 2, readOnlyItem(row.comment, Qt::AlignLeft));
        for (int c = 0; c < RecordSummary::ValueColumnCount; ++c)
            m_table->setItem(i, 3 + c, readOnlyItem(RecordSummary::valueText(row.values[c]), Qt::AlignRight));
    }

    // The blank row gets items so that none of its cells can be edited.
    for (int c = 0; c < 6; ++c)
        m_table->setItem(n, c, readOnlyItem(QString(), Qt::AlignLeft));

    for (int s = 0; s < RecordSummary::StatisticCount; ++s) {
        const auto statistic = RecordSummary::Statistic(s);
        m_table->setItem(n + 1 + s, 2, readOnlyItem(RecordSummary::statisticLabel(statistic), Qt::AlignRight));
        for (int c = 0; c < RecordSummary::ValueColumnCount; ++c) {
            const RecordSummary::Value value = m_summary.statistic(statistic, RecordSummary::ValueColumn(c));
            m_table->setItem(n + 1 + s, 3 + c, readOnlyItem(RecordSummary::valueText(value), Qt::AlignRight));
        }
    }
    m_table->setUpdatesEnabled(true);
    fitColumns();
}

// The value columns take what their headers and numbers need, and are never
// cut; the title, rodent and comment columns share the rest
// (fitTextColumns). Worked out once from the texts, not by the header's
// ResizeToContents, which asks every cell of thousands of rows again at each
// layout and made a select-all of 5,000 records slow.
void MultiExperimentViewer::fitColumns()
{
    QHeaderView* header = m_table->horizontalHeader();
    if (header->count() == 0)
        return;
    // The theme's font and margins, even before the table is first shown.
    m_table->ensurePolished();
    const QFontMetrics metrics = m_table->fontMetrics();
    const int rows = m_table->rowCount();
    const int textMargin = m_table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_table) + 1;
    for (int c = 0; c < header->count(); ++c) {
        // The texts of a column repeat (rodents, values): each measured once.
        QHash<QString, int> rowOf;
        for (int r = 0; r < rows; ++r)
            if (const QTableWidgetItem* item = m_table->item(r, c))
                rowOf.insert(item->text(), r);
        int widestRow = -1;
        int widestAdvance = -1;
        for (auto it = rowOf.cbegin(); it != rowOf.cend(); ++it) {
            const int advance = metrics.horizontalAdvance(it.key());
            if (advance > widestAdvance) {
                widestAdvance = advance;
                widestRow = it.value();
            }
        }
        int width = header->sectionSizeHint(c);
        // As the view measures a column: the cell's size and the grid line.
        if (widestRow >= 0)
            width = std::max({width,
                              m_table->sizeHintForIndex(m_table->model()->index(widestRow, c)).width()
                                  + (m_table->showGrid() ? 1 : 0),
                              widestAdvance + 2 * textMargin + 1});
        if (c >= FirstValueColumn) {
            if (header->sectionSize(c) != width)
                header->resizeSection(c, width);
        } else {
            m_textWidths[c] = width;
            // Shorter than its header or than a few letters, a cut text says
            // nothing: the table scrolls sideways instead.
            m_textFloors[c] = std::min(width, std::max(header->sectionSizeHint(c),
                                                       metrics.averageCharWidth() * 8 + 2 * textMargin + 1));
        }
    }
    // Titles of one day differ only at their time and device: cut where
    // the values need the room, the title column keeps the titles' ends.
    // (Beyond the text and its margins, a few pixels the view's text layout
    // takes.)
    m_textFloors[0] = std::min(m_textWidths[0], std::max(header->sectionSizeHint(0), titleFloor(metrics) + 2 * textMargin + 4));
    fitTextColumns();
}

int MultiExperimentViewer::titleFloor(const QFontMetrics& metrics) const
{
    int widest = 0;
    for (int r = 0; r < m_table->rowCount(); ++r)
        if (const QTableWidgetItem* item = m_table->item(r, 0); item && !item->text().isEmpty())
            widest = std::max(widest, WholeTextTipDelegate::keptTitleWidth(metrics, item->text()));
    return widest;
}

void MultiExperimentViewer::fitTextColumns()
{
    QHeaderView* header = m_table->horizontalHeader();
    if (header->count() == 0)
        return;
    int values = 0;
    for (int c = FirstValueColumn; c < header->count(); ++c)
        values += header->sectionSize(c);
    const int room = m_table->viewport()->width() - values;
    const std::array<int, FirstValueColumn> widths = textColumnWidths(room, m_textWidths, m_textFloors);
    for (int c = 0; c < FirstValueColumn; ++c)
        if (header->sectionSize(c) != widths[c])
            header->resizeSection(c, widths[c]);
}

std::array<int, MultiExperimentViewer::FirstValueColumn>
MultiExperimentViewer::textColumnWidths(int room, const std::array<int, FirstValueColumn>& wanted,
                                        const std::array<int, FirstValueColumn>& floors)
{
    std::array<int, FirstValueColumn> widths = wanted;
    int total = 0;
    for (int width : wanted)
        total += width;
    if (total <= room) {
        // Room to spare: the title takes it.
        widths[0] += room - total;
        return widths;
    }
    // Too little room: the rodent and comment are cut first, then the title.
    const QList<int> shared = ColumnWidths::shareOut(room, QList<int>(wanted.cbegin(), wanted.cend()),
                                                     QList<int>(floors.cbegin(), floors.cend()), {{1, 2}, {0}});
    for (int c = 0; c < FirstValueColumn; ++c)
        widths[c] = shared.value(c);
    return widths;
}

bool MultiExperimentViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_table->viewport() && event->type() == QEvent::Resize)
        fitTextColumns();
    // Another theme or font measures the texts anew.
    if (watched == m_table && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        fitColumns();
    return QWidget::eventFilter(watched, event);
}

int MultiExperimentViewer::neededWidth() const
{
    QHeaderView* header = m_table->horizontalHeader();
    if (header->count() == 0)
        return 0;
    int width = 2 * m_table->frameWidth()
        + m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_table->verticalScrollBar());
    for (int c = 0; c < header->count(); ++c)
        width += c < FirstValueColumn ? m_textFloors[c] : header->sectionSize(c);
    return width;
}

QList<VasomerExperiment*> MultiExperimentViewer::getExperiments() const
{
    return m_records;
}

QList<QList<QVariant>> MultiExperimentViewer::getSummaryData() const
{
    return m_summary.sheetRows();
}
