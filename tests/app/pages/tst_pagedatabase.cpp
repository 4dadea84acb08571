// The records page driven as a person drives it: clicks in the table, the
// header and the buttons, keys in the editors, context menus chosen by
// keyboard, file dialogs and message boxes answered through their seams, and
// nothing opened on the desktop (a URL handler takes the requests). What the
// page says in both languages and themes is tested in
// tst_pagedatabasemessages, the page at each window size in
// tst_pagedatabasesizes.

#include "accessibletesting.h"
#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "app/pages/pagedatabase.h"
#include "app/records/multiexperimentviewer.h"
#include "app/records/recordexport.h"
#include "app/records/recordstablemodel.h"
#include "app/shell/mainwindow.h"
#include "app/viewer/experimentviewer.h"
#include "app/viewer/signalviewer.h"
#include "core/helpers/apphelper.h"
#include "core/tables/xlsxdocument.h"
#include "core/threads/longtask.h"
#include "devices/comvasomerdiscovery.h"
#include "devices/vasomerexperiment.h"
#include "devices/vasomeronlineexperiment.h"
#include "devices/virtualvasomerdevice.h"
#include "openedlinks.h"
#include "tabwalk.h"
#include "testfiles.h"
#include "tests/app/apptesting.h"
#include "tests/app/recordfixtures.h"
#include "tests/devices/simulatedclock.h"
#include "testsupport.h"
#include "themetesting.h"
#include "widgets/controls/alertlabel.h"
#include "widgets/dialogs/taskprogressdialog.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <cerrno>
#include <memory>

using AppTesting::answerMessages;
using AppTesting::chooseMenuEntry;
using AppTesting::MessageLog;
using AppTesting::rightClick;
using RecordFixtures::Values;

using AppTesting::ShowWatcher;
using TestFiles::filesIn;

class TestPageDatabase : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<VasomerModel> m_model;
    OpenedLinks m_urls{{QStringLiteral("file")}};
    MessageLog m_messages;

    VasomerSettings* settings() const { return m_model->getSettings(); }
    QString folder() const { return m_model->getRecordsFolder(); }
    QString expPath(const QString& base) const { return folder() + base + QStringLiteral(".exp"); }

    static QString trashFolder()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    }

    static QTableView* table(PageDatabase& page) { return page.findChild<QTableView*>(QStringLiteral("recordsTable")); }
    static QStackedWidget* views(PageDatabase& page) { return page.findChild<QStackedWidget*>(QStringLiteral("recordViews")); }
    static QPushButton* button(PageDatabase& page, const char* name)
    {
        return page.findChild<QPushButton*>(QString::fromLatin1(name));
    }

    static QLineEdit* openEditor(QTableView* t)
    {
        for (QLineEdit* editor : t->viewport()->findChildren<QLineEdit*>())
            if (editor->isVisible())
                return editor;
        return nullptr;
    }

    static QModelIndex cell(QTableView* t, int row, int c) { return t->model()->index(row, c); }
    static int rowCount(QTableView* t) { return t->model()->rowCount(); }
    // Where a cell shows, in the viewport.
    static QPoint cellCentre(QTableView* t, int row, int c) { return t->visualRect(cell(t, row, c)).center(); }

    static QStringList column(QTableView* t, int c)
    {
        QStringList texts;
        for (int row = 0; row < rowCount(t); ++row)
            texts << cell(t, row, c).data().toString();
        return texts;
    }

    static int rowOf(QTableView* t, const QString& title)
    {
        for (int row = 0; row < rowCount(t); ++row)
            if (cell(t, row, 0).data().toString() == title)
                return row;
        return -1;
    }

    static void clickCell(QTableView* t, int row, int c, Qt::KeyboardModifiers modifiers = {})
    {
        t->scrollTo(cell(t, row, c));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, modifiers, cellCentre(t, row, c));
    }

    static void clickHeader(QTableView* t, int section)
    {
        QHeaderView* header = t->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    // The entries of the menu a right click opens there, which is then closed.
    static QStringList menuEntriesAt(QWidget* widget, QPoint at)
    {
        QStringList entries;
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, &entries] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            timer->stop();
            timer->deleteLater();
            for (QAction* action : menu->actions())
                entries.append(action->isSeparator() ? QStringLiteral("-") : action->text());
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        timer->start();
        rightClick(widget, at);
        if (!QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 5000))
            qWarning() << "the menu stayed open";
        return entries;
    }

    // 200 records whose titles sort as their numbers and whose pressures
    // rise with them: 80.5 to 180 mmHg, each a row of its own.
    void twoHundredRecords()
    {
        for (int i = 0; i < 200; ++i)
            QVERIFY(RecordFixtures::writeRecord(folder(), title(i),
                                                {QStringLiteral("Rat %1").arg(i % 17), QStringLiteral("dose %1").arg(i % 5),
                                                 80.5 + i * 0.5, 50.0 + i * 0.2, 400}));
    }
    static QString title(int i) { return QStringLiteral("2024.05.%1-08.00.00").arg(i, 3, 10, QLatin1Char('0')); }

    // Whether the current row shows whole in the table.
    static bool currentInView(QTableView* t)
    {
        const QRect rect = t->visualRect(t->currentIndex());
        return t->currentIndex().isValid() && t->viewport()->rect().contains(rect);
    }

    // Four records with distinct titles, rodents, comments and pressures.
    void fourRecords()
    {
        QVERIFY(RecordFixtures::writeRecord(folder(), "2024.01.02-10.11.12", {"Mouse 7", "baseline", 120.4, 80.6, 400}));
        QVERIFY(RecordFixtures::writeRecord(folder(), "2024.01.03-09.00.00", {"Alpha", "after drug", 131.2, 85.9, 410}));
        QVERIFY(RecordFixtures::writeRecord(folder(), "2024.01.01-08.00.00", {"Zeta", "", 99.5, 60.0, 380}));
        QVERIFY(RecordFixtures::writeRecord(folder(), "2024.02.01-08.00.00", {"Beta", "warm", 140.0, 90.0, 420}));
    }

    // A whole measurement of the simulated device, finished and saved into
    // the records folder as a device panel saves it.
    bool measuredRecord(quint64 seed)
    {
        VirtualVasomerDevice device;
        SimulatedClock time(seed, 1000000 + qint64(seed) * 100000);
        time.attach(&device);
        device.setPressureLimits(50, 200);
        VasomerOnlineExperiment record;
        record.setSamplingRate(device.getSamplingRate());
        record.setSN(device.getSN());
        record.setAppendSNToName(true);
        QObject::connect(&device, &BaseVasomerDevice::pressurePulseData, &record,
                         [&device, &record] { record.setData(device.getHistory()); });
        QObject::connect(&device, &BaseVasomerDevice::stoppedMeasuring, &record, [&record] { record.finish(); });
        record.reset();
        device.startMeasuring();
        time.runUntilStopped(&device, 2000 * VirtualVasomerDevice::TickIntervalMs);
        record.setRodent(QStringLiteral("Rat %1").arg(seed));
        return record.isFinished() && record.getBPM() > 0 && record.saveRecord(folder());
    }

    static QMap<QString, QByteArray> folderContents(const QString& path)
    {
        QMap<QString, QByteArray> contents;
        for (const QString& name : QDir(path).entryList(QDir::Files))
            contents.insert(name, RecordFixtures::readAll(QDir(path).filePath(name)));
        return contents;
    }

    std::unique_ptr<PageDatabase> shownPage()
    {
        auto page = std::make_unique<PageDatabase>();
        page->resize(1300, 700);
        page->show();
        page->activateWindow();
        if (!QTest::qWaitForWindowExposed(page.get()))
            qWarning() << "page not exposed";
        return page;
    }

private slots:
    void initTestCase()
    {
        ThemeTesting::registerThemes();
        // The recycle bin of the test's own data folder.
        QVERIFY(QDir().mkpath(trashFolder()));
        // No serial port of the machine takes part.
        ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    }

    void init()
    {
        QVERIFY(AppTesting::startModel(m_dir, m_model));
        settings()->setColorTheme(StyleHelper::Light);
        settings()->setExportBehavior(VasomerSettings::OnExport_DoNothing);
        m_urls.urls.clear();
        m_messages = MessageLog();
        answerMessages(&m_messages);
    }

    void cleanup()
    {
        AppHelper::setDialogResponder({});
        m_urls.install();
        AppTesting::answerSaveDialogs({});
        AppTesting::answerOpenFilesDialogs({});
        AppTesting::stopModel(m_dir, m_model);
    }

    void titleAndIcon()
    {
        PageDatabase page;
        QCOMPARE(page.title(), QStringLiteral("Records"));
        QCOMPARE(page.icon(), QStringLiteral(":/resources/images/database.svg"));
        QVERIFY(page.getHeaderWidgets().isEmpty());
    }

    void listing()
    {
        fourRecords();
        // A record without properties gets them, with default values.
        QVERIFY(RecordFixtures::writeEdf(folder() + "2023.12.31-23.59.59.edf", {1, 2}, {0, 0}, 10));
        // A pair from a Windows machine, suffixes in upper case.
        QVERIFY(RecordFixtures::writeEdf(folder() + "2023.06.01-12.00.00.EDF", {1, 2}, {0, 0}, 10));
        QVERIFY(RecordFixtures::writeExp(folder() + "2023.06.01-12.00.00.EXP", {"Upper", "case", 111, 77, 400}));
        // Neither a record nor its leftovers: a lone ".exp" and a folder.
        QVERIFY(RecordFixtures::writeExp(folder() + "lonely.exp", {"Lonely", "", 1, 1, 1}));
        QVERIFY(QDir().mkpath(folder() + "folder.edf"));
        QVERIFY(RecordFixtures::writeEdf(folder() + "._2024.01.02-10.11.12.edf", {1, 2}, {0, 0}, 10)); // hidden

        auto page = shownPage();
        QTableView* t = table(*page);
        QCOMPARE(t->model()->columnCount(), 4);
        QCOMPARE(t->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Title"));
        QCOMPARE(t->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Rodent"));
        QCOMPARE(t->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Comment"));
        QCOMPARE(t->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Pressure"));
        QVERIFY(t->verticalHeader()->isHidden());
        // With room to spare, the title whole and the columns across the
        // whole table.
        TestSupport::drainPostedEvents();
        QHeaderView* header = t->horizontalHeader();
        QVERIFY(header->sectionSize(0) >= static_cast<QAbstractItemView*>(t)->sizeHintForColumn(0));
        QCOMPARE(header->length(), t->viewport()->width());
        QCOMPARE(t->selectionMode(), QAbstractItemView::ExtendedSelection);
        // Newest first on the first start (titles are time stamps).
        QCOMPARE(column(t, 0), (QStringList{"2024.02.01-08.00.00", "2024.01.03-09.00.00", "2024.01.02-10.11.12",
                                            "2024.01.01-08.00.00", "2023.12.31-23.59.59", "2023.06.01-12.00.00"}));
        QCOMPARE(column(t, 1), (QStringList{"Beta", "Alpha", "Mouse 7", "Zeta", "", "Upper"}));
        QCOMPARE(column(t, 3), (QStringList{"140/90", "131/86", "120/81", "100/60", "?", "111/77"}));
        QVERIFY(QFile::exists(folder() + "2023.12.31-23.59.59.exp"));
        QVERIFY(!QFile::exists(folder() + "2023.06.01-12.00.00.exp")); // the upper-case one was used

        for (int c = 0; c < 4; ++c) {
            QCOMPARE(cell(t, 2, c).data(Qt::UserRole).toString(), expPath("2024.01.02-10.11.12"));
            QCOMPARE(cell(t, 2, c).data(Qt::ToolTipRole).toString(), expPath("2024.01.02-10.11.12"));
        }
        QCOMPARE(cell(t, 2, 1).data(Qt::UserRole + 1).toString(), QStringLiteral("Rodent"));
        QCOMPARE(cell(t, 2, 2).data(Qt::UserRole + 1).toString(), QStringLiteral("Comment"));
        QVERIFY(!cell(t, 2, 0).data(Qt::UserRole + 1).isValid());
        QVERIFY(cell(t, 2, 1).flags() & Qt::ItemIsEditable);
        QVERIFY(cell(t, 2, 2).flags() & Qt::ItemIsEditable);
        QVERIFY(!(cell(t, 2, 0).flags() & Qt::ItemIsEditable));
        QVERIFY(!(cell(t, 2, 3).flags() & Qt::ItemIsEditable));
        QCOMPARE(cell(t, 2, 3).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(cell(t, 2, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));

        QVERIFY(page->findExperiment(expPath("2024.01.02-10.11.12")));
        QVERIFY(!page->findExperiment(expPath("2024.01.02-10.11.12").toUpper()));
        QCOMPARE(page->findExperiment(folder() + "2023.06.01-12.00.00.EXP")->getRodent(), QStringLiteral("Upper"));
        QCOMPARE(views(*page)->currentIndex(), 0);
        QCOMPARE(qobject_cast<QLabel*>(views(*page)->currentWidget())->text(), QStringLiteral("No data"));
    }

    void sortingByEachColumn_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QStringList>("ascending");
        QTest::newRow("title") << 0 << QStringList{"2024.01.01-08.00.00", "2024.01.02-10.11.12", "2024.01.03-09.00.00", "2024.02.01-08.00.00"};
        QTest::newRow("rodent") << 1 << QStringList{"Alpha", "Beta", "Mouse 7", "Zeta"};
        QTest::newRow("comment") << 2 << QStringList{"", "after drug", "baseline", "warm"};
        QTest::newRow("pressure") << 3 << QStringList{"100/60", "120/81", "131/86", "140/90"};
    }
    void sortingByEachColumn()
    {
        QFETCH(int, section);
        QFETCH(QStringList, ascending);
        fourRecords();
        auto page = shownPage();
        QTableView* t = table(*page);
        clickHeader(t, section);
        if (t->horizontalHeader()->sortIndicatorOrder() != Qt::AscendingOrder)
            clickHeader(t, section);
        QCOMPARE(column(t, section), ascending);
        clickHeader(t, section);
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(column(t, section), descending);
    }

    // A click on the Pressure header sorts by SBP and then DBP as numbers, a
    // pressure not found last, whichever way round.
    void sortingByPressureIsNumeric()
    {
        const QList<RecordFixtures::Values> values{{"a", "", 101, 70, 400}, {"b", "", 120, 80, 400},
                                                   {"c", "", 0, 0, 0},      {"d", "", 135, 90, 400},
                                                   {"e", "", 88, 55, 400},  {"f", "", 95, 62, 400},
                                                   {"g", "", 0, 64, 400},   {"h", "", 120, 75, 400}};
        for (int i = 0; i < values.size(); ++i)
            QVERIFY(RecordFixtures::writeRecord(folder(), QStringLiteral("2024.03.0%1-08.00.00").arg(i + 1), values.at(i)));
        auto page = shownPage();
        QTableView* t = table(*page);
        clickHeader(t, 3);
        if (t->horizontalHeader()->sortIndicatorOrder() != Qt::AscendingOrder)
            clickHeader(t, 3);
        QCOMPARE(t->horizontalHeader()->sortIndicatorSection(), 3);
        QCOMPARE(column(t, 3), (QStringList{"88/55", "95/62", "101/70", "120/75", "120/80", "135/90", "?/64", "?"}));
        clickHeader(t, 3);
        QCOMPARE(t->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(column(t, 3), (QStringList{"135/90", "120/80", "120/75", "101/70", "95/62", "88/55", "?/64", "?"}));
    }

    // The sorting chosen in the header survives reloads and, through the
    // settings, the next start.
    void sortingSurvives()
    {
        fourRecords();
        {
            auto page = shownPage();
            QTableView* t = table(*page);
            clickHeader(t, 1);
            if (t->horizontalHeader()->sortIndicatorOrder() != Qt::AscendingOrder)
                clickHeader(t, 1);
            QTest::mouseClick(button(*page, "reloadButton"), Qt::LeftButton);
            QCOMPARE(column(t, 1), (QStringList{"Alpha", "Beta", "Mouse 7", "Zeta"}));
        }
        QCOMPARE(settings()->getSortingColumn(), 1);
        QCOMPARE(settings()->getSortingOrder(), Qt::AscendingOrder);
        QVERIFY(RecordFixtures::readAll(m_dir->filePath("data/Settings.xml")).contains("<SortingColumn>1</SortingColumn>"));
        auto page = shownPage();
        QCOMPARE(column(table(*page), 1), (QStringList{"Alpha", "Beta", "Mouse 7", "Zeta"}));
    }

    void selectionChoosesTheView()
    {
        fourRecords();
        auto page = shownPage();
        QTableView* t = table(*page);
        auto* viewer = page->findChild<ExperimentViewer*>();
        auto* several = page->findChild<MultiExperimentViewer*>();
        QVERIFY(viewer && several);

        // One cell: its whole row, the record in the viewer, remembered.
        const int row = rowOf(t, "2024.01.02-10.11.12");
        clickCell(t, row, 2);
        for (int c = 0; c < 4; ++c)
            QVERIFY(t->selectionModel()->isSelected(cell(t, row, c)));
        QCOMPARE(views(*page)->currentWidget()->objectName(), QStringLiteral("viewerFrame"));
        QCOMPARE(viewer->getExperiment(), page->findExperiment(expPath("2024.01.02-10.11.12")));
        QCOMPARE(settings()->getLastExperimentPath(), expPath("2024.01.02-10.11.12"));
        QVERIFY(RecordFixtures::readAll(m_dir->filePath("data/Settings.xml")).contains("2024.01.02-10.11.12.exp"));

        // A second row with Ctrl: the several-records table, in selection order.
        const int other = rowOf(t, "2024.01.01-08.00.00");
        clickCell(t, other, 0, Qt::ControlModifier);
        QCOMPARE(views(*page)->currentWidget()->objectName(), QStringLiteral("multiFrame"));
        QCOMPARE(several->getExperiments().size(), 2);
        QVERIFY(!viewer->getExperiment());
        QCOMPARE(settings()->getLastExperimentPath(), QString());
        QList<int> rows;
        QCOMPARE(page->selectedPaths(&rows), (QStringList{expPath("2024.01.02-10.11.12"), expPath("2024.01.01-08.00.00")}));
        QCOMPARE(rows, (QList<int>{row, other}));

        // Select-all with the keyboard, then everything deselected again.
        t->setFocus();
        QTest::keyClick(t, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(several->getExperiments().size(), 4);
        for (int r = 0; r < 4; ++r)
            clickCell(t, r, 1, Qt::ControlModifier);
        QCOMPARE(views(*page)->currentIndex(), 0);
        QVERIFY(several->getExperiments().isEmpty());
    }

    // Down goes from record to record: showing a record's viewer (and its
    // scale selectors) leaves the focus in the table, so no key reaches a
    // selector and no setting changes on the way.
    void arrowsWalkTheRecords()
    {
        fourRecords();
        settings()->setLastExperimentPath(expPath("2024.01.03-09.00.00"));
        auto page = shownPage();
        QTableView* t = table(*page);
        // The page opened on the remembered record; the focus is not in its viewer.
        QCOMPARE(views(*page)->currentWidget()->objectName(), QStringLiteral("viewerFrame"));
        TestSupport::drainPostedEvents();
        QVERIFY(!qobject_cast<QComboBox*>(QApplication::focusWidget()));

        const VasomerSettings::PulseAxisLimits ppg = settings()->getPulseAxisLimit();
        const VasomerSettings::VisualScales time = settings()->getVisualScale();
        clickCell(t, 0, 1);
        for (int row = 1; row < 4; ++row) {
            TestSupport::drainPostedEvents();
            QCOMPARE(QApplication::focusWidget(), t);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QCOMPARE(page->selectedPaths(), QStringList{expPath(cell(t, row, 0).data().toString())});
        }
        TestSupport::drainPostedEvents();
        QCOMPARE(settings()->getPulseAxisLimit(), ppg);
        QCOMPARE(settings()->getVisualScale(), time);
    }

    // The record's view is reached as it is read: its header (the scale
    // selectors, Recalculate, Export) before the plots under it; and Tab comes
    // round the whole page both ways.
    void viewerToolsBeforeItsPlots()
    {
        fourRecords();
        settings()->setLastExperimentPath(expPath("2024.01.03-09.00.00"));
        auto page = shownPage();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        QCOMPARE(views(*page)->currentWidget()->objectName(), QStringLiteral("viewerFrame"));
        QTableView* t = table(*page);
        t->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), t);
        const QList<QWidget*> expected = TabWalk::stops(page.get());
        const QList<QWidget*> forwards = TabWalk::walk(true, int(expected.size()) + 5);
        QVERIFY2(!forwards.isEmpty() && forwards.last() == t, qPrintable(TabWalk::describe(forwards)));
        QCOMPARE(forwards.size(), expected.size());
        QList<QWidget*> reversed(forwards.crbegin() + 1, forwards.crend());
        reversed << t;
        QCOMPARE(TabWalk::walk(false, int(expected.size()) + 5), reversed);

        auto* frame = page->findChild<QWidget*>(QStringLiteral("viewerFrame"));
        QList<QWidget*> inFrame;
        for (QWidget* stop : forwards)
            if (frame->isAncestorOf(stop))
                inFrame << stop;
        auto* viewer = frame->findChild<ExperimentViewer*>();
        QVERIFY(viewer);
        QStringList read;
        for (QWidget* stop : std::as_const(inFrame))
            read << (viewer->isAncestorOf(stop) ? QStringLiteral("plot") : stop->objectName());
        QCOMPARE(read.mid(0, 2), (QStringList{QString(), QString()})); // the two scale selectors
        QVERIFY2(qobject_cast<QComboBox*>(inFrame.at(0)) && qobject_cast<QComboBox*>(inFrame.at(1)),
                 qPrintable(TabWalk::describe(inFrame)));
        QCOMPARE(read.mid(2), (QStringList{"recalculateButton", "exportButton", "plot", "plot"}));
    }

    // Keyboard only: Tab into the table, Down and Shift+Down choose three
    // records, Tab leaves the table with the three still chosen and reaches
    // their Export, which Space presses; Shift+Tab goes back the other way.
    void severalRecordsExportedByKeyboard()
    {
        fourRecords();
        const QString target = m_dir->filePath("keys.xlsx");
        AppTesting::answerSaveDialogs([&](QWidget*, const QString&, const QString&, const QString&, QString* selected) {
            *selected = "Full data (*.xlsx)";
            return target;
        });
        auto page = shownPage();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        QTableView* t = table(*page);
        QStringList passed;
        auto name = [](QWidget* widget) {
            return widget ? QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(':')
                              + widget->objectName() + QLatin1Char(':') + widget->accessibleName()
                          : QStringLiteral("none");
        };
        // Tab until `wanted` has the focus, at most `limit` times.
        auto tabTo = [&](QWidget* wanted, Qt::KeyboardModifiers modifiers = {}, int limit = 12) {
            for (int i = 0; i < limit && QApplication::focusWidget() != wanted; ++i) {
                QWidget* from = QApplication::focusWidget() ? QApplication::focusWidget() : page.get();
                QTest::keyClick(from, Qt::Key_Tab, modifiers);
                passed << name(QApplication::focusWidget());
            }
            return QApplication::focusWidget() == wanted;
        };
        QVERIFY2(tabTo(t), qPrintable(passed.join(QStringLiteral(" > "))));
        QTest::keyClick(t, Qt::Key_Down);
        QTest::keyClick(t, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(t, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(page->selectedPaths().size(), 3);
        QCOMPARE(views(*page)->currentWidget()->objectName(), QStringLiteral("multiFrame"));

        // Tab leaves the table at once; the arrows stay inside it.
        passed.clear();
        QTest::keyClick(t, Qt::Key_Tab);
        passed << name(QApplication::focusWidget());
        QVERIFY2(QApplication::focusWidget() != t && !t->isAncestorOf(QApplication::focusWidget()),
                 qPrintable(passed.join(QStringLiteral(" > "))));
        QCOMPARE(page->selectedPaths().size(), 3);
        // The next control in reading order: the chosen records' Export.
        QPushButton* exportSeveral = button(*page, "exportSeveralButton");
        QCOMPARE(QApplication::focusWidget(), exportSeveral);
        QTest::keyClick(exportSeveral, Qt::Key_Space);
        XLSXDocument book;
        QVERIFY(book.load(target));
        QCOMPARE(book.sheetNames().size(), 4); // the summary and the three records

        // The several-records table below is a single Tab stop too.
        auto* several = page->findChild<QTableWidget*>(QStringLiteral("multiRecordTable"));
        QVERIFY(several);
        QTest::keyClick(exportSeveral, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), several);
        QTest::keyClick(several, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != several && !several->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), several);
        QTest::keyClick(several, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), exportSeveral);

        // Shift+Tab walks back into the table and out of it on the other side.
        passed.clear();
        QVERIFY2(tabTo(t, Qt::ShiftModifier), qPrintable(passed.join(QStringLiteral(" > "))));
        QTest::keyClick(t, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), button(*page, "reloadButton"));
        QCOMPARE(page->selectedPaths().size(), 3);
    }

    // The viewer's scale selectors say what they choose, as on the
    // experiment page; the several-records table has a name.
    void viewsNamedForAssistiveTechnology()
    {
        fourRecords();
        auto page = shownPage();
        QTableView* t = table(*page);
        clickCell(t, 0, 1);
        const QList<QComboBox*> boxes = page->findChild<QWidget*>(QStringLiteral("viewerFrame"))->findChildren<QComboBox*>();
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes.at(0)->accessibleName(), QStringLiteral("Horizontal scale"));
        QCOMPARE(boxes.at(1)->accessibleName(), QStringLiteral("Vertical scale"));
        QCOMPARE(AccessibleTesting::labelNames(boxes.at(1)), QStringList{QStringLiteral("Vertical scale")});

        clickCell(t, 2, 1, Qt::ShiftModifier);
        auto* several = page->findChild<QTableWidget*>(QStringLiteral("multiRecordTable"));
        QVERIFY(several && several->isVisible());
        QAccessibleInterface* told = QAccessible::queryAccessibleInterface(several);
        QCOMPARE(told->role(), QAccessible::Table);
        QCOMPARE(told->text(QAccessible::Name), QStringLiteral("Summary"));
    }

    void lastRecordComesBack()
    {
        fourRecords();
        settings()->setLastExperimentPath(expPath("2024.01.03-09.00.00"));
        {
            auto page = shownPage();
            QTableView* t = table(*page);
            QCOMPARE(page->selectedPaths(), QStringList{expPath("2024.01.03-09.00.00")});
            QCOMPARE(page->findChild<ExperimentViewer*>()->getExperiment()->getTitle(), QStringLiteral("2024.01.03-09.00.00"));
            clickCell(t, rowOf(t, "2024.01.01-08.00.00"), 1);
            QTest::mouseClick(button(*page, "reloadButton"), Qt::LeftButton);
            QCOMPARE(page->selectedPaths(), QStringList{expPath("2024.01.01-08.00.00")});
            QCOMPARE(views(*page)->currentWidget()->objectName(), QStringLiteral("viewerFrame"));
        }
        auto page = shownPage();
        QCOMPARE(page->selectedPaths(), QStringList{expPath("2024.01.01-08.00.00")});
    }

    void editingRewritesTheExp()
    {
        fourRecords();
        auto page = shownPage();
        QTableView* t = table(*page);
        const int row = rowOf(t, "2024.01.02-10.11.12");
        clickCell(t, row, 1);
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, cellCentre(t, row, 1));
        QLineEdit* editor = openEditor(t);
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, "Rat 12");
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits on the next pass of the event loop.
        QTRY_VERIFY(RecordFixtures::readAll(expPath("2024.01.02-10.11.12")).contains("<Rodent>Rat 12</Rodent>"));
        QCOMPARE(page->findExperiment(expPath("2024.01.02-10.11.12"))->getRodent(), QStringLiteral("Rat 12"));

        // Title and pressure cannot be edited.
        for (int c : {0, 3}) {
            const int r = rowOf(t, "2024.01.02-10.11.12");
            clickCell(t, r, c);
            QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, cellCentre(t, r, c));
            QVERIFY(!openEditor(t));
        }

        // The pressure cell follows a record's new results.
        VasomerExperiment* record = page->findExperiment(expPath("2024.01.01-08.00.00"));
        record->setSBP(150.6);
        QCOMPARE(cell(t, rowOf(t, "2024.01.01-08.00.00"), 3).data().toString(), QStringLiteral("151/60"));
    }

    void recalculation_data()
    {
        QTest::addColumn<double>("sbp");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("reset");
        QTest::newRow("set, confirmed") << 120.0 << true << true << true;
        QTest::newRow("set, declined") << 120.0 << false << true << false;
        QTest::newRow("not set, no question") << 0.0 << false << false << true;
    }
    void recalculation()
    {
        QFETCH(double, sbp);
        QFETCH(bool, accept);
        QFETCH(bool, asks);
        QFETCH(bool, reset);
        QVERIFY(RecordFixtures::writeRecord(folder(), "2024.01.02-10.11.12", {"R", "", sbp, 80.0, 400}));
        auto page = shownPage();
        clickCell(table(*page), 0, 0);
        VasomerExperiment* record = page->findExperiment(expPath("2024.01.02-10.11.12"));
        // Loaded (and analysed) now rather than at some first drawing of the viewer.
        QCOMPARE(record->getPulse().size(), 10);
        record->setBPM(400);
        m_messages.accept = accept;
        QTest::mouseClick(button(*page, "recalculateButton"), Qt::LeftButton);
        QCOMPARE(m_messages.texts.size(), asks ? 1 : 0);
        if (asks) {
            QCOMPARE(m_messages.titles.first(), QStringLiteral("Recalculate"));
            QCOMPARE(m_messages.texts.first(), QStringLiteral("All blood pressure data\nin this experiment will be reset.\nContinue?"));
            // Enter keeps the pressures.
            QCOMPARE(m_messages.defaults.first(), QStringLiteral("No"));
        }
        // The flat fixture has no beats: a recalculation finds nothing.
        QCOMPARE(record->getDBP(), reset ? 0.0 : 80.0);
        QCOMPARE(record->getBPM(), reset ? 0.0 : 400.0);
    }

    // A record whose ".edf" is cut short: the viewer says that its signal
    // file cannot be read, with the reader's reason, in place of empty plots
    // under its markers; Recalculate asks nothing, changes nothing and
    // tells why.
    void unreadableRecordIsToldAndKept()
    {
        const QString base = QStringLiteral("2024.01.02-10.11.12");
        QVERIFY(RecordFixtures::writeRecord(folder(), base, {"R", "", 115, 70, 400}, 600));
        const QString edf = folder() + base + ".edf";
        const QByteArray whole = RecordFixtures::readAll(edf);
        QVERIFY(whole.size() > 3000);
        QVERIFY(TestFiles::writeFile(edf, whole.left(3000)));
        const QByteArray before = RecordFixtures::readAll(expPath(base));
        auto page = shownPage();
        QTableView* t = table(*page);
        clickCell(t, 0, 0);
        auto* notice = page->findChild<AlertLabel*>(QStringLiteral("unreadableSignals"));
        QVERIFY(notice);
        QTRY_VERIFY(notice->isVisible());
        QCOMPARE(notice->alert(),
                 QStringLiteral("The signal file \"2024.01.02-10.11.12.edf\" of this record cannot be read: the file is "
                                "damaged or cut short, or it is no EDF file. The record keeps its results: SBP 115 "
                                "mmHg, DBP 70 mmHg, 400 bpm."));
        QVERIFY(!page->findChild<SignalViewer*>(QStringLiteral("ppgPlot"))->isVisible());

        QTest::mouseClick(button(*page, "recalculateButton"), Qt::LeftButton);
        QCOMPARE(m_messages.titles, QStringList{"Recalculate"});
        QCOMPARE(m_messages.texts.first(),
                 QStringLiteral("Record \"2024.01.02-10.11.12\" was not recalculated: its signal file \"%1\" cannot be "
                                "read (the file is damaged or cut short, or it is no EDF file). The record keeps its "
                                "results.")
                     .arg(QDir::toNativeSeparators(edf)));
        QCOMPARE(cell(t, 0, 3).data().toString(), QStringLiteral("115/70"));
        QCOMPARE(RecordFixtures::readAll(expPath(base)), before);
        QVERIFY(notice->isVisible());

        // Whole again, the record shows its plots.
        QVERIFY(TestFiles::writeFile(edf, whole));
        QTest::mouseClick(button(*page, "reloadButton"), Qt::LeftButton);
        QTRY_VERIFY(page->findChild<SignalViewer*>(QStringLiteral("ppgPlot"))->isVisible());
        QVERIFY(!notice->isVisible());
    }

    void removalToTheTrash()
    {
        fourRecords();
        auto page = shownPage();
        QTableView* t = table(*page);
        clickCell(t, 0, 0);
        clickCell(t, 2, 0, Qt::ShiftModifier);
        const QStringList three = page->selectedPaths();
        QCOMPARE(three.size(), 3);

        // Declined: nothing changes.
        m_messages.accept = false;
        chooseMenuEntry(1);
        rightClick(t->viewport(), cellCentre(t, 1, 1));
        QCOMPARE(m_messages.texts, QStringList{"Remove 3 selected experiments?"});
        QCOMPARE(m_messages.titles, QStringList{"Remove"});
        QCOMPARE(m_messages.defaults, QStringList{"No"}); // Enter keeps the records
        QCOMPARE(filesIn(folder()).size(), 8);

        m_messages.accept = true;
        QStringList entries;
        chooseMenuEntry(1, &entries);
        rightClick(t->viewport(), cellCentre(t, 1, 1));
        QCOMPARE(entries, (QStringList{"Remove experiments", "-", "Sort by"}));
        QCOMPARE(filesIn(folder()), (QStringList{"2024.01.01-08.00.00.edf", "2024.01.01-08.00.00.exp"}));
        QCOMPARE(rowCount(t), 1);
        const QStringList trashed = filesIn(trashFolder() + "/files");
        for (const QString& path : three) {
            const QString base = QFileInfo(path).completeBaseName();
            QVERIFY2(trashed.contains(base + ".edf") && trashed.contains(base + ".exp"), qPrintable(path));
        }
    }

    void singleRecordMenu()
    {
        QVERIFY(RecordFixtures::writeEdf(folder() + "2023.06.01-12.00.00.EDF", {1, 2}, {0, 0}, 10));
        QVERIFY(RecordFixtures::writeExp(folder() + "2023.06.01-12.00.00.EXP", {"Upper", "case", 111, 77, 400}));
        auto page = shownPage();
        QTableView* t = table(*page);
        // Nothing selected: only the sorting.
        QCOMPARE(menuEntriesAt(t->viewport(), QPoint(20, t->viewport()->height() - 20)), QStringList{"Sort by"});
        // The records folder in the file manager.
        QTest::mouseClick(button(*page, "explorerButton"), Qt::LeftButton);
        QCOMPARE(m_urls.urls, QList<QUrl>{QUrl::fromLocalFile(folder())});
        m_urls.urls.clear();

        clickCell(t, 0, 1);
        // "Show in folder" selects the ".exp" in the file manager; without one
        // the folder opens.
        QStringList entries;
        chooseMenuEntry(2, &entries);
        rightClick(t->viewport(), cellCentre(t, 0, 1));
        QCOMPARE(entries, (QStringList{"Recalculate experiment", "-", "Show in folder", "-", "Remove experiment", "-",
                                       "Sort by"}));
        QCOMPARE(m_urls.urls, QList<QUrl>{QUrl::fromLocalFile(QFileInfo(folder()).absolutePath())});

        // Removing one record takes both files, whatever the case of their suffixes.
        chooseMenuEntry(3);
        rightClick(t->viewport(), cellCentre(t, 0, 1));
        QCOMPARE(m_messages.texts.last(), QStringLiteral("Remove selected experiment?"));
        QCOMPARE(filesIn(folder()), QStringList());
        QCOMPARE(rowCount(t), 0);
        QCOMPARE(views(*page)->currentIndex(), 0);
    }

    // The records' menu as the page builds it: what it offers follows the
    // selection, and each entry acts on the records selected when its menu
    // was built.
    void recordsMenuFollowsTheSelection()
    {
        fourRecords();
        auto page = shownPage();
        QTableView* t = table(*page);
        const auto entriesOf = [](const QMenu& menu) {
            QStringList entries;
            for (QAction* action : menu.actions())
                entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
            return entries;
        };
        const std::unique_ptr<QMenu> none = page->buildRecordsMenu();
        QVERIFY(none);
        QCOMPARE(entriesOf(*none), QStringList{"Sort by"});
        clickCell(t, 0, 0);
        const std::unique_ptr<QMenu> one = page->buildRecordsMenu();
        QVERIFY(one);
        QCOMPARE(entriesOf(*one), (QStringList{"Recalculate experiment", "-", "Show in folder", "-",
                                               "Remove experiment", "-", "Sort by"}));
        clickCell(t, 2, 0, Qt::ShiftModifier);
        const std::unique_ptr<QMenu> several = page->buildRecordsMenu();
        QVERIFY(several);
        QCOMPARE(entriesOf(*several), (QStringList{"Remove experiments", "-", "Sort by"}));

        m_messages.accept = false;
        several->actions().first()->trigger();
        one->actions().at(4)->trigger();
        QCOMPARE(m_messages.texts, (QStringList{"Remove 3 selected experiments?", "Remove selected experiment?"}));
        QCOMPARE(filesIn(folder()).size(), 8);
    }

    // The records' menu from the keyboard: the Menu key, Shift+F10 and the
    // keyboard's context-menu request open it at the current row, not at the
    // mouse pointer.
    void menuFromTheKeyboard_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("menu key") << "menu";
        QTest::newRow("shift+f10") << "shift+f10";
        QTest::newRow("keyboard request") << "request";
    }

    void menuFromTheKeyboard()
    {
        QFETCH(QString, how);
        fourRecords();
        auto page = shownPage();
        QTableView* t = table(*page);
        clickCell(t, 0, 1);
        t->setFocus();
        QTest::keyClick(t, Qt::Key_Down);
        QTest::keyClick(t, Qt::Key_Down);
        QCOMPARE(t->currentIndex().row(), 2);
        QCOMPARE(page->selectedPaths().size(), 1);

        QStringList entries;
        QRect shownAt;
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, &entries, &shownAt] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            timer->stop();
            timer->deleteLater();
            for (QAction* action : menu->actions())
                entries.append(action->isSeparator() ? QStringLiteral("-") : action->text());
            shownAt = menu->geometry();
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        timer->start();
        if (how == QLatin1String("menu")) {
            QTest::keyClick(t, Qt::Key_Menu);
        } else if (how == QLatin1String("shift+f10")) {
            QTest::keyClick(t, Qt::Key_F10, Qt::ShiftModifier);
        } else {
            // Where the platform puts a keyboard request: not at the row.
            QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(1, 1), t->mapToGlobal(QPoint(1, 1)));
            QApplication::sendEvent(t, &request);
        }
        QCOMPARE(entries, (QStringList{"Recalculate experiment", "-", "Show in folder", "-", "Remove experiment", "-",
                                       "Sort by"}));
        const QRect row = t->visualRect(t->currentIndex());
        const QPoint rowTop = t->viewport()->mapToGlobal(row.topLeft());
        const QPoint rowBottom = t->viewport()->mapToGlobal(row.bottomLeft());
        QVERIFY2(shownAt.top() >= rowTop.y() && shownAt.top() <= rowBottom.y() + 2,
                 qPrintable(QStringLiteral("menu at %1, row %2..%3").arg(shownAt.top()).arg(rowTop.y()).arg(rowBottom.y())));
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // Keys the menu does not answer still reach the table.
        QTest::keyClick(t, Qt::Key_Up);
        QCOMPARE(t->currentIndex().row(), 1);
    }

    void importRenamesClashes()
    {
        const QString source = m_dir->filePath("usb");
        // Upper-case suffixes on both files of the pair "UPPER".
        QVERIFY(RecordFixtures::writeImportSources(source));
        // Already stored: the same name with its suffix in upper case, and a
        // lone ".exp" that must not become an imported record's properties.
        QVERIFY(RecordFixtures::writeEdf(folder() + "2024.01.02-10.11.12.345.EDF", {1, 2}, {0, 0}, 10));
        QVERIFY(RecordFixtures::writeExp(folder() + "2024.05.05-05.05.05.exp", {"Leftover", "", 1, 1, 1}));

        QStringList asked;
        AppTesting::answerOpenFilesDialogs([&](QWidget*, const QString& caption, const QString& start, const QString& filter) {
            asked << caption << start << filter;
            return QStringList{source + "/2024.01.02-10.11.12.345.edf", source + "/2024.05.05-05.05.05.edf",
                               source + "/UPPER.EDF"};
        });
        auto page = shownPage();
        QTest::mouseClick(button(*page, "importButton"), Qt::LeftButton);
        // No downloads folder in the test's home: the data folder.
        QCOMPARE(asked, (QStringList{"Import records", m_model->getDataFolder(), "Vasomer records (*.edf *.EDF)"}));
        QCOMPARE(m_messages.titles, QStringList{"Import warning"});
        QCOMPARE(m_messages.texts.first(), QStringLiteral("2 records were imported under new names"));
        QCOMPARE(m_messages.details.first(),
                 QStringLiteral("File \"2024.01.02-10.11.12.345.edf\" \nwas imported as \"2024.01.02-10.11.12.345 (2).edf\"\n\n"
                                "File \"2024.05.05-05.05.05.edf\" \nwas imported as \"2024.05.05-05.05.05 (2).edf\""));
        QCOMPARE(filesIn(folder()), (QStringList{"2024.01.02-10.11.12.345 (2).edf", "2024.01.02-10.11.12.345 (2).exp",
                                                 "2024.01.02-10.11.12.345.EDF", "2024.01.02-10.11.12.345.exp",
                                                 "2024.05.05-05.05.05 (2).edf", "2024.05.05-05.05.05 (2).exp",
                                                 "2024.05.05-05.05.05.exp", "UPPER.edf", "UPPER.exp"}));
        QCOMPARE(RecordFixtures::readAll(folder() + "2024.05.05-05.05.05.exp").contains("Leftover"), true);
        QVERIFY(RecordFixtures::readAll(folder() + "UPPER.exp").contains("<Rodent>Upper</Rodent>"));
        QCOMPARE(settings()->getLastImportFolder(), QFileInfo(source).absoluteFilePath());
        QCOMPARE(rowCount(table(*page)), 4);

        // The same file again: the next free number; 1 is never used.
        m_messages = MessageLog();
        AppTesting::answerOpenFilesDialogs([&](QWidget*, const QString&, const QString& start, const QString&) {
            asked = {start};
            return QStringList{source + "/2024.01.02-10.11.12.345.edf"};
        });
        QTest::mouseClick(button(*page, "importButton"), Qt::LeftButton);
        QCOMPARE(asked, QStringList{QFileInfo(source).absoluteFilePath()});
        QVERIFY(m_messages.details.first().endsWith("\"2024.01.02-10.11.12.345 (3).edf\""));
        QVERIFY(QFile::exists(folder() + "2024.01.02-10.11.12.345 (3).exp"));

        // Nothing chosen: nothing happens.
        m_messages = MessageLog();
        AppTesting::answerOpenFilesDialogs([](QWidget*, const QString&, const QString&, const QString&) { return QStringList(); });
        QTest::mouseClick(button(*page, "importButton"), Qt::LeftButton);
        QVERIFY(m_messages.texts.isEmpty());
        QCOMPARE(rowCount(table(*page)), 5);
    }

    // The import's dialog, built as QFileDialog::getOpenFileNames builds
    // it, opens in a folder that is there and proposes no name: one started
    // at a missing "Downloads" offered "Downloads" as the file to open.
    void importStartsAtAFolderThatIsThere_data()
    {
        QTest::addColumn<QString>("last"); // the last import's folder: "", "there" or "gone"
        QTest::addColumn<bool>("downloads"); // whether the downloads folder is there
        QTest::addColumn<QString>("expected"); // "last", "downloads" or "data"
        QTest::newRow("no downloads folder") << "" << false << "data";
        QTest::newRow("downloads folder") << "" << true << "downloads";
        QTest::newRow("last folder there") << "there" << true << "last";
        QTest::newRow("last folder gone") << "gone" << true << "downloads";
        QTest::newRow("last folder gone, no downloads folder") << "gone" << false << "data";
    }
    void importStartsAtAFolderThatIsThere()
    {
        QFETCH(QString, last);
        QFETCH(bool, downloads);
        QFETCH(QString, expected);
        const QString downloadsFolder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        QVERIFY(!downloadsFolder.isEmpty());
        QVERIFY(downloadsFolder.startsWith(QDir::homePath() + '/')); // the test's own home
        QVERIFY(QDir(downloadsFolder).removeRecursively());
        auto removeDownloads = qScopeGuard([&] { QDir(downloadsFolder).removeRecursively(); });
        if (downloads)
            QVERIFY(QDir().mkpath(downloadsFolder));
        const QString lastFolder = m_dir->filePath("usb");
        if (!last.isEmpty())
            settings()->setLastImportFolder(lastFolder);
        if (last == QLatin1String("there"))
            QVERIFY(QDir().mkpath(lastFolder));
        const QString folderExpected = expected == QLatin1String("last")        ? lastFolder
                                       : expected == QLatin1String("downloads") ? downloadsFolder
                                                                                : m_model->getDataFolder();
        QString started;
        QString nameShown = QStringLiteral("not shown");
        QString dialogFolder;
        bool openEnabled = true;
        AppTesting::answerOpenFilesDialogs([&](QWidget* parent, const QString& caption, const QString& start,
                                              const QString& filter) {
            started = start;
            QFileDialog dialog(parent, caption, start, filter);
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.setFileMode(QFileDialog::ExistingFiles);
            dialog.show();
            if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                nameShown = edit->text();
            dialogFolder = dialog.directory().absolutePath();
            if (auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
                openEnabled = buttons->button(QDialogButtonBox::Open)->isEnabled();
            ThemeTesting::keepSnapshot(&dialog, QStringLiteral("import-dialog-%1.png").arg(QTest::currentDataTag()));
            dialog.reject();
            return QStringList();
        });
        auto page = shownPage();
        QTest::mouseClick(button(*page, "importButton"), Qt::LeftButton);
        QCOMPARE(started, folderExpected);
        QCOMPARE(nameShown, QString());
        QCOMPARE(dialogFolder, QDir(folderExpected).absolutePath());
        // Nothing chosen yet: nothing to open.
        QVERIFY(!openEnabled);
        QVERIFY(m_messages.texts.isEmpty());
    }

    // A chosen ".edf" whose ".exp" holds no record's properties (cut off,
    // another document) is left out, as the recovery folder sets such a
    // pair aside, and told in the report beside the name clash; the source
    // folder stays as it was.
    void importLeavesOutUnreadableProperties()
    {
        const QString source = m_dir->filePath("usb");
        QVERIFY(RecordFixtures::writeRecord(source, "broken", {"Broken", "", 120, 80, 400}));
        QVERIFY(RecordFixtures::writeRecord(source, "page", {"Page", "", 121, 81, 401}));
        QVERIFY(RecordFixtures::writeRecord(source, "ratB", {"B", "", 122, 82, 402}));
        QVERIFY(RecordFixtures::writeRecord(source, "ratC", {"C", "", 123, 83, 403}));
        const QByteArray whole = RecordFixtures::readAll(source + "/broken.exp");
        QVERIFY(TestFiles::writeFile(source + "/broken.exp", whole.left(whole.size() / 2)));
        QVERIFY(TestFiles::writeFile(source + "/page.exp", "<html><body>Not a record</body></html>"));
        QVERIFY(RecordFixtures::writeRecord(folder(), "ratB", {"Here", "", 1, 1, 1}));
        const QMap<QString, QByteArray> sourceBefore = folderContents(source);
        AppTesting::answerOpenFilesDialogs([&](QWidget*, const QString&, const QString&, const QString&) {
            return QStringList{source + "/broken.edf", source + "/ratB.edf", source + "/page.edf", source + "/ratC.edf"};
        });
        auto page = shownPage();
        QTest::mouseClick(button(*page, "importButton"), Qt::LeftButton);
        QCOMPARE(m_messages.titles, QStringList{"Import warning"});
        QCOMPARE(m_messages.texts.first(),
                 QStringLiteral("2 records were imported\n2 records were not imported: their properties files cannot "
                                "be read\n1 records were imported under new names"));
        QCOMPARE(m_messages.details.first(),
                 QStringLiteral("File \"broken.edf\"\nwas not imported: its properties file \"broken.exp\" cannot be read.\n\n"
                                "File \"page.edf\"\nwas not imported: its properties file \"page.exp\" holds no measurement.\n\n"
                                "File \"ratB.edf\" \nwas imported as \"ratB (2).edf\""));
        QCOMPARE(filesIn(folder()), (QStringList{"ratB (2).edf", "ratB (2).exp", "ratB.edf", "ratB.exp", "ratC.edf",
                                                 "ratC.exp"}));
        QCOMPARE(column(table(*page), 0), (QStringList{"ratC", "ratB (2)", "ratB"}));
        QCOMPARE(folderContents(source), sourceBefore);
    }

    // A chosen pair whose ".edf" is cut short is left out, as the recovery
    // folder sets such a pair aside, and told with the reader's reason; the
    // pair beside it comes with the results its ".exp" names, and the source
    // folder stays as it was.
    void importLeavesOutUnreadableSignals()
    {
        const QString source = m_dir->filePath("usb");
        QVERIFY(RecordFixtures::writeRecord(source, "broken", {"Broken", "", 115, 70, 400}, 600));
        QVERIFY(RecordFixtures::writeRecord(source, "ratC", {"C", "", 123, 83, 403}));
        QVERIFY(TestFiles::writeFile(source + "/broken.edf", RecordFixtures::readAll(source + "/broken.edf").left(3000)));
        const QMap<QString, QByteArray> sourceBefore = folderContents(source);
        AppTesting::answerOpenFilesDialogs([&](QWidget*, const QString&, const QString&, const QString&) {
            return QStringList{source + "/broken.edf", source + "/ratC.edf"};
        });
        auto page = shownPage();
        QTest::mouseClick(button(*page, "importButton"), Qt::LeftButton);
        QCOMPARE(m_messages.titles, QStringList{"Import warning"});
        QCOMPARE(m_messages.texts.first(),
                 QStringLiteral("1 records were imported\n1 records were not imported: their signal files cannot be read"));
        QCOMPARE(m_messages.details.first(),
                 QStringLiteral("File \"broken.edf\"\nwas not imported: it cannot be read as a record's signal file (the "
                                "file is damaged or cut short, or it is no EDF file)."));
        QCOMPARE(filesIn(folder()), (QStringList{"ratC.edf", "ratC.exp"}));
        QCOMPARE(column(table(*page), 3), QStringList{"123/83"});
        QCOMPARE(folderContents(source), sourceBefore);
    }

    // Every chosen file that did not come is told with its reason (one gone
    // before its turn, one whose ".exp" may not be read, as root too), the
    // report counts what came and what did not beside the new names, and
    // nothing of a failed pair is in the folder.
    void importFailuresAreReported()
    {
        const QString source = m_dir->filePath("usb");
        QVERIFY(RecordFixtures::writeImportSources(source));
        QVERIFY(RecordFixtures::writeRecord(source, "ratB", {"B", "", 120, 80, 400}));
        QVERIFY(QFile::remove(source + "/2024.05.05-05.05.05.edf"));
        QVERIFY(QFile::setPermissions(source + "/UPPER.EXP", {}));
        QVERIFY(RecordFixtures::writeRecord(folder(), "2024.01.02-10.11.12.345", {"Here", "", 1, 1, 1}));
        QVERIFY(RecordFixtures::writeRecord(folder(), "ratB", {"Here", "", 1, 1, 1}));
        AppTesting::answerOpenFilesDialogs([&](QWidget*, const QString&, const QString&, const QString&) {
            return QStringList{source + "/2024.01.02-10.11.12.345.edf", source + "/2024.05.05-05.05.05.edf",
                               source + "/UPPER.EDF", source + "/ratB.edf"};
        });
        auto page = shownPage();
        {
            TestSupport::FileRightsLowered lowered;
            QFile probe(source + "/UPPER.EXP");
            if (!lowered.active() || probe.open(QIODevice::ReadOnly))
                QSKIP("this user reads files whose permissions forbid it");
            QTest::mouseClick(button(*page, "importButton"), Qt::LeftButton);
        }
        QCOMPARE(m_messages.titles, QStringList{"Import warning"});
        QCOMPARE(m_messages.texts.first(), QStringLiteral("2 records were imported\n2 records could not be imported\n"
                                                          "2 records were imported under new names"));
        QCOMPARE(m_messages.details.first(),
                 QStringLiteral("File \"2024.05.05-05.05.05.edf\"\nwas not imported: it is no longer there.\n\n"
                                "File \"UPPER.EDF\"\nwas not imported: no permission to read \"UPPER.EXP\".\n\n"
                                "File \"2024.01.02-10.11.12.345.edf\" \nwas imported as \"2024.01.02-10.11.12.345 (2).edf\"\n\n"
                                "File \"ratB.edf\" \nwas imported as \"ratB (2).edf\""));
        QCOMPARE(filesIn(folder()), (QStringList{"2024.01.02-10.11.12.345 (2).edf", "2024.01.02-10.11.12.345 (2).exp",
                                                 "2024.01.02-10.11.12.345.edf", "2024.01.02-10.11.12.345.exp",
                                                 "ratB (2).edf", "ratB (2).exp", "ratB.edf", "ratB.exp"}));
        QCOMPARE(rowCount(table(*page)), 4);
    }

#ifdef Q_OS_UNIX
    // A named pipe chosen in the import, which nothing writes into, holds
    // neither the import nor the window: it is told as no ordinary file, and
    // the record chosen with it comes.
    void importOfANamedPipeIsReported()
    {
        const QString source = m_dir->filePath("usb");
        QVERIFY(RecordFixtures::writeRecord(source, "ratB", {"B", "", 120, 80, 400}));
        QVERIFY(RecordFixtures::writeRecord(source, "ratC", {"C", "", 121, 81, 401}));
        const QStringList pipes{source + "/ratP.edf", source + "/ratQ.edf"};
        for (const QString& pipe : pipes)
            QVERIFY(TestFiles::makeNamedPipe(pipe));
        AppTesting::answerOpenFilesDialogs([&](QWidget*, const QString&, const QString&, const QString&) {
            return QStringList{pipes.at(0), source + "/ratB.edf", pipes.at(1), source + "/ratC.edf"};
        });
        auto page = shownPage();
        {
            TestFiles::PipeRescue rescue(pipes);
            QTest::mouseClick(button(*page, "importButton"), Qt::LeftButton);
            QVERIFY2(!rescue.rescued(), "the import waited on a named pipe");
        }
        QCOMPARE(m_messages.titles, QStringList{"Import warning"});
        QCOMPARE(m_messages.texts.first(), QStringLiteral("2 records were imported\n2 records could not be imported"));
        QCOMPARE(m_messages.details.first(),
                 QStringLiteral("File \"ratP.edf\"\nwas not imported: it is not an ordinary file.\n\n"
                                "File \"ratQ.edf\"\nwas not imported: it is not an ordinary file."));
        QCOMPARE(filesIn(folder()), (QStringList{"ratB.edf", "ratB.exp", "ratC.edf", "ratC.exp"}));
        QCOMPARE(rowCount(table(*page)), 2);
    }
#endif

    // Records that did not go to the recycle bin (it cannot be reached, or
    // its "info" folder takes no new file, which once held the removal for
    // ever) are told, each with its reason, after the table shows them
    // still there.
    void removalFailuresAreReported_data()
    {
        QTest::addColumn<QString>("inTheWay");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no bin") << "" << "no recycle bin can be reached";
#ifdef Q_OS_UNIX
        QTest::newRow("info takes no file")
            << "/info" << "the recycle bin takes no new files: BIN/info: " + qt_error_string(ENOTDIR);
#endif
    }
    void removalFailuresAreReported()
    {
        QFETCH(QString, inTheWay);
        QFETCH(QString, reason);
        fourRecords();
        const QString bin = trashFolder();
        const QString working = QDir::currentPath();
        QVERIFY(QDir(bin).removeRecursively());
        if (!inTheWay.isEmpty())
            QVERIFY(QDir().mkpath(bin));
        QVERIFY(TestFiles::writeFile(bin + inTheWay, "not a folder"));
        // Where Qt would put the files it finds no bin for.
        QVERIFY(QDir::setCurrent(m_dir->path()));
        const auto restore = qScopeGuard([&] {
            QFile::remove(bin + inTheWay);
            QDir().mkpath(bin);
            QDir::setCurrent(working);
        });
        auto page = shownPage();
        QTableView* t = table(*page);
        clickCell(t, 0, 0);
        clickCell(t, 1, 0, Qt::ShiftModifier);
        const QStringList titles = {cell(t, 0, 0).data().toString(), cell(t, 1, 0).data().toString()};
        chooseMenuEntry(1);
        rightClick(t->viewport(), cellCentre(t, 1, 1));
        QCOMPARE(m_messages.titles, (QStringList{"Remove", "Remove"}));
        QCOMPARE(m_messages.texts.last(), QStringLiteral("2 records could not be moved to the recycle bin"));
        QStringList lines;
        for (const QString& title : titles)
            lines << QStringLiteral("Record \"%1\" stays in the records folder: \"%1.edf\" could not be moved to the "
                                    "recycle bin (%2).")
                         .arg(title, QString(reason).replace("BIN", bin));
        QCOMPARE(m_messages.details.last(), lines.join("\n\n"));
        QCOMPARE(filesIn(folder()).size(), 8);
        QCOMPARE(rowCount(t), 4);
        QCOMPARE(filesIn(m_dir->path()), QStringList());
    }

    void exportOne_data()
    {
        QTest::addColumn<int>("behavior");
        QTest::addColumn<bool>("opensFile");
        QTest::addColumn<bool>("opensFolder");
        QTest::newRow("open file") << int(VasomerSettings::OnExport_OpenFile) << true << false;
        QTest::newRow("open folder") << int(VasomerSettings::OnExport_OpenFolder) << false << true;
        QTest::newRow("do nothing") << int(VasomerSettings::OnExport_DoNothing) << false << false;
    }
    void exportOne()
    {
        QFETCH(int, behavior);
        QFETCH(bool, opensFile);
        QFETCH(bool, opensFolder);
        fourRecords();
        settings()->setExportBehavior(VasomerSettings::ExportBehaviorOption(behavior));
        settings()->setLastExportFilter("Something (*.ods)"); // not one of ours: the first is offered
        const QString out = m_dir->filePath("out");
        QVERIFY(QDir().mkpath(out));
        QStringList asked;
        AppTesting::answerSaveDialogs([&](QWidget*, const QString& caption, const QString& start, const QString& filter,
                                         QString* selected) {
            asked << caption << start << filter << *selected;
            *selected = "Essential data (*.csv)";
            return out + "/2024.01.02-10.11.12"; // the dialog added no suffix
        });
        auto page = shownPage();
        QTableView* t = table(*page);
        clickCell(t, rowOf(t, "2024.01.02-10.11.12"), 0);
        QTest::mouseClick(button(*page, "exportButton"), Qt::LeftButton);
        QCOMPARE(asked, (QStringList{"Export", folder() + "2024.01.02-10.11.12.xlsx",
                                     "Essential data (*.xlsx);;Essential data (*.csv);;Full data (*.xlsx);;Full data (*.csv)",
                                     "Essential data (*.xlsx)"}));
        const QString file = out + "/2024.01.02-10.11.12.csv";
        QVERIFY(RecordFixtures::readAll(file).startsWith("\xEF\xBB\xBF" "2024.01.02-10.11.12\r\nSBP;120;mmHg;\r\n"));
        QCOMPARE(settings()->getLastExportFolder(), QFileInfo(out).absoluteFilePath());
        QCOMPARE(settings()->getLastExportFilter(), QStringLiteral("Essential data (*.csv)"));
        QVERIFY(m_messages.texts.isEmpty());
        QList<QUrl> expected;
        if (opensFile)
            expected << QUrl::fromLocalFile(file);
        if (opensFolder)
            expected << QUrl::fromLocalFile(QFileInfo(out).absoluteFilePath());
        QCOMPARE(m_urls.urls, expected);

        // The next export starts where this one went, with the filter chosen.
        QTest::mouseClick(button(*page, "exportButton"), Qt::LeftButton);
        QCOMPARE(asked.mid(4, 2), (QStringList{"Export", QFileInfo(out).absoluteFilePath() + "/2024.01.02-10.11.12.csv"}));
        QCOMPARE(asked.at(7), QStringLiteral("Essential data (*.csv)"));
        // The suffix added here names a file that exists now: asked first.
        QCOMPARE(m_messages.texts.size(), 1);
        QVERIFY(m_messages.texts.first().contains("already exists"));
        QCOMPARE(m_messages.defaults.first(), QStringLiteral("No")); // Enter keeps the file
    }

    void exportSeveral()
    {
        fourRecords();
        const QString target = m_dir->filePath("study.xlsx");
        QString proposed;
        AppTesting::answerSaveDialogs([&](QWidget*, const QString&, const QString& start, const QString&, QString* selected) {
            proposed = QFileInfo(start).fileName();
            *selected = "Full data (*.xlsx)";
            return target;
        });
        auto page = shownPage();
        QTableView* t = table(*page);
        clickCell(t, 0, 0);
        clickCell(t, 2, 0, Qt::ShiftModifier);
        QCOMPARE(views(*page)->currentWidget()->objectName(), QStringLiteral("multiFrame"));
        QTest::mouseClick(button(*page, "exportSeveralButton"), Qt::LeftButton);
        // The middle record does not appear in the name.
        QCOMPARE(proposed, QStringLiteral("2024.02.01-08.00.00-2024.01.02-10.11.12.xlsx"));
        XLSXDocument book;
        QVERIFY(book.load(target));
        QCOMPARE(book.sheetNames(), (QStringList{"Summary", "2024.02.01-08.00.00", "2024.01.03-09.00.00", "2024.01.02-10.11.12"}));
        QVERIFY(book.selectSheet("2024.01.03-09.00.00"));
        QCOMPARE(book.cellValue(7, 1), QVariant(QStringLiteral("Sampling rate")));
        QCOMPARE(book.lastRow(), 19); // full content: ten samples
    }

    // The name typed decides the format, whichever type the list shows:
    // "B_multi.csv" with the workbook chosen is CSV text, "A2_typed.xlsx"
    // with CSV chosen a workbook; the list decides only for a name without
    // either, and the content always.
    void exportFormatFollowsTheTypedName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("written"); // the file's name, then "csv" or "xlsx"
        QTest::addColumn<int>("rows"); // of the first record's sheet
        QTest::newRow("csv typed, workbook chosen") << "B_multi.csv" << 0 << "B_multi.csv csv" << 5;
        QTest::newRow("xlsx typed, csv chosen") << "A2_typed.xlsx" << 1 << "A2_typed.xlsx xlsx" << 5;
        QTest::newRow("CSV typed, full workbook chosen") << "B.CSV" << 2 << "B.CSV csv" << 19;
        QTest::newRow("xlsx typed, full csv chosen") << "A.xlsx" << 3 << "A.xlsx xlsx" << 19;
        QTest::newRow("nothing typed, csv chosen") << "C" << 1 << "C.csv csv" << 5;
        QTest::newRow("other typed, workbook chosen") << "C.txt" << 0 << "C.txt.xlsx xlsx" << 5;
    }
    void exportFormatFollowsTheTypedName()
    {
        QFETCH(QString, typed);
        QFETCH(int, filter);
        QFETCH(QString, written);
        QFETCH(int, rows);
        fourRecords();
        const QString out = m_dir->filePath("out");
        QVERIFY(QDir().mkpath(out));
        AppTesting::answerSaveDialogs([&](QWidget*, const QString&, const QString&, const QString&, QString* selected) {
            *selected = RecordExport::filters().at(filter);
            return out + '/' + typed;
        });
        auto page = shownPage();
        QTableView* t = table(*page);
        clickCell(t, 0, 0);
        clickCell(t, 1, 0, Qt::ShiftModifier);
        QTest::mouseClick(button(*page, "exportSeveralButton"), Qt::LeftButton);
        QVERIFY(m_messages.texts.isEmpty());
        const QStringList files = filesIn(out);
        QCOMPARE(files.size(), 1);
        const QByteArray bytes = RecordFixtures::readAll(out + '/' + files.first());
        const bool csv = bytes.startsWith("\xEF\xBB\xBFSummary\r\n");
        QVERIFY(csv || bytes.startsWith("PK"));
        QCOMPARE(files.first() + (csv ? " csv" : " xlsx"), written);
        int sheetRows = 0;
        if (csv) {
            const QList<QByteArray> sheets = bytes.split('\n');
            // The record's sheet after the summary: its name line, its rows, two blank lines.
            const qsizetype first = sheets.indexOf("2024.02.01-08.00.00\r");
            QVERIFY(first > 0);
            while (sheets.at(first + 1 + sheetRows) != "\r" || sheets.at(first + 2 + sheetRows) != "\r")
                ++sheetRows;
        } else {
            XLSXDocument book;
            QVERIFY(book.load(out + '/' + files.first()));
            QVERIFY(book.selectSheet("2024.02.01-08.00.00"));
            sheetRows = book.lastRow();
        }
        QCOMPARE(sheetRows, rows);
        QCOMPARE(settings()->getLastExportFilter(), RecordExport::filters().at(filter));
    }

    // Listing, choosing one record and then another, choosing several, a
    // plain click on a plot and exporting are looking, not changing: no file
    // of the records folder changes, for records that whole measurements of
    // the simulated device saved.
    void lookingChangesNoFile()
    {
        for (quint64 seed : {11u, 12u, 13u})
            QVERIFY(measuredRecord(seed));
        // A pair from elsewhere whose ".exp" holds no results yet: showing
        // it finds them, and keeps them to itself.
        {
            const QString exp = folder() + QDir(folder()).entryList({QStringLiteral("*.exp")}, QDir::Files).first();
            VasomerExperiment fresh(exp);
            QVERIFY(fresh.save());
        }
        const QMap<QString, QByteArray> before = folderContents(folder());
        QCOMPARE(before.size(), 6);
        AppTesting::answerSaveDialogs([&](QWidget*, const QString&, const QString& start, const QString&,
                                          QString* selected) {
            *selected = QStringLiteral("Full data (*.xlsx)");
            return m_dir->filePath(QFileInfo(start).completeBaseName());
        });

        auto page = shownPage();
        QTableView* t = table(*page);
        QCOMPARE(rowCount(t), 3);
        for (int row = 0; row < 3; ++row) {
            clickCell(t, row, 0);
            QCoreApplication::processEvents();
            QVERIFY(page->findChild<ExperimentViewer*>()->getExperiment());
        }
        // A press and release on the PPG plot without moving, on its SBP
        // marker and beside it.
        auto* viewer = page->findChild<ExperimentViewer*>();
        const QList<SignalViewer*> plots = viewer->findChildren<SignalViewer*>();
        QCOMPARE(plots.size(), 2);
        SignalViewer* ppg = plots.last();
        for (const QPoint& at : {ppg->rect().center(), QPoint(60 + 5, ppg->height() / 2)}) {
            QTest::mousePress(ppg, Qt::LeftButton, {}, at);
            QTest::mouseRelease(ppg, Qt::LeftButton, {}, at);
        }
        QTest::mouseClick(button(*page, "exportButton"), Qt::LeftButton);
        clickCell(t, 0, 0);
        clickCell(t, 2, 0, Qt::ShiftModifier);
        QCOMPARE(views(*page)->currentWidget()->objectName(), QStringLiteral("multiFrame"));
        QTest::mouseClick(button(*page, "exportSeveralButton"), Qt::LeftButton);
        QTest::mouseClick(button(*page, "reloadButton"), Qt::LeftButton);
        clickCell(t, 1, 0);
        page.reset();
        QVERIFY(m_messages.texts.isEmpty());
        QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("*.xlsx")}, QDir::Files).size(), 2);

        const QMap<QString, QByteArray> after = folderContents(folder());
        QCOMPARE(after.keys(), before.keys());
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key() + QStringLiteral(" changed")));
    }

    // The name the save dialog shows a person, the dialog built as
    // QFileDialog::getSaveFileName builds it: titles are full of dots, and the
    // dialog takes whatever follows the last one for a suffix to replace.
    void exportProposesTheWholeTitle_data()
    {
        QTest::addColumn<bool>("several");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one, xlsx") << false << "Essential data (*.xlsx)" << "2026.12.15-02.18.02.303.xlsx";
        QTest::newRow("one, csv") << false << "Full data (*.csv)" << "2026.12.15-02.18.02.303.csv";
        QTest::newRow("several, xlsx") << true << "Full data (*.xlsx)"
                                       << "2026.12.15-02.18.02.303-2026.12.15-02.20.00.761 (V1).xlsx";
        QTest::newRow("several, csv") << true << "Essential data (*.csv)"
                                      << "2026.12.15-02.18.02.303-2026.12.15-02.20.00.761 (V1).csv";
    }
    void exportProposesTheWholeTitle()
    {
        QFETCH(bool, several);
        QFETCH(QString, filter);
        QFETCH(QString, shown);
        QVERIFY(RecordFixtures::writeRecord(folder(), "2026.12.15-02.18.02.303", {"A", "", 120, 80, 400}));
        QVERIFY(RecordFixtures::writeRecord(folder(), "2026.12.15-02.20.00.761 (V1)", {"B", "", 121, 81, 401}));
        settings()->setLastExportFilter(filter);
        settings()->setSortingOrder(Qt::AscendingOrder);
        QString nameShown;
        AppTesting::answerSaveDialogs([&](QWidget* parent, const QString& caption, const QString& start,
                                         const QString& filters, QString* selected) {
            QFileDialog dialog(parent, caption, start, filters);
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.selectNameFilter(*selected);
            dialog.show();
            if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                nameShown = edit->text();
            dialog.reject();
            return QString();
        });
        auto page = shownPage();
        QTableView* t = table(*page);
        clickCell(t, 0, 0);
        if (several)
            clickCell(t, 1, 0, Qt::ShiftModifier);
        QTest::mouseClick(button(*page, several ? "exportSeveralButton" : "exportButton"), Qt::LeftButton);
        QCOMPARE(nameShown, shown);
    }

    void exportCancelledOrFailed()
    {
        fourRecords();
        auto page = shownPage();
        QTableView* t = table(*page);
        // Nothing shown: no dialog at all.
        int dialogs = 0;
        AppTesting::answerSaveDialogs([&](QWidget*, const QString&, const QString&, const QString&, QString*) {
            ++dialogs;
            return QString();
        });
        QTest::mouseClick(button(*page, "exportButton"), Qt::LeftButton);
        QCOMPARE(dialogs, 0);
        clickCell(t, 0, 0);
        QTest::mouseClick(button(*page, "exportButton"), Qt::LeftButton);
        QCOMPARE(dialogs, 1);
        QCOMPARE(settings()->getLastExportFolder(), QString());
        QCOMPARE(settings()->getLastExportFilter(), QString());

        // A folder that is gone: reported, nothing written, nothing opened.
        settings()->setExportBehavior(VasomerSettings::OnExport_OpenFile);
        const QString gone = m_dir->filePath("gone/out.xlsx");
        AppTesting::answerSaveDialogs([&](QWidget*, const QString&, const QString&, const QString&, QString*) { return gone; });
        QTest::mouseClick(button(*page, "exportButton"), Qt::LeftButton);
        QCOMPARE(m_messages.texts, QStringList{"Error saving \"" + gone + "\"\nThe folder \""
                                               + QDir::toNativeSeparators(m_dir->filePath("gone")) + "\" does not exist."});
        QCOMPARE(m_messages.titles, QStringList{QString()});
        QVERIFY(!QFileInfo::exists(gone));
        QVERIFY(m_urls.urls.isEmpty());
    }

    // The export's progress dialog: it says how many records of all are
    // done, and its Cancel button, pressed as a person would when the box
    // shows, or pressed while the file is written, leaves no new file and an
    // old one as it was, without a message. A cancel that comes while the
    // file is put in place comes too late: that is said, and the new file is
    // not opened.
    void exportCancelledFromTheProgress_data()
    {
        QTest::addColumn<bool>("csv");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("moment");
        // Every moment over a new and an existing file is the record
        // export's test; here what the page makes of each moment.
        for (const bool csv : {false, true}) {
            const char* format = csv ? "csv" : "xlsx";
            QTest::addRow("%s, new file, when the box shows", format) << csv << false << "when the box shows";
            for (const char* moment : {"when the box shows", "while the file is written", "while it is put in place"})
                QTest::addRow("%s, existing file, %s", format, moment) << csv << true << QString::fromLatin1(moment);
        }
    }
    void exportCancelledFromTheProgress()
    {
        QFETCH(bool, csv);
        QFETCH(bool, existing);
        QFETCH(QString, moment);
        fourRecords();
        settings()->setExportBehavior(VasomerSettings::OnExport_OpenFile);
        const QString target = m_dir->filePath(csv ? "study.csv" : "study.xlsx");
        const QByteArray old("the study as it was");
        if (existing)
            QVERIFY(TestFiles::writeFile(target, old));
        AppTesting::answerSaveDialogs([&](QWidget*, const QString&, const QString&, const QString&, QString* selected) {
            *selected = csv ? "Full data (*.csv)" : "Full data (*.xlsx)";
            return target;
        });
        auto page = shownPage();
        QTableView* t = table(*page);
        clickCell(t, 0, 0);
        clickCell(t, 3, 0, Qt::ShiftModifier);
        TaskProgressDialog::setDefaultMinimumDuration(0);
        QStringList seen;
        ShowWatcher watcher([&](QWidget* shown) {
            auto* dialog = qobject_cast<TaskProgressDialog*>(shown);
            if (!dialog)
                return;
            seen << dialog->windowTitle() << dialog->findChild<QLabel*>("progressText")->text()
                 << dialog->cancelButton()->text() << dialog->accessibleName();
            if (moment == QLatin1String("when the box shows")) {
                QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
                return;
            }
            // Shown before the work starts: the moment is the task's stage.
            LongTask* task = dialog->task();
            const LongTask::Stage at = moment == QLatin1String("while the file is written") ? LongTask::Stage::Finishing
                                                                                            : LongTask::Stage::Committing;
            task->setOnStage([task, at](LongTask::Stage stage) {
                if (stage == at)
                    task->cancel();
            });
        });
        QTest::mouseClick(button(*page, "exportSeveralButton"), Qt::LeftButton);
        TaskProgressDialog::setDefaultMinimumDuration(500);
        QCOMPARE(seen, (QStringList{"Export", "Exported 0 of 4 records", "Cancel", "Export"}));
        QCOMPARE(filesIn(m_dir->path()), existing || moment == QLatin1String("while it is put in place")
                                             ? QStringList{QFileInfo(target).fileName()}
                                             : QStringList());
        if (moment == QLatin1String("while it is put in place")) {
            QCOMPARE(m_messages.texts, QStringList{"The export could not be stopped any more: \"" + target
                                                   + "\" has been written."});
            QVERIFY(TestFiles::readAll(target) != old);
            QVERIFY(m_urls.urls.isEmpty());
            return;
        }
        if (existing)
            QCOMPARE(TestFiles::readAll(target), old);
        QVERIFY(m_messages.texts.isEmpty());
        QVERIFY(m_urls.urls.isEmpty());
        // The page answers again: the next export writes the file.
        watcher.stop();
        QTest::mouseClick(button(*page, "exportSeveralButton"), Qt::LeftButton);
        if (csv) {
            QVERIFY(TestFiles::readAll(target).startsWith("\xEF\xBB\xBFSummary\r\n"));
        } else {
            XLSXDocument book;
            QVERIFY(book.load(target));
            QCOMPARE(book.sheetNames().size(), 5);
        }
        QCOMPARE(m_urls.urls, QList<QUrl>{QUrl::fromLocalFile(target)});
    }

    // A desktop that opens nothing (no application for the file, no file
    // manager): the records page says so, with the path where the file or
    // the records are, for the folder button, "Show in folder", and an
    // export followed by opening its file or its folder. What the desktop
    // was asked is what it would have opened.
    void desktopThatOpensNothingSaysWhere_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("asked");
        QTest::newRow("open in explorer")
            << "explorer" << "Open in explorer"
            << "The records folder could not be opened: no file manager could be started.\nThe records are in the "
               "folder:\nRECORDS"
            << "RECORDS/";
        QTest::newRow("show in folder")
            << "show" << "Show in folder"
            << "The folder could not be shown: no file manager could be started.\nThe record's files are in the "
               "folder:\nRECORDS"
            << "RECORDS";
        QTest::newRow("export, then open the file")
            << "open file" << "Export"
            << "The export has been written to the file:\nOUT/2024.01.02-10.11.12.csv\nbut it could not be opened: no "
               "application for it could be started."
            << "OUT/2024.01.02-10.11.12.csv";
        QTest::newRow("export, then show the folder")
            << "open folder" << "Export"
            << "The export has been written to the file:\nOUT/2024.01.02-10.11.12.csv\nbut its folder could not be "
               "shown: no file manager could be started."
            << "OUT";
    }
    void desktopThatOpensNothingSaysWhere()
    {
        QFETCH(QString, action);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, asked);
        fourRecords();
        const QString out = m_dir->filePath("out");
        QVERIFY(QDir().mkpath(out));
        QList<QUrl> refused;
        AppHelper::setDesktopResponder([&refused](const QUrl& url) {
            refused << url;
            return false;
        });
        auto page = shownPage();
        QTableView* t = table(*page);
        clickCell(t, rowOf(t, "2024.01.02-10.11.12"), 0);
        if (action == "explorer") {
            QTest::mouseClick(button(*page, "explorerButton"), Qt::LeftButton);
        } else if (action == "show") {
            chooseMenuEntry(2);
            rightClick(t->viewport(), cellCentre(t, rowOf(t, "2024.01.02-10.11.12"), 1));
        } else {
            settings()->setExportBehavior(action == "open file" ? VasomerSettings::OnExport_OpenFile
                                                                : VasomerSettings::OnExport_OpenFolder);
            AppTesting::answerSaveDialogs([&](QWidget*, const QString&, const QString&, const QString&, QString* selected) {
                *selected = "Essential data (*.csv)";
                return out + "/2024.01.02-10.11.12.csv";
            });
            QTest::mouseClick(button(*page, "exportButton"), Qt::LeftButton);
            QVERIFY(QFileInfo::exists(out + "/2024.01.02-10.11.12.csv"));
        }
        // The desktop's answer comes through the event loop, and the message with it.
        QTRY_COMPARE(m_messages.titles, QStringList{title});
        m_urls.install();
        const QString records = QDir::toNativeSeparators(QDir::cleanPath(folder()));
        const QString written = QDir::toNativeSeparators(QFileInfo(out).absoluteFilePath());
        const auto placed = [&](QString texts) {
            return texts.replace("RECORDS", records).replace("OUT", written);
        };
        QCOMPARE(refused, QList<QUrl>{QUrl::fromLocalFile(QDir::fromNativeSeparators(placed(asked)))});
        QCOMPARE(m_messages.texts, QStringList{placed(text)});
        QVERIFY(m_urls.urls.isEmpty());
    }

    // A folder that takes long to read says so in the table until its
    // records are listed (the notice's delay set to none here, instead of a
    // folder of fifty thousand records).
    void slowListingSaysItReadsTheFolder()
    {
        fourRecords();
        PageDatabase::setReadingNoticeDelay(0);
        QStringList seen;
        int rowsMeanwhile = -1;
        std::unique_ptr<PageDatabase> page;
        ShowWatcher watcher([&](QWidget* shown) {
            if (shown->objectName() != QLatin1String("readingFolderLabel"))
                return;
            seen << static_cast<QLabel*>(shown)->text();
            ThemeTesting::keepSnapshot(shown->window(), QStringLiteral("pagedatabase-reading-folder.png"));
            rowsMeanwhile = table(*static_cast<PageDatabase*>(shown->window()))->model()->rowCount();
        });
        page = shownPage();
        PageDatabase::setReadingNoticeDelay(500);
        QCOMPARE(seen, QStringList{"Reading the folder…"});
        QCOMPARE(rowsMeanwhile, 0);
        QCOMPARE(rowCount(table(*page)), 4);
        QVERIFY(!page->findChild<QLabel*>("readingFolderLabel")->isVisible());
        // The Reload button reads it again the same way.
        seen.clear();
        PageDatabase::setReadingNoticeDelay(0);
        QTest::mouseClick(button(*page, "reloadButton"), Qt::LeftButton);
        PageDatabase::setReadingNoticeDelay(500);
        QCOMPARE(seen, QStringList{"Reading the folder…"});
        QCOMPARE(rowCount(table(*page)), 4);
    }

    // A quick folder shows no notice at all.
    void quickListingShowsNoNotice()
    {
        fourRecords();
        QStringList seen;
        ShowWatcher watcher([&](QWidget* shown) {
            if (shown->objectName() == QLatin1String("readingFolderLabel"))
                seen << shown->objectName();
        });
        auto page = shownPage();
        QCOMPARE(rowCount(table(*page)), 4);
        QVERIFY(seen.isEmpty());
    }

    void splitterKeepsItsRatio()
    {
        settings()->setDatabaseSplitterRatio(0.2);
        {
            // Never narrower than the table's columns need ...
            auto narrow = shownPage();
            auto* splitter = narrow->findChild<QSplitter*>();
            QTRY_VERIFY(splitter->sizes().at(1) > 0);
            QVERIFY(splitter->sizes().at(0) >= table(*narrow)->minimumWidth());
        }
        // ... and where the ratio asks for more, the ratio.
        auto page = std::make_unique<PageDatabase>();
        page->resize(2600, 700);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        auto* splitter = page->findChild<QSplitter*>();
        QVERIFY(splitter);
        QTRY_VERIFY(splitter->sizes().at(1) > 0);
        QVERIFY(splitter->sizes().at(0) > table(*page)->minimumWidth());
        QList<int> sizes = splitter->sizes();
        QVERIFY(std::abs(double(sizes[0]) / sizes[1] - 0.2) < 0.2); // minimum widths may win
        // Dragging the handle stores the table's width over the view's.
        QSplitterHandle* handle = splitter->handle(1);
        const QPoint grip(handle->width() / 2, handle->height() / 2);
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip + QPoint(150, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(150, 0));
        sizes = splitter->sizes();
        QVERIFY(sizes[0] > 300);
        QCOMPARE(settings()->getDatabaseSplitterRatio(), double(sizes[0]) / double(sizes[1]));
    }

    // Start-up does not wait for the records folder: the page reads it when
    // first shown, tidies what cut saves left, and takes the sorting from the
    // settings then. A page never shown leaves the stored sorting alone.
    void folderReadWhenFirstShown()
    {
        fourRecords();
        QVERIFY(RecordFixtures::writeEdf(folder() + "2023.12.31-23.59.59.edf", {1, 2}, {0, 0}, 10));
        const QString leftover = RecordPairWriter::partName(folder() + "2024.03.03-03.03.03.exp", "k3j9x2qa");
        QVERIFY(RecordFixtures::writeExp(leftover, {"Cut", "", 1, 1, 1}));
        settings()->setSortingColumn(1);
        settings()->setSortingOrder(Qt::AscendingOrder);
        {
            PageDatabase page;
            QVERIFY(!page.findExperiment(expPath("2024.01.02-10.11.12")));
            QCOMPARE(rowCount(table(page)), 0);
        }
        QVERIFY(!QFile::exists(folder() + "2023.12.31-23.59.59.exp"));
        QVERIFY(QFile::exists(leftover));
        QCOMPARE(settings()->getSortingColumn(), 1);
        QCOMPARE(settings()->getSortingOrder(), Qt::AscendingOrder);

        auto page = shownPage();
        QCOMPARE(column(table(*page), 1), (QStringList{"", "Alpha", "Beta", "Mouse 7", "Zeta"}));
        QVERIFY(page->findExperiment(expPath("2024.01.02-10.11.12")));
        QVERIFY(QFile::exists(folder() + "2023.12.31-23.59.59.exp"));
        QVERIFY(!QFile::exists(leftover));
    }

    // A save cut short at any step, then the next start: the records page
    // lists the whole record with its properties, or nothing.
    void cutSaveListsWholeOrNothing_data()
    {
        using Step = VasomerOnlineExperiment::SaveStep;
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("listed");
        QTest::newRow("exp temporary created") << int(Step::ExpTemporaryCreated) << false;
        QTest::newRow("exp temporary written") << int(Step::ExpTemporaryWritten) << false;
        QTest::newRow("edf temporary created") << int(Step::EdfTemporaryCreated) << false;
        QTest::newRow("edf temporary written") << int(Step::EdfTemporaryWritten) << false;
        QTest::newRow("edf in place") << int(Step::EdfInPlace) << true;
        QTest::newRow("exp in place") << int(Step::ExpInPlace) << true;
    }
    void cutSaveListsWholeOrNothing()
    {
        QFETCH(int, step);
        QFETCH(bool, listed);
        {
            VasomerOnlineExperiment record;
            record.setSamplingRate(1000.0);
            record.setData({QList<double>(2000, 80.0), QList<double>(2000, 0.0)});
            record.setRodent(QStringLiteral("Cut short"));
            record.setSaveCut([step](VasomerOnlineExperiment::SaveStep at) { return int(at) == step; });
            QVERIFY(!record.saveRecord(folder()));
        }
        auto page = shownPage();
        QCOMPARE(column(table(*page), 1), listed ? QStringList{"Cut short"} : QStringList());
        const QStringList files = filesIn(folder());
        QCOMPARE(files.size(), listed ? 2 : 0);
    }

    void reloadOnNextShowing()
    {
        auto page = shownPage();
        QCOMPARE(rowCount(table(*page)), 0);
        QVERIFY(RecordFixtures::writeRecord(folder(), "2024.01.02-10.11.12", {"R", "", 120, 80, 400}));
        page->hide();
        page->show();
        QCOMPARE(rowCount(table(*page)), 0); // not asked to
        page->setNeedsReload();
        page->hide();
        page->show();
        QCOMPARE(rowCount(table(*page)), 1);
    }

    void scrollToCurrent()
    {
        for (int i = 0; i < 60; ++i)
            QVERIFY(RecordFixtures::writeRecord(folder(), QStringLiteral("2024.01.01-08.00.%1").arg(i, 2, 10, QLatin1Char('0')), {}));
        settings()->setLastExperimentPath(expPath("2024.01.01-08.00.00")); // the bottom row
        auto page = shownPage();
        QTableView* t = table(*page);
        t->scrollToTop();
        const int row = t->currentIndex().row();
        QCOMPARE(row, 59);
        QVERIFY(!t->viewport()->rect().intersects(t->visualRect(cell(t, row, 0))));
        page->scrollToCurrent();
        QVERIFY(t->viewport()->rect().contains(t->visualRect(cell(t, row, 0))));
    }

    // The record shown last comes back selected and in sight, wherever the
    // sorting puts its row.
    void startShowsTheLastRecord_data()
    {
        QTest::addColumn<int>("record");
        QTest::addColumn<int>("sortColumn");
        QTest::addColumn<int>("sortOrder");
        QTest::addColumn<int>("row");
        // Listed near the top, shown near the end.
        QTest::newRow("title, newest first") << 4 << 0 << int(Qt::DescendingOrder) << 195;
        QTest::newRow("title, oldest first") << 196 << 0 << int(Qt::AscendingOrder) << 196;
        // 84.5 and 85 both read 85: equal rows keep the listing's order.
        QTest::newRow("pressure, highest first") << 8 << 3 << int(Qt::DescendingOrder) << 190;
        QTest::newRow("middle") << 100 << 0 << int(Qt::DescendingOrder) << 99;
    }
    void startShowsTheLastRecord()
    {
        QFETCH(int, record);
        QFETCH(int, sortColumn);
        QFETCH(int, sortOrder);
        QFETCH(int, row);
        twoHundredRecords();
        settings()->setSortingColumn(sortColumn);
        settings()->setSortingOrder(Qt::SortOrder(sortOrder));
        settings()->setLastExperimentPath(expPath(title(record)));
        auto page = shownPage();
        QTableView* t = table(*page);
        QCOMPARE(rowCount(t), 200);
        QCOMPARE(page->selectedPaths(), QStringList{expPath(title(record))});
        QCOMPARE(t->currentIndex().row(), row);
        QVERIFY2(currentInView(t), qPrintable(QStringLiteral("row %1 at %2, the view shows %3 px from %4")
                                                   .arg(row).arg(t->visualRect(t->currentIndex()).top())
                                                   .arg(t->viewport()->height()).arg(t->verticalScrollBar()->value())));
        TestSupport::drainPostedEvents();
        QVERIFY(currentInView(t));
        // And after a reload.
        t->scrollToTop();
        QTest::mouseClick(button(*page, "reloadButton"), Qt::LeftButton);
        QCOMPARE(t->currentIndex().row(), row);
        QVERIFY(currentInView(t));
    }

    // Sorted by pressure, a record whose SBP marker is moved changes its row;
    // it stays the record worked on, selected, shown and in sight.
    void markerMoveKeepsTheRecordInSight_data()
    {
        QTest::addColumn<int>("sortOrder");
        QTest::newRow("lowest first") << int(Qt::AscendingOrder);
        QTest::newRow("highest first") << int(Qt::DescendingOrder);
    }
    void markerMoveKeepsTheRecordInSight()
    {
        QFETCH(int, sortOrder);
        twoHundredRecords();
        // A cuff falling from 200 mmHg by 10 mmHg a second, SBP 140 at 6 s,
        // DBP 100 at 10 s, at 100 samples a second.
        const QString base = QStringLiteral("2024.06.01-08.00.00");
        QList<double> pressure;
        for (int i = 0; i < 2000; ++i)
            pressure.append(200.0 - i / 10.0);
        QVERIFY(RecordFixtures::writeEdf(folder() + base + ".edf", pressure, QList<double>(2000, 0.0), 100));
        {
            VasomerExperiment exp(expPath(base));
            exp.setAutoSave(false);
            exp.setRodent(QStringLiteral("Moved"));
            exp.setSBP(140);
            exp.setSBPTime(6.0);
            exp.setDBP(100);
            exp.setDBPTime(10.0);
            QVERIFY(exp.save());
        }
        settings()->setSortingColumn(3);
        settings()->setSortingOrder(Qt::SortOrder(sortOrder));
        settings()->setLastExperimentPath(expPath(base));
        auto page = shownPage();
        QTableView* t = table(*page);
        auto* viewer = page->findChild<ExperimentViewer*>();
        VasomerExperiment* record = viewer->getExperiment();
        QVERIFY(record);
        QCOMPARE(record->getTitle(), base);
        const int before = t->currentIndex().row();
        QVERIFY(currentInView(t));

        // Three 1-s steps to the left: SBP 170 mmHg.
        auto* plot = viewer->findChild<SignalViewer*>(QStringLiteral("ppgPlot"));
        plot->setFocus(Qt::TabFocusReason);
        QCOMPARE(plot->chosenMarker(), QStringLiteral("sbp"));
        AppTesting::holdKey(plot, Qt::Key_Left, Qt::ControlModifier, 2);
        QCOMPARE(std::round(record->getSBP()), 170.0);
        const int after = t->currentIndex().row();
        QVERIFY2(std::abs(after - before) > 40, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
        QCOMPARE(cell(t, after, 0).data().toString(), base);
        QCOMPARE(page->selectedPaths(), QStringList{expPath(base)});
        QCOMPARE(viewer->getExperiment(), record);
        QVERIFY(currentInView(t));
        TestSupport::drainPostedEvents();
        QVERIFY(currentInView(t));
        // And by the mouse back to 6 s.
        plot->grab();
        const QRect area = plot->plotRect();
        const double pps = area.width() / double(settings()->getVisualScale());
        const int y = plot->height() / 2;
        QTest::mousePress(plot, Qt::LeftButton, {}, QPoint(area.left() + int(std::round(record->getSBPTime() * pps)), y));
        QTest::mouseMove(plot, QPoint(area.left() + int(std::round(6.0 * pps)), y));
        QTest::mouseRelease(plot, Qt::LeftButton, {}, QPoint(area.left() + int(std::round(6.0 * pps)), y));
        QVERIFY(std::abs(record->getSBP() - 140) < 5);
        QCOMPARE(cell(t, t->currentIndex().row(), 0).data().toString(), base);
        QCOMPARE(viewer->getExperiment(), record);
        QVERIFY(currentInView(t));
        viewer->setExperiment(nullptr);
    }

    // The header shows by which column and which way round the table is
    // sorted, in both themes, and says so to a screen reader.
    void sortShownOnTheHeader_data()
    {
        QTest::addColumn<int>("theme");
        QTest::newRow("light") << int(StyleHelper::Light);
        QTest::newRow("dark") << int(StyleHelper::Dark);
    }
    void sortShownOnTheHeader()
    {
        QFETCH(int, theme);
        settings()->setColorTheme(StyleHelper::ColorThemeEnum(theme));
        StyleHelper::InterlinkTheme(settings(), QStringLiteral("ColorTheme"));
        fourRecords();
        QMainWindow window;
        auto* page = new PageDatabase;
        window.setCentralWidget(page);
        window.resize(1300, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTableView* t = table(*page);
        QHeaderView* header = t->horizontalHeader();
        TestSupport::drainPostedEvents();
        const auto section = [&](int column) {
            return header->grab(QRect(header->sectionViewportPosition(column), 0, header->sectionSize(column),
                                      header->height())).toImage();
        };
        // The same section one way round and the other.
        t->sortByColumn(1, Qt::AscendingOrder);
        TestSupport::drainPostedEvents();
        const QImage ascending = section(1);
        t->sortByColumn(1, Qt::DescendingOrder);
        TestSupport::drainPostedEvents();
        const QImage descending = section(1);
        QCOMPARE(ascending.size(), descending.size());
        QRect arrow;
        for (int y = 0; y < ascending.height(); ++y)
            for (int x = 0; x < ascending.width(); ++x)
                if (ascending.pixel(x, y) != descending.pixel(x, y))
                    arrow |= QRect(x, y, 1, 1);
        QVERIFY2(!arrow.isEmpty(), "the header looks the same sorted either way round");
        // Beside the text, and standing out from the header as text does.
        const int textEnd = header->fontMetrics().horizontalAdvance(QStringLiteral("Rodent"));
        QVERIFY2(arrow.left() > textEnd, qPrintable(QStringLiteral("arrow from %1, text to %2").arg(arrow.left()).arg(textEnd)));
        const double ratio = ThemeTesting::textContrast(descending, arrow.adjusted(-3, -3, 3, 3));
        QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("%1:1").arg(ratio, 0, 'f', 2)));
        ThemeTesting::keepSnapshot(window.grab().toImage(),
                                   QStringLiteral("pagedatabase-sorted-%1.png").arg(QString::fromLatin1(QTest::currentDataTag())));

        // The header's cells as assistive technology reads them.
        QAccessibleInterface* accessibleTable = QAccessible::queryAccessibleInterface(t);
        QVERIFY(accessibleTable);
        const auto headerCell = [&](const QString& name) -> QAccessibleInterface* {
            for (int i = 0; i < accessibleTable->childCount(); ++i) {
                QAccessibleInterface* child = accessibleTable->child(i);
                if (child && child->role() == QAccessible::ColumnHeader && child->text(QAccessible::Name) == name)
                    return child;
            }
            return nullptr;
        };
        QVERIFY(headerCell("Rodent"));
        QCOMPARE(headerCell("Rodent")->text(QAccessible::Description), QStringLiteral("Sorted descending"));
        QCOMPARE(headerCell("Title")->text(QAccessible::Description), QString());
        clickHeader(t, 3);
        QCOMPARE(headerCell("Rodent")->text(QAccessible::Description), QString());
        QCOMPARE(headerCell("Pressure")->text(QAccessible::Description),
                 header->sortIndicatorOrder() == Qt::AscendingOrder ? QStringLiteral("Sorted ascending")
                                                                     : QStringLiteral("Sorted descending"));
    }

    // The keyboard sorts by each column and turns the order round through
    // the table's menu (Menu key), and so does assistive technology through
    // the menu's entries.
    void sortByKeys_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("section");
        QTest::addColumn<QStringList>("ascending");
        const QStringList titles{"2024.01.01-08.00.00", "2024.01.02-10.11.12", "2024.01.03-09.00.00", "2024.02.01-08.00.00"};
        const QStringList rodents{"Alpha", "Beta", "Mouse 7", "Zeta"};
        const QStringList comments{"", "after drug", "baseline", "warm"};
        const QStringList pressures{"100/60", "120/81", "131/86", "140/90"};
        for (const char* how : {"keys", "accessible"}) {
            QTest::addRow("%s title", how) << how << 0 << titles;
            QTest::addRow("%s rodent", how) << how << 1 << rodents;
            QTest::addRow("%s comment", how) << how << 2 << comments;
            QTest::addRow("%s pressure", how) << how << 3 << pressures;
        }
    }
    void sortByKeys()
    {
        QFETCH(QString, how);
        QFETCH(int, section);
        QFETCH(QStringList, ascending);
        fourRecords();
        auto page = shownPage();
        QTableView* t = table(*page);
        clickCell(t, 0, 1);
        t->setFocus();
        const QString chosen = cell(t, 0, 0).data().toString();
        QStringList checked;
        // Opens the menu by the Menu key and, in its "Sort by", chooses the
        // entry `entry` places down (from the first column); the entries
        // checked before are noted.
        const auto chooseSortEntry = [&](int entry) {
            checked.clear();
            auto* timer = new QTimer;
            timer->setInterval(10);
            QObject::connect(timer, &QTimer::timeout, timer, [timer, entry, &how, &checked] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                if (menu->objectName() != QLatin1String("sortMenu")) {
                    // "Sort by" is the last entry: Up reaches it from none, Right opens it.
                    if (!menu->activeAction()) {
                        QTest::keyClick(menu, Qt::Key_Up);
                        QTest::keyClick(menu, Qt::Key_Right);
                    }
                    return;
                }
                timer->stop();
                timer->deleteLater();
                for (QAction* action : menu->actions())
                    if (action->isChecked())
                        checked << action->text();
                if (how == QLatin1String("keys")) {
                    for (int i = 0; i < entry; ++i)
                        QTest::keyClick(menu, Qt::Key_Down);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
                // Through the entry's own accessible action, as a screen
                // reader's "activate" does.
                QAccessibleInterface* accessibleMenu = QAccessible::queryAccessibleInterface(menu);
                QList<QAction*> entries;
                for (QAction* action : menu->actions())
                    if (!action->isSeparator())
                        entries << action;
                QAccessibleInterface* item = accessibleMenu->child(int(menu->actions().indexOf(entries.at(entry))));
                QVERIFY(item && item->actionInterface());
                QCOMPARE(item->text(QAccessible::Name), entries.at(entry)->text());
                item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                // An entry chosen so leaves its menus open, as a screen
                // reader's user then closes them.
                while (QWidget* open = QApplication::activePopupWidget())
                    QTest::keyClick(open, Qt::Key_Escape);
            });
            timer->start();
            QTest::keyClick(t, Qt::Key_Menu);
            QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activePopupWidget(), 5000);
        };
        const QStringList names = RecordsTableModel::headerTexts();
        // Another column first, so that the one under test is chosen anew.
        chooseSortEntry(section == 0 ? 1 : 0);
        chooseSortEntry(section);
        QCOMPARE(t->horizontalHeader()->sortIndicatorSection(), section);
        QVERIFY(checked.contains(names.at(section == 0 ? 1 : 0)));
        QStringList expected = ascending;
        if (t->horizontalHeader()->sortIndicatorOrder() == Qt::DescendingOrder)
            std::reverse(expected.begin(), expected.end());
        QCOMPARE(column(t, section), expected);
        // The order turned round, the column kept.
        const bool wasDescending = t->horizontalHeader()->sortIndicatorOrder() == Qt::DescendingOrder;
        chooseSortEntry(4);
        QCOMPARE(checked.contains(QStringLiteral("Descending order")), wasDescending);
        QVERIFY(checked.contains(names.at(section)));
        QCOMPARE(t->horizontalHeader()->sortIndicatorSection(), section);
        QCOMPARE(t->horizontalHeader()->sortIndicatorOrder(), wasDescending ? Qt::AscendingOrder : Qt::DescendingOrder);
        std::reverse(expected.begin(), expected.end());
        QCOMPARE(column(t, section), expected);
        // The record worked on stays selected and shown.
        QCOMPARE(page->selectedPaths(), QStringList{expPath(chosen)});
        QVERIFY(currentInView(t));
        QVERIFY(t->hasFocus());
    }

    // Grabs of the page in both themes, one record shown and several
    // selected, for a person to look at (VASOMER_SNAPSHOT_DIR).
    // "No data" reads at 4.5:1 or more where it stands, in both themes.
    void noDataContrast_data()
    {
        ThemeTesting::addThemeRows();
    }
    void noDataContrast()
    {
        QFETCH(QString, theme);
        settings()->setColorTheme(AppTesting::colorThemeNamed(theme));
        StyleHelper::InterlinkTheme(settings(), QStringLiteral("ColorTheme"));
        fourRecords();
        QMainWindow window;
        auto* page = new PageDatabase;
        window.setCentralWidget(page);
        window.resize(1024, 768);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* noData = page->findChild<QLabel*>(QStringLiteral("noDataLabel"));
        QVERIFY(noData);
        QTRY_VERIFY(noData->isVisible());
        const QImage image = window.grab().toImage();
        ThemeTesting::keepSnapshot(image, QStringLiteral("pagedatabase-no-data-%1.png").arg(theme));
        const QRect area(noData->mapTo(&window, QPoint()), noData->size());
        const double ratio = ThemeTesting::textContrast(image, area);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1:1 on %2").arg(ratio, 0, 'f', 2)
                                              .arg(ThemeTesting::dominantColour(image, area).name())));
    }

    void look_data()
    {
        QTest::addColumn<int>("theme");
        QTest::newRow("light") << int(StyleHelper::Light);
        QTest::newRow("dark") << int(StyleHelper::Dark);
    }
    void look()
    {
        QFETCH(int, theme);
        settings()->setColorTheme(StyleHelper::ColorThemeEnum(theme));
        StyleHelper::InterlinkTheme(settings(), QStringLiteral("ColorTheme"));
        fourRecords();
        // In the main window, whose background the page shows through.
        QMainWindow window;
        auto* page = new PageDatabase;
        window.setCentralWidget(page);
        window.resize(1300, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTableView* t = table(*page);
        // The stretching columns fill the table, also when the page is first
        // shown with its window.
        QCOMPARE(t->horizontalHeader()->length(), t->viewport()->width());
        clickCell(t, 1, 0);
        // The grabs are written to PNG only where VASOMER_SNAPSHOT_DIR says.
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        const QImage one = window.grab().toImage();
        QCOMPARE(one.size(), window.size());
        ThemeTesting::keepSnapshot(one, "pagedatabase-one-" + tag + ".png");
        clickCell(t, 3, 0, Qt::ShiftModifier);
        const QImage several = window.grab().toImage();
        QCOMPARE(several.size(), window.size());
        ThemeTesting::keepSnapshot(several, "pagedatabase-several-" + tag + ".png");
        // The header strips take the theme's idle colour.
        const QColor idle = StyleHelper::ThemeColor("--z-idle-bg");
        QVERIFY(idle.isValid());
        QWidget* strip = page->findChild<QWidget*>("tableFrame")->layout()->itemAt(0)->widget();
        const QImage stripImage = strip->grab().toImage();
        QCOMPARE(stripImage.pixelColor(4, 4).rgb(), idle.rgb());
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestPageDatabase)
#include "tst_pagedatabase.moc"
