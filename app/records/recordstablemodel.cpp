#include "app/records/recordstablemodel.h"

#include "devices/records/recordlibrary.h"
#include "devices/vasomerexperiment.h"

#include <QCoreApplication>

#include <algorithm>
#include <numeric>

namespace {

// -1, 0 or 1: whether `a` goes before, with or after `b` in that order.
template<typename T>
int ordered(const T& a, const T& b, Qt::SortOrder order)
{
    const int ascending = a < b ? -1 : (b < a ? 1 : 0);
    return order == Qt::AscendingOrder ? ascending : -ascending;
}

// The same for a value that may not have been found: those go last in either
// order, as the end of the list is where a person looks for the rest.
int orderedFound(bool aFound, double a, bool bFound, double b, Qt::SortOrder order)
{
    if (aFound != bFound)
        return aFound ? -1 : 1;
    return aFound ? ordered(a, b, order) : 0;
}

} // namespace

// What a row is sorted by in one column: the text, or for the pressure the
// two numbers it shows.
struct RecordsTableModel::SortKey
{
    QString text;
    bool sbpFound = false;
    double sbp = 0;
    bool dbpFound = false;
    double dbp = 0;
};

RecordsTableModel::RecordsTableModel(RecordLibrary* library, QObject* parent)
    : QAbstractTableModel(parent)
    , m_library(library)
{
    connect(library, &RecordLibrary::aboutToChange, this, [this] { beginResetModel(); });
    connect(library, &RecordLibrary::changed, this, [this] {
        // A new listing comes in its own order; the owner sorts it again.
        m_sortColumn = -1;
        resetOrder();
        endResetModel();
    });
    connect(library, &RecordLibrary::recordChanged, this, &RecordsTableModel::recordChanged);
    resetOrder();
}

RecordsTableModel::~RecordsTableModel() = default;

const QStringList& RecordsTableModel::headerTexts()
{
    static const QStringList texts{
        QCoreApplication::translate("Generic", "Title"),
        QCoreApplication::translate("Generic", "Rodent"),
        QCoreApplication::translate("Generic", "Comment"),
        QCoreApplication::translate("Generic", "Pressure"),
    };
    return texts;
}

int RecordsTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

int RecordsTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

int RecordsTableModel::recordAt(int row) const
{
    return row >= 0 && row < m_order.size() ? m_order.at(row) : -1;
}

int RecordsTableModel::rowOf(int record) const
{
    return record >= 0 && record < m_rowOf.size() ? m_rowOf.at(record) : -1;
}

QString RecordsTableModel::pathAt(int row) const
{
    return m_library->path(recordAt(row));
}

QString RecordsTableModel::text(int record, int column) const
{
    switch (column) {
    case TitleColumn:
        return m_library->title(record);
    case RodentColumn:
        return m_library->rodent(record);
    case CommentColumn:
        return m_library->comment(record);
    case PressureColumn:
        return m_library->pressureText(record);
    default:
        return QString();
    }
}

QVariant RecordsTableModel::data(const QModelIndex& index, int role) const
{
    const int record = index.isValid() ? recordAt(index.row()) : -1;
    if (record < 0)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(record, index.column());
    case Qt::ToolTipRole:
    case PathRole:
        return m_library->path(record);
    case PropertyRole:
        if (index.column() == RodentColumn)
            return QStringLiteral("Rodent");
        if (index.column() == CommentColumn)
            return QStringLiteral("Comment");
        return QVariant();
    case Qt::TextAlignmentRole:
        return int((index.column() == PressureColumn ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

bool RecordsTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int record = index.isValid() ? recordAt(index.row()) : -1;
    if (record < 0 || role != Qt::EditRole)
        return false;
    // The library announces the change (recordChanged), which repaints the
    // row; its record rewrites the ".exp" (autosave).
    if (index.column() == RodentColumn)
        m_library->setRodent(record, value.toString());
    else if (index.column() == CommentColumn)
        m_library->setComment(record, value.toString());
    else
        return false;
    return true;
}

QVariant RecordsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return headerTexts().at(section);
    // What the header's arrow shows, for a screen reader.
    if (orientation == Qt::Horizontal && role == Qt::AccessibleDescriptionRole && section >= 0
        && section < ColumnCount)
        return section != m_sortColumn ? QString()
            : m_sortOrder == Qt::AscendingOrder ? tr("Sorted ascending")
                                                : tr("Sorted descending");
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags RecordsTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == RodentColumn || index.column() == CommentColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

void RecordsTableModel::resetOrder()
{
    const int n = m_library->count();
    m_order.resize(n);
    std::iota(m_order.begin(), m_order.end(), 0);
    m_rowOf = m_order;
}

RecordsTableModel::SortKey RecordsTableModel::sortKey(int record, int column) const
{
    SortKey key;
    if (column != PressureColumn) {
        key.text = text(record, column);
        return key;
    }
    // The numbers the cell shows, so that the order agrees with what a
    // person reads ("88/55" before "101/70").
    const RecordProperties p = m_library->properties(record);
    key.sbpFound = VasomerExperiment::isMarkerFound(p.sbpTime, p.sbp);
    key.sbp = key.sbpFound ? VasomerExperiment::wholePressure(p.sbp) : 0;
    key.dbpFound = VasomerExperiment::isMarkerFound(p.dbpTime, p.dbp);
    key.dbp = key.dbpFound ? VasomerExperiment::wholePressure(p.dbp) : 0;
    return key;
}

bool RecordsTableModel::before(const SortKey& a, const SortKey& b) const
{
    if (m_sortColumn != PressureColumn)
        return ordered(a.text, b.text, m_sortOrder) < 0;
    const int bySBP = orderedFound(a.sbpFound, a.sbp, b.sbpFound, b.sbp, m_sortOrder);
    if (bySBP != 0)
        return bySBP < 0;
    return orderedFound(a.dbpFound, a.dbp, b.dbpFound, b.dbp, m_sortOrder) < 0;
}

void RecordsTableModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    const bool headerChanges = column != m_sortColumn || order != m_sortOrder;
    m_sortColumn = column;
    m_sortOrder = order;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);

    // Each key once; then a stable sort of the rows as they stand, so that
    // equal keys keep their order in either direction.
    const int n = int(m_order.size());
    const QList<int> previous = m_order;
    QList<SortKey> keys;
    keys.reserve(n);
    for (int record = 0; record < n; ++record)
        keys.append(sortKey(record, column));
    std::stable_sort(m_order.begin(), m_order.end(),
                     [this, &keys](int a, int b) { return before(keys.at(a), keys.at(b)); });
    for (int row = 0; row < n; ++row)
        m_rowOf[m_order.at(row)] = row;

    // The selection and the current cell follow their records.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from) {
        const int record = index.row() >= 0 && index.row() < n ? previous.at(index.row()) : -1;
        to.append(record >= 0 ? createIndex(m_rowOf.at(record), index.column()) : QModelIndex());
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (headerChanges)
        emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void RecordsTableModel::recordChanged(int record)
{
    const int row = rowOf(record);
    if (row < 0)
        return;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1), {Qt::DisplayRole, Qt::EditRole});
    // A sorted table stays sorted: a record whose text now belongs
    // elsewhere moves there.
    if (m_sortColumn >= 0 && !inOrder(row))
        sort(m_sortColumn, m_sortOrder);
}

bool RecordsTableModel::inOrder(int row) const
{
    const SortKey here = sortKey(recordAt(row), m_sortColumn);
    if (row > 0 && before(here, sortKey(recordAt(row - 1), m_sortColumn)))
        return false;
    return row + 1 >= m_order.size() || !before(sortKey(recordAt(row + 1), m_sortColumn), here);
}
