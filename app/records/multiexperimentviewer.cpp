#include "app/records/multiexperimentviewer.h"

#include "core/numerichelpers.h"
#include "devices/vasomerexperiment.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Translated once per run: the interface language changes only with a restart.
const QStringList& headerTexts()
{
    static const QStringList texts = [] {
        auto tr = [](const char* text) { return QCoreApplication::translate("Generic", text); };
        const QString mmHg = tr(QT_TRANSLATE_NOOP("Generic", "mmHg"));
        return QStringList{
            tr(QT_TRANSLATE_NOOP("Generic", "Title")),
            tr(QT_TRANSLATE_NOOP("Generic", "Rodent")),
            tr(QT_TRANSLATE_NOOP("Generic", "Comment")),
            tr(QT_TRANSLATE_NOOP("Generic", "SBP")) + QStringLiteral(", ") + mmHg,
            tr(QT_TRANSLATE_NOOP("Generic", "DBP")) + QStringLiteral(", ") + mmHg,
            tr(QT_TRANSLATE_NOOP("Generic", "Pulse")) + QStringLiteral(", ") + tr(QT_TRANSLATE_NOOP("Generic", "bpm")),
        };
    }();
    return texts;
}

// Toward zero, as the export writes results; a value read from a damaged
// ".exp" (NaN, huge) must not reach the integer conversion.
int truncated(double value)
{
    if (!std::isfinite(value))
        return 0;
    return int(qBound(-2147483647.0, value, 2147483647.0));
}

QTableWidgetItem* readOnlyItem(const QString& text, Qt::Alignment alignment)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

} // namespace

MultiExperimentViewer::MultiExperimentViewer(QWidget* parent) : QWidget(parent)
{
    setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_table = new QTableWidget;
    m_table->setObjectName(QStringLiteral("multiRecordTable"));
    m_table->setSortingEnabled(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The same content as the export's summary sheet, and named so.
    m_table->setAccessibleName(QCoreApplication::translate("PageDatabase", "Summary"));
    // Tab goes on to the next control (the records' Export) instead of
    // through the cells.
    m_table->setTabKeyNavigation(false);
    layout->addWidget(m_table);
}

MultiExperimentViewer::~MultiExperimentViewer() = default;

void MultiExperimentViewer::setExperiments(QList<VasomerExperiment*> records)
{
    m_summary.clear();
    m_table->clear();
    m_records = records;
    if (records.size() < 2) {
        m_table->setRowCount(0);
        m_table->setColumnCount(0);
        return;
    }

    const QStringList& header = headerTexts();
    m_summary.append(QList<QVariant>(header.cbegin(), header.cend()));
    const int n = int(records.size());
    // Rows arrive by the thousand on a select-all: lay them out once at the end.
    m_table->setUpdatesEnabled(false);
    m_table->setColumnCount(6);
    m_table->setRowCount(n + 4);
    m_table->setHorizontalHeaderLabels(header);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    QList<float> columns[3];
    for (QList<float>& column : columns)
        column.reserve(n);
    for (int i = 0; i < n; ++i) {
        VasomerExperiment* record = records.at(i);
        const QString title = record ? record->getTitle() : QString();
        const QString rodent = record ? record->getRodent() : QString();
        const QString comment = record ? record->getComment() : QString();
        const int values[3] = {record ? truncated(record->getSBP()) : 0, record ? truncated(record->getDBP()) : 0,
                               record ? truncated(record->getBPM()) : 0};
        // A pressure that was not found reads "?", stays an empty cell in the
        // summary and out of the statistics, where a 0 would pull them down.
        const bool known[3] = {record && record->isSBPFound(), record && record->isDBPFound(), true};
        m_table->setItem(i, 0, readOnlyItem(title, Qt::AlignLeft));
        m_table->setItem(i, 1, readOnlyItem(rodent, Qt::AlignLeft));
        m_table->setItem(i, 2, readOnlyItem(comment, Qt::AlignLeft));
        QList<QVariant> row{title, rodent, comment};
        for (int c = 0; c < 3; ++c) {
            if (!known[c]) {
                m_table->setItem(i, 3 + c, readOnlyItem(QStringLiteral("?"), Qt::AlignRight));
                row.append(QVariant());
                continue;
            }
            columns[c].append(float(values[c]));
            m_table->setItem(i, 3 + c, readOnlyItem(oneDecimal(values[c]), Qt::AlignRight));
            row.append(double(values[c]));
        }
        m_summary.append(row);
    }

    // The blank row gets items so that none of its cells can be edited.
    for (int c = 0; c < 6; ++c)
        m_table->setItem(n, c, readOnlyItem(QString(), Qt::AlignLeft));

    const QString labels[3] = {tr("M"), tr("D"), tr("CKO")};
    QList<QVariant> statisticRows[3];
    for (int s = 0; s < 3; ++s) {
        m_table->setItem(n + 1 + s, 2, readOnlyItem(labels[s], Qt::AlignRight));
        statisticRows[s] = {QString(), QString(), labels[s]};
    }
    for (int c = 0; c < 3; ++c) {
        float statistics[3] = {0, 0, 0};
        m_d_cko(columns[c], &statistics[0], &statistics[1], &statistics[2]);
        for (int s = 0; s < 3; ++s) {
            if (columns[c].isEmpty()) { // no record had that result
                statisticRows[s].append(QVariant());
                m_table->setItem(n + 1 + s, 3 + c, readOnlyItem(QStringLiteral("?"), Qt::AlignRight));
                continue;
            }
            statisticRows[s].append(double(statistics[s]));
            m_table->setItem(n + 1 + s, 3 + c, readOnlyItem(oneDecimal(statistics[s]), Qt::AlignRight));
        }
    }
    for (const QList<QVariant>& row : statisticRows)
        m_summary.append(row);
    m_table->setUpdatesEnabled(true);
}

QList<VasomerExperiment*> MultiExperimentViewer::getExperiments() const
{
    return m_records;
}

QList<QList<QVariant>> MultiExperimentViewer::getSummaryData() const
{
    return m_summary;
}
