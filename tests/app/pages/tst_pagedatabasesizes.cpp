// The records page in the real main window at each size, in both languages:
// the table's columns in view at 1366 x 768, the values in view and every
// header whole or told in the smallest window at 100 %, 150 % and 200 %, and
// titles of one moment told apart by their ends. The page's behaviour is tested in tst_pagedatabase, what it
// says of its long work in tst_pagedatabasemessages.

#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "app/pages/pagedatabase.h"
#include "app/records/recordstablemodel.h"
#include "app/shell/mainwindow.h"
#include "app/shell/startup.h"
#include "core/text/languagecontext.h"
#include "devices/comvasomerdiscovery.h"
#include "tests/app/apptesting.h"
#include "tests/app/recordfixtures.h"
#include "testsupport.h"
#include "themetesting.h"
#include "widgets/tables/wholetextheader.h"
#include "widgets/tables/wholetexttipdelegate.h"

#include <QAccessible>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

namespace {

// What each header needs to show whole: its text (its widest line) and its
// margins, and in the sorted section the sort indicator, which the header
// draws there alone.
QList<int> headerNeeds(QTableView* t)
{
    QHeaderView* header = t->horizontalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, &option, header);
    const bool indicator = header->isSortIndicatorShown();
    QList<int> plain;
    if (indicator) {
        const QSignalBlocker quiet(header);
        header->setSortIndicatorShown(false);
        for (int c = 0; c < t->model()->columnCount(); ++c)
            plain << header->sectionSizeHint(c);
        header->setSortIndicatorShown(true);
    }
    QList<int> needs;
    for (int c = 0; c < t->model()->columnCount(); ++c) {
        const QString text = t->model()->headerData(c, Qt::Horizontal).toString();
        const int needed = header->fontMetrics().size(0, text).width() + 2 * margin;
        needs << qMax(needed, !indicator || c == header->sortIndicatorSection() ? header->sectionSizeHint(c) : plain.value(c));
    }
    return needs;
}

// The real main window at 1366 x 768 in the language and theme of the
// environment, the records page shown with default settings: first over an
// empty folder, then over records with long titles. For each, whether every
// column lies inside the table's viewport at no less than its header's
// width, and whether a horizontal scroll bar shows; the window is grabbed
// for a person to look at (VASOMER_SNAPSHOT_DIR).
VASOMER_SCENARIO_KIND(columnsInView, TestSupport::AppKind::Widgets)
{
    const QString language = AppTesting::startWindowScenario();
    const QString theme = qEnvironmentVariable("VASOMER_THEME");
    QTemporaryDir dir;
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    model.getSettings()->setStartFullscreen(false);
    model.getSettings()->setColorTheme(AppTesting::colorThemeNamed(theme));

    MainWindow window;
    window.resize(1366, 768);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return QStringLiteral("not exposed");
    // The records page is built when first chosen.
    auto* records = window.findChild<QPushButton*>(PageDatabase::pageTitle());
    QTest::mouseClick(records, Qt::LeftButton);
    auto* page = window.findChild<PageDatabase*>();
    if (!page)
        return QStringLiteral("no records page");
    auto* t = page->findChild<QTableView*>(QStringLiteral("recordsTable"));

    QStringList report;
    auto look = [&](const QString& when) {
        QCoreApplication::processEvents();
        QHeaderView* header = t->horizontalHeader();
        const QList<int> needs = headerNeeds(t);
        QStringList hidden;
        for (int c = 0; c < t->model()->columnCount(); ++c) {
            const int left = header->sectionViewportPosition(c);
            const int width = header->sectionSize(c);
            if (left < 0 || left + width > t->viewport()->width() || width < needs.value(c))
                hidden << t->model()->headerData(c, Qt::Horizontal).toString();
        }
        report << when + QLatin1Char(':') + QString::number(t->model()->columnCount()) + QStringLiteral(" columns")
                      + (hidden.isEmpty() ? QString() : QStringLiteral(", cut: ") + hidden.join(QLatin1Char(',')))
                      + (t->horizontalScrollBar()->isVisible() ? QStringLiteral(", scroll bar") : QString());
        ThemeTesting::keepSnapshot(&window, QStringLiteral("pagedatabase-columns-") + language + QLatin1Char('-')
                                                + theme + QLatin1Char('-') + when + QStringLiteral(".png"));
    };
    look(QStringLiteral("empty"));
    const QString folder = model.getRecordsFolder();
    for (int i = 0; i < 40; ++i) {
        const QString title = QStringLiteral("2026.12.15-02.%1.02.303 (VS-1003)").arg(i, 2, 10, QLatin1Char('0'));
        RecordFixtures::writeRecord(folder, title, {QStringLiteral("Rat %1").arg(i), QStringLiteral("Baseline, cage 3"),
                                                    121.4 + i, 80.6, 400});
    }
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("reloadButton")), Qt::LeftButton);
    look(QStringLiteral("records"));

    // For the eye only: one record shown, then several, at this size and on
    // a small screen.
    const QString tag = language + QLatin1Char('-') + theme;
    auto clickRow = [t](int row, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(t->viewport(), Qt::LeftButton, modifiers, t->visualRect(t->model()->index(row, 1)).center());
        QCoreApplication::processEvents();
    };
    clickRow(1, {});
    ThemeTesting::keepSnapshot(&window, QStringLiteral("pagedatabase-one-1366-") + tag + QStringLiteral(".png"));
    window.resize(800, 600);
    QCoreApplication::processEvents();
    ThemeTesting::keepSnapshot(&window, QStringLiteral("pagedatabase-one-800-") + tag + QStringLiteral(".png"));
    clickRow(3, Qt::ShiftModifier);
    ThemeTesting::keepSnapshot(&window, QStringLiteral("pagedatabase-several-800-") + tag + QStringLiteral(".png"));
    return report.join(QLatin1Char('|'));
}

// What a cell of a table view shows of its text: the text cut as the
// table's delegate draws it in the cell.
QString shownText(QTableView* t, const QModelIndex& index)
{
    auto* delegate = qobject_cast<WholeTextTipDelegate*>(t->itemDelegate());
    QStyleOptionViewItem option;
    option.initFrom(t->viewport());
    option.widget = t;
    option.font = t->font();
    option.fontMetrics = t->fontMetrics();
    option.textElideMode = t->textElideMode();
    option.rect = t->visualRect(index);
    return delegate ? delegate->shownText(option, index) : QStringLiteral("no delegate");
}

// The headers of a table that are cut: those whose section is narrower than
// the header needs (headerNeeds).
QStringList cutHeaders(QTableView* t)
{
    const QList<int> needs = headerNeeds(t);
    QStringList cut;
    for (int c = 0; c < t->model()->columnCount(); ++c) {
        const int width = t->horizontalHeader()->sectionSize(c);
        if (width < needs.value(c))
            cut << QStringLiteral("%1 (%2 < %3)").arg(t->model()->headerData(c, Qt::Horizontal).toString()).arg(width).arg(needs.value(c));
    }
    return cut;
}

// The headers of the table that are cut short and that do not give their
// text whole in their tooltip and to a screen reader, or "told".
QString cutHeadersTold(QTableView* t)
{
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(t);
    QAccessibleTableInterface* cells = access ? access->tableInterface() : nullptr;
    if (!cells)
        return QStringLiteral("no accessible table");
    QHeaderView* header = t->horizontalHeader();
    const QList<int> needs = headerNeeds(t);
    QStringList untold;
    for (int c = 0; c < t->model()->columnCount(); ++c) {
        if (header->sectionSize(c) >= needs.value(c))
            continue;
        const QString text = t->model()->headerData(c, Qt::Horizontal).toString();
        QAccessibleInterface* cell = cells->cellAt(0, c);
        const QList<QAccessibleInterface*> heads =
            cell && cell->tableCellInterface() ? cell->tableCellInterface()->columnHeaderCells() : QList<QAccessibleInterface*>();
        if (heads.isEmpty() || heads.first()->text(QAccessible::Name) != text)
            untold << text + QStringLiteral(" not heard whole");
        const QPoint middle(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2);
        QHelpEvent help(QEvent::ToolTip, middle, header->viewport()->mapToGlobal(middle));
        QCoreApplication::sendEvent(header->viewport(), &help);
        // Narrower than the header asks for, a section may still have room
        // for its text, and then needs no tooltip.
        auto* cutting = qobject_cast<WholeTextHeader*>(header);
        if (!cutting)
            untold << text + QStringLiteral(" in a header that does not cut");
        else if (cutting->isCut(c) && (!QToolTip::isVisible() || QToolTip::text() != text))
            untold << text + QStringLiteral(" without its tooltip");
        // (an earlier tooltip may still be on its way out)
        else if (!cutting->isCut(c) && QToolTip::isVisible() && QToolTip::text() == text)
            untold << text + QStringLiteral(" whole with a tooltip");
        QToolTip::hideText();
    }
    return untold.isEmpty() ? QStringLiteral("told") : untold.join(QLatin1Char(','));
}

// Whether the columns lie whole inside the table's viewport, the table
// scrolled to its left edge: "in view", or each column that does not with
// its place and the viewport's width.
QString valuesInView(QTableView* t, const QList<int>& columns)
{
    QHeaderView* header = t->horizontalHeader();
    QStringList out;
    for (int c : columns) {
        const int left = header->sectionPosition(c);
        const int width = header->sectionSize(c);
        if (left < 0 || left + width > t->viewport()->width() || header->isSectionHidden(c))
            out << QStringLiteral("%1 at %2-%3 of %4")
                       .arg(t->model()->headerData(c, Qt::Horizontal).toString().section(QLatin1Char(','), 0, 0))
                       .arg(left)
                       .arg(left + width)
                       .arg(t->viewport()->width());
    }
    return out.isEmpty() ? QStringLiteral("in view") : out.join(QLatin1Char(','));
}

// The cells of the table whose text is cut short and that do not give it
// whole in their tooltip and to a screen reader, or "told".
QString cutCellsTold(QTableView* t)
{
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(t);
    QAccessibleTableInterface* cells = access ? access->tableInterface() : nullptr;
    if (!cells)
        return QStringLiteral("no accessible table");
    QStringList untold;
    for (int r = 0; r < t->model()->rowCount(); ++r) {
        for (int c = 0; c < t->model()->columnCount(); ++c) {
            const QModelIndex index = t->model()->index(r, c);
            const QString text = index.data().toString();
            if (text.isEmpty() || shownText(t, index) == text)
                continue;
            QAccessibleInterface* cell = cells->cellAt(r, c);
            if (!cell || cell->text(QAccessible::Name) != text)
                untold << text + QStringLiteral(" not heard whole");
            const QRect rect = t->visualRect(index);
            QHelpEvent help(QEvent::ToolTip, rect.center(), t->viewport()->mapToGlobal(rect.center()));
            QCoreApplication::sendEvent(t->viewport(), &help);
            if (!QToolTip::isVisible() || !QToolTip::text().startsWith(text))
                untold << text + QStringLiteral(" without its tooltip");
            QToolTip::hideText();
        }
    }
    return untold.isEmpty() ? QStringLiteral("told") : untold.join(QLatin1Char(','));
}

// The real main window at its smallest (800 x 600) in the language of the
// environment, over records of one day: the records table's headers cut,
// then, with several records selected, the several-records table's headers
// cut and whether the titles shown in both tables differ and keep their
// ends (their devices); then the same at 1366 x 768. Run at 150 % and 200 % too (QT_SCALE_FACTOR), where the
// window's smallest size is two thirds and half of the screen.
VASOMER_SCENARIO_KIND(headersWhole, TestSupport::AppKind::Widgets)
{
    // The program's own fonts, whose widths decide what fits, before its
    // style sheet.
    Startup::loadFonts();
    const QString language = AppTesting::startWindowScenario();
    QTemporaryDir dir;
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    model.getSettings()->setStartFullscreen(false);
    // Light unless the environment asks for another theme, for the grabs.
    model.getSettings()->setColorTheme(AppTesting::colorThemeNamed(qEnvironmentVariable("VASOMER_THEME")));
    const QString folder = model.getRecordsFolder();
    // Four measured at one moment on four devices, which only their ends
    // tell apart, and two more on the first device at other times.
    QStringList written;
    for (int i = 0; i < 4; ++i)
        written << QStringLiteral("2026.12.15-03.12.07.91%1 (V%2)").arg(i).arg(i + 1);
    for (int i = 0; i < 2; ++i)
        written << QStringLiteral("2026.12.15-02.%1.%2.303 (V1)").arg(i * 7, 2, 10, QLatin1Char('0')).arg(i * 11 + 2, 2, 10, QLatin1Char('0'));
    const int count = int(written.size());
    for (int i = 0; i < count; ++i)
        RecordFixtures::writeRecord(folder, written.at(i),
                                    {QStringLiteral("Rat %1").arg(i), QStringLiteral("Baseline"), 121.4 + i, 80.6, 400});

    MainWindow window;
    window.resize(800, 600);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return QStringLiteral("not exposed");
    QTest::mouseClick(window.findChild<QPushButton*>(PageDatabase::pageTitle()), Qt::LeftButton);
    auto* page = window.findChild<PageDatabase*>();
    if (!page)
        return QStringLiteral("no records page");
    auto* t = page->findChild<QTableView*>(QStringLiteral("recordsTable"));
    auto* several = page->findChild<QTableWidget*>(QStringLiteral("multiRecordTable"));
    TestSupport::drainPostedEvents();
    const QString tag = language + (qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? QLatin1Char('-') + qEnvironmentVariable("QT_SCALE_FACTOR") : QString())
                        + (qEnvironmentVariableIsSet("VASOMER_THEME") ? QLatin1Char('-') + qEnvironmentVariable("VASOMER_THEME") : QString());

    QStringList report;
    report << QStringLiteral("records: ") + cutHeaders(t).join(QLatin1Char(','));
    report << QStringLiteral("pressure ") + valuesInView(t, {RecordsTableModel::PressureColumn});
    report << QStringLiteral("records cut ") + cutCellsTold(t);
    ThemeTesting::keepSnapshot(&window, QStringLiteral("pagedatabase-headers-records-") + tag + QStringLiteral(".png"));
    t->selectAll();
    TestSupport::drainPostedEvents();
    report << QStringLiteral("several: ") + cutHeaders(several).join(QLatin1Char(','));
    report << QStringLiteral("values ") + valuesInView(several, {3, 4, 5});
    report << QStringLiteral("pressure ") + valuesInView(t, {RecordsTableModel::PressureColumn});
    report << QStringLiteral("records headers ") + cutHeadersTold(t);
    ThemeTesting::keepSnapshot(&window, QStringLiteral("pagedatabase-headers-several-") + tag + QStringLiteral(".png"));

    // The titles shown in both tables, how many of them differ and which
    // lost the end that tells them apart.
    const auto titles = [&] {
        QStringList report;
        for (QTableView* table : {static_cast<QTableView*>(several), t}) {
            QStringList shown;
            QStringList endless;
            for (int row = 0; row < count; ++row) {
                const QModelIndex title = table->model()->index(row, 0);
                const QString text = shownText(table, title);
                shown << text;
                // "2026.12.15-03.12.07.910 (V1)": the end is "07.910 (V1)".
                if (!text.endsWith(title.data().toString().mid(17)))
                    endless << text;
            }
            report << QStringLiteral("titles: %1 of %2 differ").arg(QSet<QString>(shown.cbegin(), shown.cend()).size()).arg(shown.size())
                          + QStringLiteral(", without their ends: ") + endless.join(QLatin1Char(','));
        }
        return report.join(QLatin1Char('|'));
    };
    report << titles();
    window.resize(1366, 768);
    TestSupport::drainPostedEvents();
    ThemeTesting::keepSnapshot(&window, QStringLiteral("pagedatabase-titles-1366-") + tag + QStringLiteral(".png"));
    report << titles();
    // With room to spare, the records table's titles whole.
    int cutTitles = 0;
    for (int row = 0; row < count; ++row)
        cutTitles += shownText(t, t->model()->index(row, 0)) != t->model()->index(row, 0).data().toString() ? 1 : 0;
    report << QStringLiteral("records titles cut: %1").arg(cutTitles);
    return report.join(QLatin1Char('|'));
}
} // namespace

class TestPageDatabaseSizes : public QObject
{
    Q_OBJECT

private slots:
    // The table shows its four columns whole at default settings on a
    // 1366 x 768 screen, in both languages, with and without records.
    void columnsInView_data()
    {
        ThemeTesting::addLanguageThemeRows();
    }
    void columnsInView()
    {
        QFETCH(QString, language);
        QFETCH(QString, theme);
        const auto result = TestSupport::runScenario(QStringLiteral("columnsInView"),
                                                     {{"VASOMER_LANGUAGE", language}, {"VASOMER_THEME", theme}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, QStringLiteral("empty:4 columns|records:4 columns"));
    }

    // Every header of the records table and of the several-records table
    // whole at the window's smallest size, at 100 %, 150 % and 200 %, in both
    // languages; titles of one moment on several devices told apart by their
    // ends (seconds and device) in both tables there and at 1366 px, where
    // the records table shows them whole.
    // The pressures in view in the records table, and the several records'
    // values in view in theirs, without scrolling sideways; a cut text whole
    // in its tooltip and for a screen reader. Beside the several records'
    // table the records table keeps its pressures in view too: where the
    // Russian headers of both tables need more than 800 pixels, the records
    // table's Rodent and Comment headers are cut short, whole in their
    // tooltips and for a screen reader.
    void headersWhole_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("scale");
        QTest::newRow("English") << "en_US" << QString();
        QTest::newRow("Russian") << "ru_RU" << QString();
        QTest::newRow("English, 200 %") << "en_US" << "2";
        QTest::newRow("Russian, 200 %") << "ru_RU" << "2";
        QTest::newRow("English, 150 %") << "en_US" << "1.5";
        QTest::newRow("Russian, 150 %") << "ru_RU" << "1.5";
    }
    void headersWhole()
    {
        QFETCH(QString, language);
        QFETCH(QString, scale);
        const auto result = TestSupport::runScenario(QStringLiteral("headersWhole"),
                                                     {{"VASOMER_LANGUAGE", language}, {"QT_SCALE_FACTOR", scale}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        const QStringList expected = {"records: ", "pressure in view", "records cut told", "several: ", "values in view",
                                      "pressure in view", "records headers told",
                                      "titles: 6 of 6 differ, without their ends: ", "titles: 6 of 6 differ, without their ends: ",
                                      "titles: 6 of 6 differ, without their ends: ", "titles: 6 of 6 differ, without their ends: ",
                                      "records titles cut: 0"};
        QCOMPARE(result.output.split(QLatin1Char('|')), expected);
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestPageDatabaseSizes)
#include "tst_pagedatabasesizes.moc"
