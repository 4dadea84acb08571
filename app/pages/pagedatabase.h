#pragma once

#include "app/common/vasomerbasepage.h"
#include "devices/records/recordlibrary.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QIcon;
class QMenu;
class VasomerExperiment;

// The records page: every record pair of the records folder in a table
// (title, rodent, comment, pressure) and, beside it, what the selection asks
// for: "No data", the record viewer for one record, the several-records table
// for more. Rodent and comment are edited in the table; records are
// recalculated, imported, moved to the recycle bin and exported from here.
//
// The records and the folder's rules are a RecordLibrary's, shown through a
// RecordsTableModel; this page builds, connects and displays. A record's
// VasomerExperiment is made when first asked for and lives until the next
// reload; the viewer and the several-records table only borrow them. A record
// is known by the path of its ".exp", compared exactly.
class PageDatabase : public VasomerBasePage
{
    Q_OBJECT
public:
    explicit PageDatabase(QWidget* parent = nullptr);
    ~PageDatabase() override;

    QString title() const override;
    QString icon() const override;
    // The title and icon of its navigation button, known before the page is.
    static QString pageTitle();
    static QString pageIcon();

    // The next showing of the page reloads it (a device panel saved a record).
    void setNeedsReload();
    // How long the folder is read before the table says it is reading it;
    // 500 ms unless set (tests show it at once with 0).
    static void setReadingNoticeDelay(int ms);
    // Scrolls the table to its current row, if any.
    void scrollToCurrent();

    // Writes the viewer's record (single) or the several-records table's
    // records into a file the user chooses; see RecordExport for the files.
    void exportRecords(bool single);

    // The record with exactly this ".exp" path, or null.
    VasomerExperiment* findExperiment(const QString& path) const;
    // The ".exp" paths of the selected rows, each once, in selection order;
    // the selected rows (each once) go to `rows` when given.
    QStringList selectedPaths(QList<int>* rows = nullptr) const;
    // The table's menu, or null over an empty table: for the selected
    // records (for one Recalculate and Show in folder, then Remove for one or
    // several), then "Sort by" with a check for each column and one for the
    // descending order. Its record entries act on the records selected when
    // it was built.
    std::unique_ptr<QMenu> buildRecordsMenu();
    // That menu at a point on the screen, until it is closed.
    void showRecordsMenu(const QPoint& globalPos);

    // Tells the person what a start did with the removal of records that
    // the last session's end cut short (RecordLibrary::
    // finishInterruptedRemovals), in one box; nothing when there is none.
    static void reportInterruptedRemovals(const QList<RecordLibrary::InterruptedRemoval>& removals);

public slots:
    // Reads the records folder again; the selection comes back through the
    // LastExperimentPath setting.
    void reload();

protected slots:
    void manageSelection();
    void importRecords();
    void removeExperiments(QStringList paths);
    void recalcExperiment(VasomerExperiment* exp);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Says which records the last listing left out because their ".exp" is
    // no regular file (RecordLibrary::list), once for each.
    void tellNotFiles();
    void addRecordEntries(QMenu* menu, const QStringList& paths, const std::function<QIcon(const char*)>& icon);
    void addSortEntries(QMenu* menu);

    struct Private;
    std::unique_ptr<Private> const d;
};
