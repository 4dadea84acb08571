#include "app/pages/pagedatabase.h"

#include "app/common/settingselectors.h"
#include "app/common/vasomeruicommon.h"
#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "app/records/columnwidths.h"
#include "app/records/multiexperimentviewer.h"
#include "app/records/recordexport.h"
#include "app/records/recordstablemodel.h"
#include "app/records/recordsummary.h"
#include "app/viewer/experimentviewer.h"
#include "core/files/filedialogs.h"
#include "core/files/fileutilities.h"
#include "core/helpers/apphelper.h"
#include "core/helpers/connectionhelper.h"
#include "core/threads/longtask.h"
#include "devices/records/recordlibrary.h"
#include "devices/vasomerexperiment.h"
#include "widgets/dialogs/taskprogressdialog.h"
#include "widgets/properties/propertylistcontrol.h"
#include "widgets/tables/wholetextheader.h"
#include "widgets/tables/wholetexttipdelegate.h"
#include "widgets/theme/stylehelper.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <numeric>
#include <cmath>

namespace {

constexpr int TitleColumn = RecordsTableModel::TitleColumn;
constexpr int RodentColumn = RecordsTableModel::RodentColumn;
constexpr int CommentColumn = RecordsTableModel::CommentColumn;
constexpr int PressureColumn = RecordsTableModel::PressureColumn;
constexpr int ColumnCount = RecordsTableModel::ColumnCount;
constexpr int MinimumTableWidth = 200;
constexpr int MinimumSectionWidth = 70;
// What a header cut short still shows of its text.
constexpr int CutHeaderLetters = 3;
// Beyond a title's text and the item's margins, what the view's text
// layout takes, so that a title cut to its end shows all of it.
constexpr int TitleSlack = 4;
// Reading a folder of a few thousand records goes unnoticed; one that takes
// longer says so in the table.
int readingNoticeDelayMs = 500;

QString recordsFolder()
{
    return VasomerModel::Instance() ? VasomerModel::Instance()->getRecordsFolder() : QString();
}

// The records' menu from the keyboard: the Menu key and Shift+F10, and the
// context-menu request a platform makes from the keyboard, open it at the
// current row instead of at the mouse pointer.
class KeyboardMenuFilter : public QObject
{
public:
    KeyboardMenuFilter(QAbstractItemView* table, std::function<void(const QPoint&)> show)
        : QObject(table)
        , m_table(table)
        , m_show(std::move(show))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_table)
            return QObject::eventFilter(watched, event);
        bool fromKeyboard = false;
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
            fromKeyboard = (key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier)
                || (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
        } else if (event->type() == QEvent::ContextMenu) {
            fromKeyboard = static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
        }
        if (!fromKeyboard)
            return QObject::eventFilter(watched, event);
        event->accept();
        QWidget* viewport = m_table->viewport();
        QRect row = m_table->visualRect(m_table->currentIndex()).intersected(viewport->rect());
        const QPoint at = row.isValid() ? QPoint(row.left() + 8, row.bottom()) : viewport->rect().topLeft();
        m_show(viewport->mapToGlobal(at));
        return true;
    }

private:
    QAbstractItemView* m_table;
    std::function<void(const QPoint&)> m_show;
};

QPushButton* exportButton(const QString& objectName)
{
    return VasomerUICommon::createButton(QStringLiteral(":/icons/excel.svg"),
                                         QCoreApplication::translate("PageDatabase", "Export to spreadsheet"),
                                         QCoreApplication::translate("PageDatabase", "Export"), objectName);
}

// The scale selectors the experiment page shows too.
QWidget* scaleSelectors(VasomerSettings* s)
{
    const SettingSelectors::Scales scales = SettingSelectors::scales(s);
    for (const SettingSelectors::Selector& selector : scales.selectors)
        selector.control->setObjectName(selector.property + QStringLiteral("Selector"));
    return scales.holder;
}

// What the export's progress box says: the records written, then that the
// file is written (Cancel still stops it), then that it is put in place,
// which nothing stops (the box offers no Cancel then).
TaskProgressDialog::TextFunction exportProgressText(const LongTask& task)
{
    return [&task](int done, int total) {
        switch (task.stage()) {
        case LongTask::Stage::Committing: return PageDatabase::tr("Saving the file…");
        case LongTask::Stage::Finishing:
            return task.isCancelled() ? PageDatabase::tr("Stopping…") : PageDatabase::tr("Writing the file…");
        case LongTask::Stage::Steps: break;
        }
        if (task.isCancelled())
            return PageDatabase::tr("Stopping…");
        return PageDatabase::tr("Exported %1 of %n records", nullptr, total).arg(done);
    };
}

// The records folder in the file manager; where none can be started, the
// person is told where the folder is, once the desktop has answered.
void openRecordsFolder(QObject* context)
{
    const QString folder = recordsFolder();
    AppHelper::openUrl(QUrl::fromLocalFile(folder), context, [folder](bool opened) {
        if (!opened)
            AppHelper::warningMessage(PageDatabase::tr("The records folder could not be opened: no file manager could "
                                                       "be started.\nThe records are in the folder:\n%1")
                                          .arg(QDir::toNativeSeparators(QDir::cleanPath(folder))),
                                      PageDatabase::tr("Open in explorer"), QMessageBox::Warning);
    });
}

// A record's file selected in the file manager; where none can be reached,
// the person is told where the record's files are.
void showRecordInFolder(const QString& path, QObject* context)
{
    AppHelper::showInFolder(path, context, [path](bool shown) {
        if (!shown)
            AppHelper::warningMessage(PageDatabase::tr("The folder could not be shown: no file manager could be "
                                                       "started.\nThe record's files are in the folder:\n%1")
                                          .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath())),
                                      PageDatabase::tr("Show in folder"), QMessageBox::Warning);
    });
}

// What the settings ask for after an export that worked. Where the desktop
// cannot do it, the person is told where the file was written: else they
// could not tell that the export worked, nor where to find it.
void afterExport(const QString& fileName, VasomerSettings::ExportBehaviorOption behavior, QObject* context)
{
    const QString shown = QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
    switch (behavior) {
    case VasomerSettings::OnExport_OpenFile:
        AppHelper::openUrl(QUrl::fromLocalFile(fileName), context, [shown](bool opened) {
            if (!opened)
                AppHelper::warningMessage(PageDatabase::tr("The export has been written to the file:\n%1\nbut it could "
                                                           "not be opened: no application for it could be started.")
                                              .arg(shown),
                                          PageDatabase::tr("Export"), QMessageBox::Information);
        });
        break;
    case VasomerSettings::OnExport_OpenFolder:
        AppHelper::showInFolder(fileName, context, [shown](bool opened) {
            if (!opened)
                AppHelper::warningMessage(PageDatabase::tr("The export has been written to the file:\n%1\nbut its "
                                                           "folder could not be shown: no file manager could be started.")
                                              .arg(shown),
                                          PageDatabase::tr("Export"), QMessageBox::Information);
        });
        break;
    case VasomerSettings::OnExport_DoNothing:
        break;
    }
}

// Rows as selection ranges, neighbours merged: a select-all over thousands of
// rows becomes one range rather than thousands.
QItemSelection wholeRows(QAbstractItemModel* model, QList<int> rows)
{
    QItemSelection selection;
    std::sort(rows.begin(), rows.end());
    const int lastColumn = model->columnCount() - 1;
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype j = i;
        while (j + 1 < rows.size() && rows[j + 1] <= rows[j] + 1)
            ++j;
        selection.select(model->index(rows[i], 0), model->index(rows[j], lastColumn));
        i = j + 1;
    }
    return selection;
}

} // namespace

struct PageDatabase::Private
{
    // The records and the folder's rules; the table shows them through
    // the model.
    RecordLibrary library;
    RecordsTableModel* model = nullptr;
    ConnectionHelper ownConnections;
    QTableView* table = nullptr;
    QWidget* tableViewport = nullptr;
    QStackedWidget* stack = nullptr;
    QLabel* noData = nullptr;
    QWidget* viewerFrame = nullptr;
    QWidget* multiFrame = nullptr;
    ExperimentViewer* viewer = nullptr;
    MultiExperimentViewer* multiViewer = nullptr;
    QSplitter* splitter = nullptr;
    bool needsReload = false;
    // The first reload takes its sorting from the settings, later ones keep
    // what the header shows.
    bool firstReload = true;
    // Inside manageSelection's own change of the selection.
    bool selecting = false;
    // Long work runs (export, import, removal): what would change the
    // records meanwhile waits, and a reload asked for comes after it.
    bool busy = false;
    bool reloadWhenIdle = false;
    // Over the empty table while a slow folder is read.
    QLabel* reading = nullptr;
    // The ".exp" names of the last listing that hold no regular file, and
    // those the person was told of.
    QStringList notFiles;
    QSet<QString> toldNotFiles;

    // What the table's four columns need, so that the splitter's ratio cannot
    // push Pressure out of view: Title as wide as its contents, Rodent and
    // Comment as their headers, Pressure as its header and values, the
    // vertical scroll bar and the frame.
    int neededTableWidth = MinimumTableWidth;
    // Each column's width with its contents whole, and the least it may be
    // cut to (its header whole, Pressure never cut).
    QList<int> wantedWidths;
    QList<int> floorWidths;
    // The least Rodent, Comment and Title give up to where even their headers
    // whole would push Pressure out of view: a header's first letters, and a
    // title's end.
    QList<int> cutFloorWidths;
    bool fittingColumns = false;
    bool columnsPending = false;

    void fitTableWidth()
    {
        measureColumns();
        int needed = 0;
        for (int column = 0; column < ColumnCount; ++column)
            needed += column == RodentColumn || column == CommentColumn ? floorWidths.value(column)
                                                                        : wantedWidths.value(column);
        const int around = table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table->verticalScrollBar())
                           + 2 * table->frameWidth();
        neededTableWidth = qMax(MinimumTableWidth, needed + around);
        fitColumns();
        keepColumnsInView();
    }

    // What each column wants and the least it may be cut to: its header
    // whole; Pressure is never cut, and a title keeps its end.
    void measureColumns()
    {
        QHeaderView* header = table->horizontalHeader();
        auto* view = static_cast<QAbstractItemView*>(table);
        const QFontMetrics metrics = table->fontMetrics();
        const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
        wantedWidths.clear();
        floorWidths.clear();
        cutFloorWidths.clear();
        // The header measures its sections in bold, as it shows them when
        // their rows are selected.
        QFont bold = header->font();
        bold.setBold(true);
        const QFontMetrics headerMetrics(bold);
        // The header leaves room for the sort indicator in every section, but
        // draws it only in the sorted one. A style sheet's arrow, though,
        // takes its room from every section's text: a whole header gets it
        // back, one cut to its first letters does without.
        QList<int> plainHeaders;
        int arrow = 0;
        {
            const QSignalBlocker quiet(header);
            header->setSortIndicatorShown(false);
            QStyleOptionHeader option;
            option.initFrom(header);
            option.orientation = Qt::Horizontal;
            if (header->style()->inherits("QStyleSheetStyle"))
                arrow = std::max(0, header->style()->subElementRect(QStyle::SE_HeaderArrow, &option, header).width());
            for (int column = 0; column < ColumnCount; ++column)
                plainHeaders << header->sectionSizeHint(column);
            header->setSortIndicatorShown(true);
        }
        for (int column = 0; column < ColumnCount; ++column) {
            const bool sorted = column == header->sortIndicatorSection();
            const int plainWidth = std::max(MinimumSectionWidth, sorted ? header->sectionSizeHint(column)
                                                                         : plainHeaders.value(column));
            const int headerWidth = sorted ? plainWidth : plainWidth + arrow;
            const int wanted = std::max(headerWidth, view->sizeHintForColumn(column));
            wantedWidths << wanted;
            floorWidths << (column == PressureColumn ? wanted : headerWidth);
            const QString text = model->headerData(column, Qt::Horizontal).toString();
            const int cutText = headerMetrics.horizontalAdvance(text.left(CutHeaderLetters) + QChar(0x2026));
            const int wholeText = headerMetrics.horizontalAdvance(text);
            cutFloorWidths << (column == PressureColumn ? floorWidths.last()
                                                        : std::min(plainWidth, std::max(1, plainWidth - wholeText + cutText)));
        }
        int titleKept = 0;
        // A folder of thousands: the first rows stand for them.
        for (int row = 0; row < std::min(model->rowCount(), 200); ++row)
            titleKept = std::max(titleKept, WholeTextTipDelegate::keptTitleWidth(metrics, model->index(row, TitleColumn).data().toString()));
        const int titleKeptCell = titleKept + 2 * margin + TitleSlack;
        floorWidths[TitleColumn] = std::clamp(titleKeptCell, floorWidths[TitleColumn], wantedWidths[TitleColumn]);
        // Its header cut short, a title still keeps its end.
        cutFloorWidths[TitleColumn] =
            std::min(floorWidths[TitleColumn], std::max(titleKeptCell, cutFloorWidths[TitleColumn]));
    }

    // The columns in the table's width: with room to spare Rodent, Comment
    // and Pressure share it; short of room Rodent and Comment are cut first,
    // then Title, their whole texts in tooltips, and last Rodent's,
    // Comment's and Title's headers; Pressure stays whole.
    void fitColumns()
    {
        QHeaderView* header = table->horizontalHeader();
        if (fittingColumns || wantedWidths.size() != ColumnCount || header->count() != ColumnCount)
            return;
        const QScopedValueRollback<bool> fitting(fittingColumns, true);
        const int room = table->viewport()->width();
        QList<int> widths = wantedWidths;
        int total = 0;
        for (int width : std::as_const(widths))
            total += width;
        if (total <= room) {
            const int spare = room - total;
            widths[RodentColumn] += spare / 3;
            widths[CommentColumn] += spare / 3;
            widths[PressureColumn] += spare - 2 * (spare / 3);
        } else {
            widths = ColumnWidths::shareOut(room, wantedWidths, floorWidths, {{RodentColumn, CommentColumn}, {TitleColumn}});
            // Where even the headers whole leave Pressure out of view (Russian
            // headers beside the several records' table at 800 pixels),
            // Rodent and Comment give up their headers' ends too, then Title:
            // whole in the header's tooltip and for a screen reader.
            if (std::accumulate(widths.cbegin(), widths.cend(), 0) > room && cutFloorWidths.size() == ColumnCount)
                widths = ColumnWidths::shareOut(room, widths, cutFloorWidths, {{RodentColumn, CommentColumn}, {TitleColumn}});
        }
        for (int column = 0; column < ColumnCount; ++column)
            if (header->sectionSize(column) != widths.at(column))
                header->resizeSection(column, widths.at(column));
    }

    // The table's pane gets what its columns need wherever the window has room
    // for that beside the viewer's own minimum. It is not the table's minimum
    // width: that would hold the whole window wider than the smallest screen,
    // where the table scrolls sideways instead.
    void keepColumnsInView()
    {
        // Before the page is shown the splitter's sizes are those of no real
        // window; moving them would change the ratio the first showing takes.
        const QList<int> sizes = splitter && splitter->isVisible() ? splitter->sizes() : QList<int>();
        if (sizes.size() != 2 || sizes[1] <= 0)
            return;
        const int total = sizes[0] + sizes[1];
        // The several records' values want their room too, where the window
        // has it beside the table's least width.
        const int viewNeed = std::max({stack->minimumSizeHint().width(), stack->minimumWidth(),
                                       stack->currentWidget() == multiFrame ? multiViewer->neededWidth() : 0});
        const int room = total - viewNeed;
        const int wanted = qMin(neededTableWidth, room);
        if (sizes[0] < wanted) {
            splitter->setSizes({wanted, total - wanted});
            return;
        }
        // The several records' values come first: the table gives up room
        // down to its least; where the window is narrower still (Russian
        // headers at 800 pixels), further, and its other columns give up
        // their headers' ends so that Pressure stays in view.
        const int given = std::max(wanted, MinimumTableWidth);
        if (sizes[1] < viewNeed && sizes[0] > given)
            splitter->setSizes({given, total - given});
    }

    // The record worked on stays in sight wherever a sorting or a listing
    // puts its row. The view lays its rows out later by itself; it is made
    // to do so now, or it would scroll by the rows it had.
    void showCurrent()
    {
        const QModelIndex current = table ? table->currentIndex() : QModelIndex();
        if (!current.isValid())
            return;
        table->doItemsLayout();
        table->scrollTo(current, QAbstractItemView::EnsureVisible);
    }

    // The viewers let go of the records before the records go.
    void releaseRecords()
    {
        viewer->setExperiment(nullptr);
        multiViewer->setExperiments({});
        library.release();
    }

    // Runs `work` aside while the window paints and answers; a dialog shows
    // its progress once it has taken long enough to be noticed.
    void runTask(PageDatabase* page, LongTask& task, const QString& title, TaskProgressDialog::TextFunction text,
                 const std::function<void()>& work)
    {
        {
            const QScopedValueRollback<bool> working(busy, true);
            TaskProgressDialog dialog(&task, title, std::move(text), page);
            task.runAside(work);
            dialog.finish();
        }
        if (reloadWhenIdle)
            page->reload();
    }

    // The records of `folder`, read aside while the window paints and
    // answers; the table is empty meanwhile and, once the reading has taken
    // long enough to be noticed, says that it is reading the folder.
    RecordLibrary::Listing listFolder(const QString& folder)
    {
        releaseRecords();
        QTimer notice;
        notice.setSingleShot(true);
        QObject::connect(&notice, &QTimer::timeout, reading, [this] { showReading(); });
        if (readingNoticeDelayMs <= 0)
            showReading();
        else
            notice.start(readingNoticeDelayMs);
        LongTask task;
        RecordLibrary::Listing listing;
        {
            const QScopedValueRollback<bool> working(busy, true);
            notFiles.clear();
            task.runAside([&] { listing = RecordLibrary::list(folder, &task, &notFiles); });
        }
        notice.stop();
        reading->hide();
        return listing;
    }

    void showReading()
    {
        reading->setGeometry(table->viewport()->rect());
        reading->show();
    }

    void buildTable(PageDatabase* page)
    {
        model = new RecordsTableModel(&library, page);
        table = new QTableView;
        // A header cut short where Pressure would otherwise leave the view
        // says so with an ellipsis and its tooltip. As the table's own
        // header, it sorts and shows the selection.
        auto* wholeTextHeader = new WholeTextHeader(Qt::Horizontal, table);
        wholeTextHeader->setSectionsClickable(true);
        wholeTextHeader->setHighlightSections(true);
        table->setHorizontalHeader(wholeTextHeader);
        table->setObjectName(QStringLiteral("recordsTable"));
        table->setAccessibleName(page->title());
        table->setModel(model);
        table->setMinimumWidth(MinimumTableWidth);
        table->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Whole rows from the start: with single cells a Ctrl+click could
        // never take a row out of the selection (the rest of the row would
        // bring it back).
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        // The arrows move within the table; Tab leaves it, and so keeps a
        // selection of several rows for the buttons that act on it.
        table->setTabKeyNavigation(false);
        table->setContextMenuPolicy(Qt::CustomContextMenu);
        table->verticalHeader()->hide();
        // One line a record: a title cut short stays on its line.
        table->setWordWrap(false);
        // The page shares the width out among the columns (fitColumns).
        QHeaderView* header = table->horizontalHeader();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setMinimumSectionSize(1);
        auto* delegate = new WholeTextTipDelegate(table);
        delegate->setTitleColumn(TitleColumn);
        table->setItemDelegate(delegate);
        table->setTextElideMode(Qt::ElideMiddle);
        table->installEventFilter(page);
        tableViewport = table->viewport();
        tableViewport->installEventFilter(page);
        // Clicks on the header sort from here on; the first listing takes
        // its sorting from the settings.
        table->setSortingEnabled(true);

        reading = new QLabel(PageDatabase::tr("Reading the folder…"), table->viewport());
        reading->setObjectName(QStringLiteral("readingFolderLabel"));
        reading->setAlignment(Qt::AlignCenter);
        reading->setWordWrap(true);
        reading->setAttribute(Qt::WA_TransparentForMouseEvents);
        reading->hide();
    }
};

PageDatabase::PageDatabase(QWidget* parent) : VasomerBasePage(parent), d(std::make_unique<Private>())
{
    VasomerSettings* s = VasomerModel::currentSettings();

    d->buildTable(this);
    d->ownConnections << connect(d->table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                                 [this] {
                                     if (!d->selecting)
                                         manageSelection();
                                 });
    d->ownConnections << connect(d->table, &QWidget::customContextMenuRequested, this,
                                 [this](const QPoint& pos) { showRecordsMenu(d->table->viewport()->mapToGlobal(pos)); });
    d->table->installEventFilter(
        new KeyboardMenuFilter(d->table, [this](const QPoint& globalPos) { showRecordsMenu(globalPos); }));
    // The columns follow their texts: measured again once the model's
    // changes of a turn of the event loop are in (a reload, a sorting, an
    // edited rodent, a pressure found).
    const auto refit = [this] {
        if (d->columnsPending)
            return;
        d->columnsPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                d->columnsPending = false;
                d->fitTableWidth();
            },
            Qt::QueuedConnection);
    };
    d->ownConnections << connect(d->model, &QAbstractItemModel::modelReset, this, refit);
    d->ownConnections << connect(d->model, &QAbstractItemModel::layoutChanged, this, refit);
    // A sorting moves rows under the view (a marker moved, a rodent edited,
    // a click on a header): the current row is followed into sight.
    d->ownConnections << connect(d->model, &QAbstractItemModel::layoutChanged, this, [this] { d->showCurrent(); });
    d->ownConnections << connect(d->model, &QAbstractItemModel::dataChanged, this, refit);
    d->ownConnections << connect(d->table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, refit);

    d->noData = new QLabel(tr("No data"));
    d->noData->setObjectName(QStringLiteral("noDataLabel"));
    // The theme's hint colour, which reads at 4.5:1 or more on the page in both themes.
    QLabel* noData = d->noData;
    StyleHelper::Link(noData, [noData] {
        noData->setStyleSheet(QStringLiteral("text-align: center; font-size: 20px; color: ")
                              + StyleHelper::ThemeColor(QStringLiteral("--z-sub-text"), QColor(0x595959)).name());
    });
    d->noData->setAlignment(Qt::AlignCenter);

    d->viewer = new ExperimentViewer;
    d->multiViewer = new MultiExperimentViewer;

    QPushButton* recalculate = VasomerUICommon::createIconButton(QStringLiteral(":/resources/images/calculate.svg"),
                                                                 tr("Recalculate"), QStringLiteral("recalculateButton"));
    connect(recalculate, &QPushButton::clicked, this, [this] {
        if (VasomerExperiment* record = d->viewer->getExperiment())
            recalcExperiment(record);
    });
    QPushButton* exportOne = exportButton(QStringLiteral("exportButton"));
    connect(exportOne, &QPushButton::clicked, this, [this] { exportRecords(true); });
    QPushButton* exportSeveral = exportButton(QStringLiteral("exportSeveralButton"));
    connect(exportSeveral, &QPushButton::clicked, this, [this] { exportRecords(false); });

    auto* spacer = new QLabel(QStringLiteral(" "));
    const QString background = QStringLiteral("--z-idle-bg");
    d->viewerFrame = VasomerUICommon::createPageFrame(
        d->viewer, {scaleSelectors(s), nullptr, recalculate, spacer, exportOne}, background);
    d->viewerFrame->setObjectName(QStringLiteral("viewerFrame"));
    d->multiFrame = VasomerUICommon::createPageFrame(d->multiViewer, {nullptr, exportSeveral}, background);
    d->multiFrame->setObjectName(QStringLiteral("multiFrame"));

    d->stack = new QStackedWidget;
    d->stack->setObjectName(QStringLiteral("recordViews"));
    d->stack->setMinimumWidth(300);
    d->stack->addWidget(d->noData);
    d->stack->addWidget(d->viewerFrame);
    d->stack->addWidget(d->multiFrame);

    QPushButton* importButton = VasomerUICommon::createIconButton(
        QStringLiteral(":/resources/images/add_record.svg"), tr("Import record"), QStringLiteral("importButton"));
    connect(importButton, &QPushButton::clicked, this, &PageDatabase::importRecords);
    QPushButton* explorerButton = VasomerUICommon::createIconButton(
        QStringLiteral(":/icons/folder.svg"), tr("Open in explorer"), QStringLiteral("explorerButton"));
    connect(explorerButton, &QPushButton::clicked, this, [this] { openRecordsFolder(this); });
    QPushButton* reloadButton = VasomerUICommon::createIconButton(
        QStringLiteral(":/icons/refresh.svg"), tr("Reload records"), QStringLiteral("reloadButton"));
    connect(reloadButton, &QPushButton::clicked, this, &PageDatabase::reload);
    QWidget* tableFrame = VasomerUICommon::createPageFrame(
        d->table, {nullptr, importButton, explorerButton, reloadButton}, background);
    tableFrame->setObjectName(QStringLiteral("tableFrame"));

    d->splitter = new QSplitter(Qt::Horizontal);
    d->splitter->setChildrenCollapsible(false);
    d->splitter->addWidget(tableFrame);
    d->splitter->addWidget(d->stack);
    // The setting is the table's width over the view's width, not a share
    // of the whole.
    const double ratio = s ? s->getDatabaseSplitterRatio() : VasomerSettings::defaultDatabaseSplitterRatio();
    const double first = std::isfinite(ratio) ? qBound(0.0, ratio * 1000.0, 1.0e6) : 200.0;
    d->splitter->setSizes({int(std::trunc(first)), 1000});
    d->ownConnections << connect(d->splitter, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = d->splitter->sizes();
        if (VasomerSettings* s = VasomerModel::currentSettings(); s && sizes.size() == 2 && sizes[1] > 0)
            s->setDatabaseSplitterRatio(double(sizes[0]) / double(sizes[1]));
    });
    // Laid out again after the splitter has shared out a new width.
    d->splitter->installEventFilter(this);

    setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->splitter);
    d->fitTableWidth();

    // Tab follows the reading order: the table's tools, the table, then the
    // view beside it, its tools before its content (so the Export of several
    // records comes right after the table that chose them): each frame's
    // header joined it before its content.

    // The records are read when the page is first shown: the experiment page
    // comes first, and a lab's folder holds thousands of records.
    d->needsReload = true;
}

PageDatabase::~PageDatabase()
{
    // A page never shown never read its sorting from the settings: its
    // header's would overwrite the user's.
    if (VasomerSettings* s = VasomerModel::currentSettings(); s && d->table && !d->firstReload) {
        const QHeaderView* header = d->table->horizontalHeader();
        s->setSortingColumn(header->sortIndicatorSection());
        s->setSortingOrder(header->sortIndicatorOrder());
        s->save();
    }
    d->ownConnections.clear();
    // The viewers must not outlive the records they borrow, nor the table
    // the library it shows: the page's widgets and the model go here, while
    // the library still exists, not after it with the page's children.
    d->viewer->setExperiment(nullptr);
    d->multiViewer->setExperiments({});
    delete d->splitter;
    d->table = nullptr;
    d->tableViewport = nullptr;
    delete d->model;
}

QString PageDatabase::title() const
{
    return pageTitle();
}

QString PageDatabase::icon() const
{
    return pageIcon();
}

QString PageDatabase::pageTitle()
{
    return tr("Records");
}

QString PageDatabase::pageIcon()
{
    return QStringLiteral(":/resources/images/database.svg");
}

void PageDatabase::setNeedsReload()
{
    d->needsReload = true;
}

void PageDatabase::showEvent(QShowEvent* event)
{
    VasomerBasePage::showEvent(event);
    if (d->needsReload) {
        d->needsReload = false;
        reload();
    }
}

bool PageDatabase::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the resize before the splitter shares out the width.
    if (watched == d->splitter && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, [this] { d->keepColumnsInView(); }, Qt::QueuedConnection);
    // Compared only: the table may be on its way out with the splitter.
    if (watched == d->tableViewport && event->type() == QEvent::Resize)
        d->fitColumns();
    // Another theme or font measures the texts anew.
    if (watched == d->table && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        d->fitTableWidth();
    return VasomerBasePage::eventFilter(watched, event);
}

void PageDatabase::scrollToCurrent()
{
    d->showCurrent();
}

VasomerExperiment* PageDatabase::findExperiment(const QString& path) const
{
    return d->library.findExperiment(path);
}

QStringList PageDatabase::selectedPaths(QList<int>* rows) const
{
    QStringList paths;
    QSet<QString> seenPaths;
    QSet<int> seenRows;
    // The selection's ranges rather than its cells: a select-all over
    // thousands of rows is one range. Within a range the rows come in the
    // order the cells would.
    const QItemSelection selection = d->table->selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            if (seenRows.contains(row))
                continue;
            seenRows.insert(row);
            if (rows)
                rows->append(row);
            const QString path = d->model->pathAt(row);
            if (!path.isEmpty() && !seenPaths.contains(path)) {
                seenPaths.insert(path);
                paths.append(path);
            }
        }
    }
    return paths;
}

std::unique_ptr<QMenu> PageDatabase::buildRecordsMenu()
{
    const QStringList paths = selectedPaths();
    if (paths.isEmpty() && d->model->rowCount() == 0)
        return nullptr;
    auto icon = [](const char* path) {
        return StyleHelper::ColoredIcon(QString::fromLatin1(path), QStringLiteral("#FFF"), QStringLiteral("#303030"));
    };
    auto menu = std::make_unique<QMenu>(this);
    if (!paths.isEmpty())
        addRecordEntries(menu.get(), paths, icon);
    addSortEntries(menu.get());
    return menu;
}

void PageDatabase::addRecordEntries(QMenu* menu, const QStringList& paths,
                                    const std::function<QIcon(const char*)>& icon)
{
    if (paths.size() == 1) {
        const QString path = paths.first();
        connect(menu->addAction(icon(":/resources/images/calculate.svg"), tr("Recalculate experiment")),
                &QAction::triggered, this, [this, path] { recalcExperiment(findExperiment(path)); });
        menu->addSeparator();
        connect(menu->addAction(icon(":/icons/folder.svg"), tr("Show in folder")), &QAction::triggered, this,
                [this, path] { showRecordInFolder(path, this); });
        menu->addSeparator();
    }
    connect(menu->addAction(icon(":/icons/delete.svg"),
                            paths.size() == 1 ? tr("Remove experiment") : tr("Remove experiments")),
            &QAction::triggered, this, [this, paths] { removeExperiments(paths); });
    menu->addSeparator();
}

void PageDatabase::addSortEntries(QMenu* menu)
{
    // The header's clicks for the keyboard and for assistive technology: a
    // check for the column the table is sorted by, and its direction.
    QMenu* sortMenu = menu->addMenu(tr("Sort by"));
    sortMenu->setObjectName(QStringLiteral("sortMenu"));
    const QHeaderView* header = d->table->horizontalHeader();
    const int sorted = header->sortIndicatorSection();
    const Qt::SortOrder order = header->sortIndicatorOrder();
    auto* columns = new QActionGroup(sortMenu);
    columns->setExclusive(true);
    for (int column = 0; column < ColumnCount; ++column) {
        QAction* action = sortMenu->addAction(RecordsTableModel::headerTexts().at(column));
        action->setCheckable(true);
        action->setChecked(column == sorted);
        columns->addAction(action);
        connect(action, &QAction::toggled, this, [this, column](bool checked) {
            if (checked)
                d->table->sortByColumn(column, d->table->horizontalHeader()->sortIndicatorOrder());
        });
    }
    sortMenu->addSeparator();
    QAction* descending = sortMenu->addAction(tr("Descending order"));
    descending->setCheckable(true);
    descending->setChecked(order == Qt::DescendingOrder);
    connect(descending, &QAction::toggled, this, [this](bool checked) {
        const int column = std::clamp(d->table->horizontalHeader()->sortIndicatorSection(), 0, ColumnCount - 1);
        d->table->sortByColumn(column, checked ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
}

void PageDatabase::showRecordsMenu(const QPoint& globalPos)
{
    if (const std::unique_ptr<QMenu> menu = buildRecordsMenu())
        menu->exec(globalPos);
}

void PageDatabase::reload()
{
    if (d->busy) {
        d->reloadWhenIdle = true;
        return;
    }
    d->reloadWhenIdle = false;
    d->needsReload = false;
    d->viewer->setExperiment(nullptr);
    d->multiViewer->setExperiments({});
    VasomerSettings* s = VasomerModel::currentSettings();
    const QString folder = recordsFolder();
    d->library.tidyBeforeFirstListing(folder);
    d->library.adopt(d->listFolder(folder));
    tellNotFiles();

    QHeaderView* header = d->table->horizontalHeader();
    int sortColumn = header->sortIndicatorSection();
    Qt::SortOrder sortOrder = header->sortIndicatorOrder();
    if (d->firstReload && s) {
        sortColumn = s->getSortingColumn();
        sortOrder = s->getSortingOrder();
    }
    d->firstReload = false;
    if (sortColumn < 0 || sortColumn >= ColumnCount)
        sortColumn = TitleColumn;

    // The record shown last is selected again; the listing's rows are the
    // library's order until sorted, and the selection follows its row.
    const QString lastPath = s ? s->getLastExperimentPath() : QString();
    const int selectRow = lastPath.isEmpty() ? -1 : d->model->rowOf(d->library.indexOf(lastPath));
    if (selectRow >= 0) {
        const QScopedValueRollback<bool> quiet(d->selecting, true);
        d->table->selectionModel()->setCurrentIndex(d->model->index(selectRow, 0),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    {
        // The indicator without the view's own sorting on its change: one
        // sort, here, also when the indicator stays as it was.
        const QSignalBlocker blocker(header);
        header->setSortIndicator(sortColumn, sortOrder);
    }
    d->model->sort(sortColumn, sortOrder);
    d->fitTableWidth();
    manageSelection();
    // Once more when the columns are fitted and the page laid out: a first
    // showing sizes the table after this.
    d->showCurrent();
    QMetaObject::invokeMethod(this, [this] { d->showCurrent(); }, Qt::QueuedConnection);
    // Asked for while the folder was being read: the folder may have changed.
    if (d->reloadWhenIdle)
        QMetaObject::invokeMethod(this, &PageDatabase::reload, Qt::QueuedConnection);
}

void PageDatabase::tellNotFiles()
{
    // Once for each such name: a reload lists the folder again.
    QStringList news;
    for (const QString& name : std::as_const(d->notFiles)) {
        if (!d->toldNotFiles.contains(name))
            news.append(name);
    }
    d->toldNotFiles = QSet<QString>(d->notFiles.cbegin(), d->notFiles.cend());
    if (news.isEmpty())
        return;
    // After the table shows the records that are listed.
    QTimer::singleShot(0, this, [news] {
        AppHelper::warningMessage(tr("%n record(s) of the records folder are not listed: their properties file "
                                     "(.exp) is not an ordinary file (a named pipe, a device or a socket), which "
                                     "cannot be read as a record's properties. It is left as it is.",
                                     nullptr, int(news.size())),
                                  tr("Records"), QMessageBox::Warning, news.join(QLatin1Char('\n')));
    });
}

void PageDatabase::setReadingNoticeDelay(int ms)
{
    readingNoticeDelayMs = ms;
}

void PageDatabase::manageSelection()
{
    d->viewer->setExperiment(nullptr);
    d->multiViewer->setExperiments({});

    QList<int> rows;
    const QStringList paths = selectedPaths(&rows);
    {
        // A click on one cell selects its whole row.
        const QScopedValueRollback<bool> quiet(d->selecting, true);
        d->table->selectionModel()->select(wholeRows(d->model, rows), QItemSelectionModel::Select);
    }

    QString shownPath;
    if (paths.isEmpty()) {
        d->stack->setCurrentWidget(d->noData);
    } else if (paths.size() == 1) {
        // A path without record (its files went behind the page's back)
        // shows the viewer with empty plots.
        if (VasomerExperiment* record = findExperiment(paths.first())) {
            d->viewer->setExperiment(record);
            shownPath = paths.first();
        }
        d->stack->setCurrentWidget(d->viewerFrame);
    } else {
        QList<VasomerExperiment*> shown;
        shown.reserve(paths.size());
        for (const QString& path : paths) {
            if (VasomerExperiment* record = findExperiment(path))
                shown.append(record);
        }
        d->multiViewer->setExperiments(shown);
        d->stack->setCurrentWidget(d->multiFrame);
    }
    // The view beside the table may want another share of the width.
    QMetaObject::invokeMethod(this, [this] { d->keepColumnsInView(); }, Qt::QueuedConnection);
    if (VasomerSettings* s = VasomerModel::currentSettings())
        s->setLastExperimentPath(shownPath);
}

void PageDatabase::recalcExperiment(VasomerExperiment* exp)
{
    if (d->busy)
        return;
    QString unreadable;
    if (RecordLibrary::recalculate(
            exp,
            [this] {
                return AppHelper::confirmDestructiveDialog(
                    tr("Recalculate"), tr("All blood pressure data\nin this experiment will be reset.\nContinue?"),
                    QMessageBox::Information);
            },
            &unreadable)
        || unreadable.isEmpty())
        return;
    AppHelper::warningMessage(
        tr("Record \"%1\" was not recalculated: its signal file \"%2\" cannot be read (%3). The record keeps its "
           "results.")
            .arg(exp->getTitle(), QDir::toNativeSeparators(VasomerExperiment::edfPathFor(exp->getFilepath())),
                 unreadable),
        tr("Recalculate"), QMessageBox::Warning);
}

namespace {

// Why a file of an import did not come, as a clause of the report's line.
QString importReason(const RecordLibrary::ImportFailure& failure)
{
    // Read, but no record's signals: the reader's reason.
    if (!failure.unreadableSignals.isEmpty())
        return PageDatabase::tr("it cannot be read as a record's signal file (%1)").arg(failure.unreadableSignals);
    // Read, but no record's properties: in the recovery offer's words.
    switch (failure.properties) {
    case RecordFolder::PropertiesKind::Unreadable:
        return PageDatabase::tr("its properties file \"%1\" cannot be read").arg(failure.file);
    case RecordFolder::PropertiesKind::OtherDocument:
        return PageDatabase::tr("its properties file \"%1\" holds no measurement").arg(failure.file);
    case RecordFolder::PropertiesKind::Record:
        break;
    }
    const FileOperations::FileFailure& why = failure.failure;
    // The chosen file itself, or the ".exp" beside it.
    if (why.reading && failure.file == failure.chosen) {
        switch (why.reason) {
        case FileOperations::FileFailure::Missing:
            return PageDatabase::tr("it is no longer there");
        case FileOperations::FileFailure::NoPermission:
            return PageDatabase::tr("no permission to read it");
        case FileOperations::FileFailure::NotAFile:
            return PageDatabase::tr("it is not an ordinary file");
        default:
            return PageDatabase::tr("it could not be read (%1)").arg(why.systemText);
        }
    }
    if (why.reading) {
        switch (why.reason) {
        case FileOperations::FileFailure::Missing:
            return PageDatabase::tr("\"%1\" is no longer there").arg(failure.file);
        case FileOperations::FileFailure::NoPermission:
            return PageDatabase::tr("no permission to read \"%1\"").arg(failure.file);
        case FileOperations::FileFailure::NotAFile:
            return PageDatabase::tr("\"%1\" is not an ordinary file").arg(failure.file);
        default:
            return PageDatabase::tr("\"%1\" could not be read (%2)").arg(failure.file, why.systemText);
        }
    }
    switch (why.reason) {
    case FileOperations::FileFailure::NoRoom:
        return PageDatabase::tr("the disk of the records folder is full");
    case FileOperations::FileFailure::NoPermission:
        return PageDatabase::tr("no permission to write into the records folder");
    case FileOperations::FileFailure::Missing:
        return PageDatabase::tr("the records folder is not there");
    case FileOperations::FileFailure::Exists:
        return PageDatabase::tr("\"%1\" is already in the records folder").arg(failure.file);
    default:
        return PageDatabase::tr("\"%1\" could not be written (%2)").arg(failure.file, why.systemText);
    }
}

// Why a file did not go to the recycle bin.
QString trashReason(const FileOperations::FileFailure& why)
{
    switch (why.reason) {
    case FileOperations::FileFailure::NoRecycleBin:
        // With the folder of the bin that took no new file, and why.
        return why.systemText.isEmpty() ? PageDatabase::tr("no recycle bin can be reached")
                                        : PageDatabase::tr("the recycle bin takes no new files: %1").arg(why.systemText);
    case FileOperations::FileFailure::NoPermission:
        return PageDatabase::tr("no permission to move it");
    default:
        return why.systemText.isEmpty() ? PageDatabase::tr("the system gave no reason") : why.systemText;
    }
}

// Why the journal of a removal could not be written, as the import says why
// a file could not be written into the records folder.
QString journalReason(const FileOperations::FileFailure& why)
{
    switch (why.reason) {
    case FileOperations::FileFailure::NoRoom:
        return PageDatabase::tr("the disk of the records folder is full");
    case FileOperations::FileFailure::NoPermission:
        return PageDatabase::tr("no permission to write into the records folder");
    default:
        return why.systemText.isEmpty() ? PageDatabase::tr("the system gave no reason") : why.systemText;
    }
}

QString removalFailureText(const RecordLibrary::RemovalFailure& failure)
{
    if (failure.journalNotWritten)
        return PageDatabase::tr("Record \"%1\" stays in the records folder: the note that lets its removal be "
                                "finished after a crash could not be written (%2).")
            .arg(failure.title, journalReason(failure.failure));
    if (failure.edfAt.isEmpty())
        return PageDatabase::tr("Record \"%1\" stays in the records folder: \"%2\" could not be moved to the recycle "
                                "bin (%3).")
            .arg(failure.title, failure.file, trashReason(failure.failure));
    return PageDatabase::tr("Record \"%1\" is no longer whole: \"%2\" could not be moved to the recycle bin (%3), "
                            "and its data file is now at \"%4\". Put that file back into the records folder to "
                            "restore the record.")
        .arg(failure.title, failure.file, trashReason(failure.failure), QDir::toNativeSeparators(failure.edfAt));
}

} // namespace

void PageDatabase::reportInterruptedRemovals(const QList<RecordLibrary::InterruptedRemoval>& removals)
{
    if (removals.isEmpty())
        return;
    using Outcome = RecordLibrary::InterruptedRemoval::Outcome;
    int inBin = 0;
    int inFolder = 0;
    QStringList records;
    bool whole = true;
    for (const RecordLibrary::InterruptedRemoval& removal : removals) {
        const QString edf = removal.title + QStringLiteral(".edf");
        switch (removal.outcome) {
        case Outcome::InRecycleBin:
            ++inBin;
            break;
        case Outcome::Completed:
            ++inBin;
            // The file that followed tells which of the two had stayed.
            if (removal.file.endsWith(QLatin1String(".edf"), Qt::CaseInsensitive))
                records << tr("Record \"%1\" had been split when the program ended: its properties file was in the "
                              "recycle bin, its data file in the records folder. Both files are in the recycle bin "
                              "now.")
                               .arg(removal.title);
            else
                records << tr("Record \"%1\" had been split when the program ended: its data file was in the "
                              "recycle bin, its properties file in the records folder. Both files are in the "
                              "recycle bin now.")
                               .arg(removal.title);
            break;
        case Outcome::InFolder:
            ++inFolder;
            break;
        case Outcome::DataInRecycleBin:
            whole = false;
            records << tr("Record \"%1\" is not whole: its data file is in the recycle bin, and \"%2\" could not "
                          "follow it there (%3). Restore \"%4\" from the recycle bin into the records folder to "
                          "bring the record back; the next start tries again.")
                           .arg(removal.title, removal.file, trashReason(removal.failure), edf);
            break;
        case Outcome::NotRemoved:
            whole = false;
            records << tr("Record \"%1\" is not whole: its properties file is gone, and \"%2\" could not be moved "
                          "to the recycle bin (%3); the next start tries again.")
                           .arg(removal.title, removal.file, trashReason(removal.failure));
            break;
        }
    }
    QStringList counts{tr("The last session ended while %n records were being moved to the recycle bin.", nullptr,
                          int(removals.size()))};
    if (inBin > 0)
        counts << tr("%n of them are in the recycle bin.", nullptr, inBin);
    if (inFolder > 0)
        counts << tr("%n of them were not reached and are still in the records folder.", nullptr, inFolder);
    QStringList paragraphs{counts.join(QLatin1Char(' '))};
    paragraphs << records;
    AppHelper::warningMessage(paragraphs.join(QStringLiteral("\n\n")), tr("Remove"),
                              whole ? QMessageBox::Information : QMessageBox::Warning);
}

void PageDatabase::removeExperiments(QStringList paths)
{
    if (paths.isEmpty() || d->busy)
        return;
    // The number and its words are one text: how the noun and the adjective
    // follow the number is the language's own business.
    const int n = int(paths.size());
    const QString question = n == 1 ? tr("Remove selected experiment") + QLatin1Char('?')
                                    : tr("Remove %n selected experiments?", nullptr, n);
    if (!AppHelper::confirmDestructiveDialog(tr("Remove"), question, QMessageBox::Information))
        return;
    // The records let go of their files before the files go.
    d->releaseRecords();
    LongTask task;
    task.setTotal(int(paths.size()));
    RecordLibrary::RemovalResult result;
    d->runTask(
        this, task, tr("Remove"),
        [](int done, int total) { return tr("Removed %1 of %n records", nullptr, total).arg(done); },
        [&] { result = RecordLibrary::moveToTrash(paths, &task); });
    // The table shows what stayed behind the report.
    reload();
    if (result.failed.isEmpty())
        return;
    QStringList details;
    for (const RecordLibrary::RemovalFailure& failure : std::as_const(result.failed))
        details.append(removalFailureText(failure));
    AppHelper::warningMessage(
        tr("%n records could not be moved to the recycle bin", nullptr, int(result.failed.size())), tr("Remove"),
        QMessageBox::Warning, details.join(QStringLiteral("\n\n")));
}

void PageDatabase::importRecords()
{
    if (d->busy)
        return;
    VasomerSettings* s = VasomerModel::currentSettings();
    // Only a folder that is there: the dialog would propose the name of one
    // that is not as a file to open.
    const QString start = FileDialogs::existingFolder(
        {s ? s->getLastImportFolder() : QString(), QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
         VasomerModel::Instance() ? VasomerModel::Instance()->getDataFolder() : QString()});
    // Both cases of the suffix: file dialogs on case-sensitive systems would
    // hide "X.EDF" copied from a Windows machine.
    const QStringList chosen = FileDialogs::getOpenFileNames(this, tr("Import records"), start,
                                                            tr("Vasomer records") + QStringLiteral(" (*.edf *.EDF)"));
    if (chosen.isEmpty())
        return;
    // What lay beside each chosen file now, when the person chose it: a pair
    // whose ".exp" goes before its turn is not imported without it.
    const QList<RecordLibrary::ImportSource> sources = RecordLibrary::importSources(chosen);

    LongTask task;
    task.setTotal(int(chosen.size()));
    RecordLibrary::ImportResult result;
    const QString folder = recordsFolder();
    d->runTask(
        this, task, tr("Import records"),
        [](int done, int total) { return tr("Imported %1 of %n records", nullptr, total).arg(done); },
        [&] { result = RecordLibrary::importFiles(folder, sources, &task); });
    // What did not come first, then the new names.
    QStringList reports;
    for (const RecordLibrary::ImportFailure& failure : std::as_const(result.failed))
        reports.append(tr("File \"%1\"\nwas not imported: %2.").arg(failure.chosen, importReason(failure)));
    for (const RecordLibrary::Rename& rename : std::as_const(result.renamed))
        reports.append(tr("File") + QStringLiteral(" \"") + rename.from + QStringLiteral("\" \n") + tr("was imported as")
                       + QStringLiteral(" \"") + rename.to + QLatin1Char('"'));
    if (s)
        s->setLastImportFolder(result.lastFolder);
    // A short summary; the names, however many, wait behind the details.
    const int unreadableSignals = int(std::count_if(result.failed.cbegin(), result.failed.cend(),
                                                    [](const auto& failure) { return !failure.unreadableSignals.isEmpty(); }));
    const int unreadable = int(std::count_if(result.failed.cbegin(), result.failed.cend(), [](const auto& failure) {
        return failure.properties != RecordFolder::PropertiesKind::Record;
    }));
    const int failed = int(result.failed.size()) - unreadable - unreadableSignals;
    QStringList summary;
    if (!result.failed.isEmpty())
        summary << tr("%n records were imported", nullptr, result.imported);
    if (failed > 0)
        summary << tr("%n records could not be imported", nullptr, failed);
    // Left out by the rules by which the recovery folder sets such a pair aside.
    if (unreadableSignals > 0)
        summary << tr("%n records were not imported: their signal files cannot be read", nullptr, unreadableSignals);
    if (unreadable > 0)
        summary << tr("%n records were not imported: their properties files cannot be read", nullptr, unreadable);
    if (!result.renamed.isEmpty())
        summary << tr("%n records were imported under new names", nullptr, int(result.renamed.size()));
    if (!summary.isEmpty())
        AppHelper::warningMessage(summary.join(QLatin1Char('\n')), tr("Import warning"), QMessageBox::Warning,
                                  reports.join(QStringLiteral("\n\n")));
    reload();
}

void PageDatabase::exportRecords(bool single)
{
    if (d->busy)
        return;
    QList<VasomerExperiment*> records;
    if (single) {
        if (VasomerExperiment* record = d->viewer->getExperiment())
            records.append(record);
    } else {
        records = d->multiViewer->getExperiments();
    }
    if (records.isEmpty())
        return;

    VasomerSettings* s = VasomerModel::currentSettings();
    QString folder = s ? s->getLastExportFolder() : QString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = recordsFolder();
    const QStringList& filters = RecordExport::filters();
    QString filter = s ? s->getLastExportFilter() : QString();
    if (filter.isEmpty() || !filters.contains(filter))
        filter = filters.first();

    QString fileName = FileDialogs::getSaveFileName(
        this, tr("Export"), FileUtilities::FolderSlash(folder) + RecordExport::proposedFileName(records, filter),
        filters.join(QStringLiteral(";;")), &filter);
    if (fileName.isEmpty())
        return;
    if (!filters.contains(filter))
        filter = filters.first();
    if (s) {
        s->setLastExportFolder(QFileInfo(fileName).absolutePath());
        s->setLastExportFilter(filter);
    }

    // The dialog asked before replacing the name it returned, not one with a
    // suffix added here.
    const QString withSuffix = RecordExport::withFilterSuffix(fileName, filter);
    if (withSuffix != fileName && QFileInfo::exists(withSuffix)
        && !AppHelper::confirmDestructiveDialog(tr("Export"),
                                                tr("The file \"%1\" already exists.\nReplace it?")
                                                    .arg(QDir::toNativeSeparators(withSuffix)),
                                                QMessageBox::Question))
        return;
    fileName = withSuffix;

    // Worked out from the records as they are now, by the same rules as the
    // table shows them, so that the summary agrees with the record sheets.
    const XLSXHelper::Rows summary = single ? XLSXHelper::Rows() : RecordSummary(records).sheetRows();
    // Thousands of records with all their samples take many seconds: the
    // file is written aside, the records read here between the window's events.
    LongTask task;
    task.setTotal(int(records.size()));
    bool written = false;
    QString error;
    const bool essential = RecordExport::isEssential(filter);
    // The suffix typed decides the format, the filter only the content.
    const bool csv = RecordExport::isCsvFile(fileName, filter);
    d->runTask(this, task, tr("Export"), exportProgressText(task),
               [&] { written = RecordExport::write(records, summary, essential, fileName, csv, &task, &error); });
    if (task.isCancelled()) {
        // A cancel in time leaves the file as it was and is no error; one
        // that came while the file was put in place could not stop it.
        if (written)
            AppHelper::warningMessage(
                tr("The export could not be stopped any more: \"%1\" has been written.").arg(fileName), QString(),
                QMessageBox::Information);
        return;
    }
    if (!written) {
        QString text = tr("Error saving") + QStringLiteral(" \"") + fileName + QLatin1Char('"');
        if (!error.isEmpty())
            text += QLatin1Char('\n') + error;
        AppHelper::warningMessage(text, QString(), QMessageBox::Warning);
        return;
    }
    afterExport(fileName, s ? s->getExportBehavior() : VasomerSettings::OnExport_DoNothing, this);
}
