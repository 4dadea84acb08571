#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class RecordLibrary;

// The records page's table over a RecordLibrary: one row per listed record,
// four columns (Title, Rodent, Comment, Pressure). Rodent and Comment are
// edited in place and kept in the record's ".exp". Every cell carries the
// record's ".exp" path as its user data and tooltip; the two editable ones
// carry their property name as a second user value.
//
// Sorting is stable, on the cells' texts, except for the pressure: by SBP and
// then DBP as numbers, a value not found last in either direction. The sorted
// column's header tells a screen reader which way round (its accessible
// description). A table that has been sorted stays sorted when a record's
// shown values change. Rows are only
// looked at when they are shown, so thousands of records cost no more than
// the library's listing.
class RecordsTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { TitleColumn = 0, RodentColumn = 1, CommentColumn = 2, PressureColumn = 3, ColumnCount = 4 };
    static constexpr int PathRole = Qt::UserRole;
    static constexpr int PropertyRole = Qt::UserRole + 1;

    explicit RecordsTableModel(RecordLibrary* library, QObject* parent = nullptr);
    ~RecordsTableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The library's index of the record shown in `row`, and the row showing
    // the library's record `record`; -1 when out of range.
    int recordAt(int row) const;
    int rowOf(int record) const;
    // The ".exp" path of the record in `row` (empty out of range).
    QString pathAt(int row) const;

    // The column headers, translated once per run.
    static const QStringList& headerTexts();

private:
    struct SortKey;
    QString text(int record, int column) const;
    SortKey sortKey(int record, int column) const;
    // Whether a row with key `a` goes before one with `b` in the current sorting.
    bool before(const SortKey& a, const SortKey& b) const;
    void resetOrder();
    void recordChanged(int record);
    // Whether the record in `row` stands where the current sorting puts it.
    bool inOrder(int row) const;

    RecordLibrary* m_library;
    QList<int> m_order; // row -> record
    QList<int> m_rowOf; // record -> row
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
