// The several-records table: what a person reads in it and the summary rows
// the export writes, against a reference computed here in double precision.

#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "app/pages/pagedatabase.h"
#include "app/records/multiexperimentviewer.h"
#include "app/records/recordexport.h"
#include "app/shell/mainwindow.h"
#include "app/shell/startup.h"
#include "core/text/languagecontext.h"
#include "devices/comvasomerdiscovery.h"
#include "devices/vasomerexperiment.h"
#include "tests/app/recordfixtures.h"
#include "testsupport.h"
#include "themetesting.h"

#include <QAccessible>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

struct Triple
{
    double sbp, dbp, bpm;
};

// The rows of a grab that hold ink: pixels farther from the background than
// a third of the way to the text's colour. First and last such row, or -1.
QPair<int, int> inkRows(const QImage& image, const QRect& area, const QColor& background, const QColor& text)
{
    const int distance = std::max({std::abs(text.red() - background.red()), std::abs(text.green() - background.green()),
                                   std::abs(text.blue() - background.blue())});
    const int threshold = std::max(distance / 3, 1);
    int first = -1;
    int last = -1;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c(image.pixel(x, y));
            if (std::max({std::abs(c.red() - background.red()), std::abs(c.green() - background.green()),
                          std::abs(c.blue() - background.blue())}) > threshold) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

// The sections of a table's header whose text does not show whole, as a
// person sees them: in a grab of the header at the screen's pixel ratio, a
// section's ink must be as tall as its text drawn unclipped in the header's
// font at that ratio, and keep off the header's top and bottom edges (a
// descender on the edge reads as cut). Each section is scrolled into view
// first; the ink height, expected and shown, is given for a cut one.
QStringList sectionsCut(QTableView* table)
{
    QHeaderView* header = table->horizontalHeader();
    QStringList cut;
    for (int c = 0; c < header->count(); ++c) {
        table->scrollTo(table->model()->index(0, c));
        TestSupport::drainPostedEvents();
        const QImage image = header->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const qreal ratio = image.devicePixelRatio();
        const int left = header->sectionViewportPosition(c);
        // Without the section's border on the right.
        const QRect area(qCeil((left + 1) * ratio), 0, qFloor((header->sectionSize(c) - 3) * ratio), image.height());
        const QColor background = ThemeTesting::dominantColour(image, area);
        QColor text = background;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right() && x < image.width(); ++x)
                if (ThemeTesting::contrast(QColor(image.pixel(x, y)), background) > ThemeTesting::contrast(text, background))
                    text = QColor(image.pixel(x, y));
        const QPair<int, int> shown = inkRows(image, area, background, text);

        const QString caption = table->model()->headerData(c, Qt::Horizontal).toString();
        QImage reference(area.width(), qCeil(200 * ratio), QImage::Format_ARGB32);
        reference.setDevicePixelRatio(ratio);
        reference.fill(background);
        {
            QPainter painter(&reference);
            painter.setFont(header->font());
            painter.setPen(text);
            painter.drawText(QRectF(QPointF(0, 0), QSizeF(reference.size()) / ratio), Qt::AlignCenter, caption);
        }
        const QPair<int, int> whole = inkRows(reference, reference.rect(), background, text);
        const int needed = whole.second - whole.first + 1;
        const int got = shown.first < 0 ? 0 : shown.second - shown.first + 1;
        if (shown.first < 1 || shown.second > image.height() - 2 || got < needed - 1)
            cut << QStringLiteral("%1 (%2 of %3 px, rows %4-%5 of %6)")
                       .arg(QString(caption).replace(QLatin1Char('\n'), QLatin1Char(' ')))
                       .arg(got)
                       .arg(needed)
                       .arg(shown.first)
                       .arg(shown.second)
                       .arg(image.height());
    }
    table->scrollTo(table->model()->index(0, 0));
    return cut;
}

} // namespace

Q_DECLARE_METATYPE(QList<Triple>)

// Two records in the language of the environment: the values the table shows
// (SBP, DBP and pulse columns, row by row, the blank row left out), then,
// after "|", the same cells as the CSV export writes them in its summary.
VASOMER_SCENARIO_KIND(numbersInLanguage, TestSupport::AppKind::Widgets)
{
    LanguageContext::UseFilesInRootDir = false;
    LanguageContext::setLanguage(qEnvironmentVariable("VASOMER_LANGUAGE"));
    QTemporaryDir dir;
    std::vector<std::unique_ptr<VasomerExperiment>> records;
    QList<VasomerExperiment*> list;
    const QList<Triple> values{{116.4, 67.9, 500.2}, {121.7, 70.1, 1800.0}};
    for (int i = 0; i < values.size(); ++i) {
        records.push_back(std::make_unique<VasomerExperiment>(dir.filePath(QStringLiteral("2024.01.02-10.11.%1.exp").arg(i + 10))));
        RecordFixtures::setValues(*records.back(), {QStringLiteral("R"), QString(), values[i].sbp, values[i].dbp, values[i].bpm});
        list << records.back().get();
    }
    MultiExperimentViewer viewer;
    viewer.setExperiments(list);
    auto* table = viewer.findChild<QTableWidget*>();
    QStringList shown;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (row == values.size())
            continue;
        for (int c = 3; c < 6; ++c)
            shown << table->item(row, c)->text();
    }
    const QString file = dir.filePath(QStringLiteral("out.csv"));
    if (!RecordExport::write(list, viewer.getSummaryData(), true, file, true))
        return QStringLiteral("not written");
    QFile csv(file);
    if (!csv.open(QIODevice::ReadOnly))
        return QStringLiteral("not read");
    // The summary is the first sheet: its name, the header, then its rows up
    // to a blank line.
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"));
    QStringList written;
    for (int i = 2; i < lines.size() && !lines.at(i).isEmpty(); ++i)
        written << lines.at(i).split(QLatin1Char(';')).mid(3, 3);
    return shown.join(QLatin1Char(' ')) + QLatin1Char('|') + written.join(QLatin1Char(' '));
}

// The real program's fonts, themes and main window in the language, theme
// and scale (QT_SCALE_FACTOR) of the environment, over a records folder of
// six records: on the records page with all of them selected, the sections
// of the several-records table's header whose text is cut, at the smallest
// window (800 x 600) and at 1600 x 1100. The window is grabbed for a person
// to look at (VASOMER_SNAPSHOT_DIR).
VASOMER_SCENARIO_KIND(headerOnThePage, TestSupport::AppKind::Widgets)
{
    const QString language = qEnvironmentVariable("VASOMER_LANGUAGE");
    const QString theme = qEnvironmentVariable("VASOMER_THEME");
    Startup::loadFonts();
    Startup::registerThemes();
    LanguageContext::UseFilesInRootDir = false;
    LanguageContext::setLanguage(language);
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    QTemporaryDir dir;
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    model.getSettings()->setStartFullscreen(false);
    model.getSettings()->setColorTheme(theme == QLatin1String("dark") ? StyleHelper::Dark : StyleHelper::Light);
    const QString folder = model.getRecordsFolder();
    for (int i = 0; i < 6; ++i) {
        if (!RecordFixtures::writeRecord(folder, QStringLiteral("2026.12.15-02.%1.02.303 (VS-1003)").arg(i * 7, 2, 10, QLatin1Char('0')),
                                         {QStringLiteral("Rat %1").arg(i), QStringLiteral("Baseline"), 116.4 + i, 67.2, 500}))
            return QStringLiteral("no records");
    }

    MainWindow window;
    window.resize(1600, 1100);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return QStringLiteral("not exposed");
    QTest::mouseClick(window.findChild<QPushButton*>(PageDatabase::pageTitle()), Qt::LeftButton);
    auto* page = window.findChild<PageDatabase*>();
    if (!page)
        return QStringLiteral("no records page");
    page->findChild<QTableView*>(QStringLiteral("recordsTable"))->selectAll();
    auto* several = page->findChild<QTableWidget*>(QStringLiteral("multiRecordTable"));
    TestSupport::drainPostedEvents();
    if (!several || !several->isVisible())
        return QStringLiteral("no several-records table");

    const QString tag = language + QLatin1Char('-') + theme + QLatin1Char('-')
                        + QString::number(qRound(window.devicePixelRatio() * 100));
    QStringList report;
    for (const QSize size : {QSize(1600, 1100), QSize(800, 600)}) {
        window.resize(size);
        TestSupport::drainPostedEvents();
        const QString name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        ThemeTesting::keepSnapshot(&window, QStringLiteral("several-records-header-") + tag + QLatin1Char('-') + name
                                                + QStringLiteral(".png"));
        report << name + QStringLiteral(": ") + sectionsCut(several).join(QStringLiteral(", "));
    }
    return report.join(QLatin1Char('|'));
}

// The real program's fonts, themes and main window in the language and theme
// of the environment at 1366 x 768, over six records whose rodents and
// comments run to 25 to 45 letters: on the records page with all of them
// selected, what of the several-records table does not show as it should:
// a value column out of view, a value cut, a cut text without its whole
// text in a tooltip or for a screen reader, or no text cut at all. "none"
// where all is well.
VASOMER_SCENARIO_KIND(longTextsOnThePage, TestSupport::AppKind::Widgets)
{
    const QString language = qEnvironmentVariable("VASOMER_LANGUAGE");
    const QString theme = qEnvironmentVariable("VASOMER_THEME");
    Startup::loadFonts();
    Startup::registerThemes();
    LanguageContext::UseFilesInRootDir = false;
    LanguageContext::setLanguage(language);
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    QTemporaryDir dir;
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    model.getSettings()->setStartFullscreen(false);
    model.getSettings()->setColorTheme(theme == QLatin1String("dark") ? StyleHelper::Dark : StyleHelper::Light);
    const QString folder = model.getRecordsFolder();
    for (int i = 0; i < 6; ++i) {
        const QString rodent = QStringLiteral("Крыса линии SHR самец №01%1").arg(i, 2, 10, QLatin1Char('0'));
        const QString comment = QStringLiteral("после введения препарата в хвостовую вену под наркозом, манжета 2, повтор %1")
                                    .arg(i, 2, 10, QLatin1Char('0'));
        if (!RecordFixtures::writeRecord(folder, QStringLiteral("2026.12.15-02.%1.02.303 (VS-1003)").arg(i * 7, 2, 10, QLatin1Char('0')),
                                         {rodent, comment, 116.4 + i, 67.2, 500}))
            return QStringLiteral("no records");
    }
    MainWindow window;
    window.resize(1366, 768);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return QStringLiteral("not exposed");
    QTest::mouseClick(window.findChild<QPushButton*>(PageDatabase::pageTitle()), Qt::LeftButton);
    auto* page = window.findChild<PageDatabase*>();
    if (!page)
        return QStringLiteral("no records page");
    page->findChild<QTableView*>(QStringLiteral("recordsTable"))->selectAll();
    auto* table = page->findChild<QTableWidget*>(QStringLiteral("multiRecordTable"));
    TestSupport::drainPostedEvents();
    if (!table || !table->isVisible())
        return QStringLiteral("no several-records table");
    ThemeTesting::keepSnapshot(&window, QStringLiteral("several-records-long-texts-%1-%2.png").arg(language, theme));

    QStringList faults;
    QHeaderView* header = table->horizontalHeader();
    const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    const int viewport = table->viewport()->width();
    for (int c = MultiExperimentViewer::FirstValueColumn; c < header->count(); ++c) {
        const QString name = table->model()->headerData(c, Qt::Horizontal).toString().section(QLatin1Char(','), 0, 0);
        if (header->sectionViewportPosition(c) < 0 || header->sectionViewportPosition(c) + header->sectionSize(c) > viewport)
            faults << name + QStringLiteral(" out of view");
        for (int r = 0; r < table->rowCount(); ++r)
            if (const QTableWidgetItem* item = table->item(r, c);
                item && table->fontMetrics().horizontalAdvance(item->text()) + 2 * margin > header->sectionSize(c))
                faults << QStringLiteral("%1 \"%2\" cut").arg(name, item->text());
    }
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(table);
    QAccessibleTableInterface* cells = access ? access->tableInterface() : nullptr;
    if (!cells)
        return QStringLiteral("no accessible table");
    int cut = 0;
    for (int r = 0; r < 6; ++r) {
        for (int c = 1; c < MultiExperimentViewer::FirstValueColumn; ++c) {
            const QString text = table->item(r, c)->text();
            QAccessibleInterface* cell = cells->cellAt(r, c);
            if (!cell || cell->text(QAccessible::Name) != text)
                faults << QStringLiteral("%1 not heard whole").arg(text);
            if (table->fontMetrics().horizontalAdvance(text) + 2 * margin <= header->sectionSize(c))
                continue;
            ++cut;
            const QRect rect = table->visualRect(table->model()->index(r, c));
            QHelpEvent help(QEvent::ToolTip, rect.center(), table->viewport()->mapToGlobal(rect.center()));
            QCoreApplication::sendEvent(table->viewport(), &help);
            if (!QToolTip::isVisible() || QToolTip::text() != text)
                faults << QStringLiteral("%1 without its tooltip").arg(text);
            QToolTip::hideText();
        }
    }
    if (cut == 0)
        faults << QStringLiteral("no text cut");
    return faults.isEmpty() ? QStringLiteral("none") : faults.join(QStringLiteral("; "));
}

class TestMultiExperimentViewer : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::vector<std::unique_ptr<VasomerExperiment>> m_records;

    QList<VasomerExperiment*> makeRecords(const QList<Triple>& values)
    {
        QList<VasomerExperiment*> list;
        for (const Triple& v : values) {
            const QString path = m_dir->filePath(QStringLiteral("2024.01.02-10.11.%1.exp").arg(m_records.size(), 2, 10, QLatin1Char('0')));
            auto record = std::make_unique<VasomerExperiment>(path);
            RecordFixtures::setValues(*record, {QStringLiteral("R%1").arg(m_records.size()),
                                                QStringLiteral("c%1").arg(m_records.size()), v.sbp, v.dbp, v.bpm});
            list.append(record.get());
            m_records.push_back(std::move(record));
        }
        return list;
    }

    static QString cell(QTableWidget* table, int row, int column)
    {
        QTableWidgetItem* item = table->item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void cleanup()
    {
        m_records.clear();
        m_dir.reset();
    }

    void statistics_data()
    {
        QTest::addColumn<QList<Triple>>("values");
        QTest::addColumn<QStringList>("sbpColumn"); // records, blank, M, D, CKO
        QTest::addColumn<QStringList>("bpmColumn");
        QTest::newRow("truncated, two records")
            << QList<Triple>{{120.9, 80.2, 412.9}, {131.2, 85.9, 400.0}}
            << QStringList{"120.0", "131.0", "", "125.5", "60.5", "7.8"}
            << QStringList{"412.0", "400.0", "", "406.0", "72.0", "8.5"};
        QTest::newRow("equal values")
            << QList<Triple>{{110.0, 70.0, 300.0}, {110.4, 70.9, 300.99}, {110.0, 70.0, 300.0}}
            << QStringList{"110.0", "110.0", "110.0", "", "110.0", "0.0", "0.0"}
            << QStringList{"300.0", "300.0", "300.0", "", "300.0", "0.0", "0.0"};
        // A pressure not found reads "?" and stays out of the statistics; so
        // does a heart rate of 0, a pulse without beats.
        QTest::newRow("not found is ? and not counted")
            << QList<Triple>{{0.0, 0.0, 0.0}, {100.0, 60.0, 450.0}, {110.0, 0.0, 400.0}}
            << QStringList{"?", "100.0", "110.0", "", "105.0", "50.0", "7.1"}
            << QStringList{"?", "450.0", "400.0", "", "425.0", "1250.0", "35.4"};
        QTest::newRow("nothing found: no statistics")
            << QList<Triple>{{0.0, 0.0, 300.0}, {0.0, 0.0, 300.0}}
            << QStringList{"?", "?", "", "?", "?", "?"}
            << QStringList{"300.0", "300.0", "", "300.0", "0.0", "0.0"};
    }
    void statistics()
    {
        QFETCH(QList<Triple>, values);
        QFETCH(QStringList, sbpColumn);
        QFETCH(QStringList, bpmColumn);
        MultiExperimentViewer viewer;
        const QList<VasomerExperiment*> records = makeRecords(values);
        viewer.setExperiments(records);
        auto* table = viewer.findChild<QTableWidget*>();
        QVERIFY(table);
        const int n = int(values.size());
        QCOMPARE(table->rowCount(), n + 4);
        QCOMPARE(table->columnCount(), 6);
        QStringList sbp, bpm;
        for (int row = 0; row < n + 4; ++row) {
            sbp << cell(table, row, 3);
            bpm << cell(table, row, 5);
        }
        QCOMPARE(sbp, sbpColumn);
        QCOMPARE(bpm, bpmColumn);
        // Rows keep the order given; the labels sit in the comment column.
        for (int i = 0; i < n; ++i) {
            QCOMPARE(cell(table, i, 0), records[i]->getTitle());
            QCOMPARE(cell(table, i, 1), records[i]->getRodent());
            QCOMPARE(cell(table, i, 2), records[i]->getComment());
            QCOMPARE(table->item(i, 0)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
            QCOMPARE(table->item(i, 3)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
        }
        QCOMPARE(cell(table, n + 1, 2), QStringLiteral("M"));
        QCOMPARE(cell(table, n + 2, 2), QStringLiteral("D"));
        QCOMPARE(cell(table, n + 3, 2), QStringLiteral("CKO"));
        for (int row = n + 1; row < n + 4; ++row) {
            QVERIFY(!table->item(row, 0));
            QVERIFY(!table->item(row, 1));
        }
        // The blank row has an item in every column, so nothing there can be typed into.
        for (int column = 0; column < 6; ++column) {
            QVERIFY(table->item(n, column));
            QVERIFY(!(table->item(n, column)->flags() & Qt::ItemIsEditable));
        }
        QVERIFY(!(table->item(0, 1)->flags() & Qt::ItemIsEditable));
        QVERIFY(!table->isSortingEnabled());
        QVERIFY(table->verticalHeader()->isHidden());
        QCOMPARE(table->horizontalHeaderItem(3)->text(), QStringLiteral("SBP,\nmmHg"));
        QCOMPARE(table->horizontalHeaderItem(5)->text(), QStringLiteral("Pulse,\nbpm"));

        // A person double-clicking a value cannot change it.
        table->resize(600, 300);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(0, 1)).center());
        const QLineEdit* editor = table->viewport()->findChild<QLineEdit*>();
        QVERIFY(!editor || !editor->isVisible());
    }

    // The title takes the room the other columns leave; where there is too
    // little, it keeps its widest title and the table scrolls sideways.
    void titleColumnTakesTheRest_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1200;
        QTest::newRow("narrow") << 300;
    }
    void titleColumnTakesTheRest()
    {
        QFETCH(int, width);
        MultiExperimentViewer viewer;
        viewer.setExperiments(makeRecords({{120, 80, 400}, {121, 81, 401}, {122, 82, 402}}));
        viewer.resize(width, 300);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        auto* table = viewer.findChild<QTableWidget*>();
        QHeaderView* header = table->horizontalHeader();
        int titleNeeds = 0;
        for (int row = 0; row < 3; ++row)
            titleNeeds = std::max(titleNeeds, table->fontMetrics().horizontalAdvance(table->item(row, 0)->text()));
        QTRY_VERIFY(header->sectionSize(0) > titleNeeds);
        if (width >= 1000) {
            QTRY_COMPARE(header->length(), table->viewport()->width());
        } else {
            QVERIFY(header->length() > table->viewport()->width());
            QTRY_VERIFY(table->horizontalScrollBar()->maximum() > 0);
        }
    }

    void summaryRows()
    {
        MultiExperimentViewer viewer;
        const QList<VasomerExperiment*> records = makeRecords({{123.7, 80.2, 412.9}, {-5.5, 0.0, -5.5}, {131.2, 85.9, 400.0}});
        viewer.setExperiments(records);
        QCOMPARE(viewer.getExperiments(), records);
        const QList<QList<QVariant>> rows = viewer.getSummaryData();
        QCOMPARE(rows.size(), 1 + 3 + 3); // no blank row
        QCOMPARE(rows[0], (QList<QVariant>{"Title", "Rodent", "Comment", "SBP, mmHg", "DBP, mmHg", "Pulse, bpm"}));
        QCOMPARE(rows[1], (QList<QVariant>{records[0]->getTitle(), "R0", "c0", 123.0, 80.0, 412.0}));
        // A value not found (here below 0) is an empty cell of the sheet.
        QVERIFY(!rows[2][3].isValid());
        QVERIFY(!rows[2][4].isValid());
        QVERIFY(!rows[2][5].isValid());
        QCOMPARE(rows[3][5].typeId(), int(QMetaType::Double));
        QCOMPARE(rows[3][5].toDouble(), 400.0);
        QCOMPARE(rows[4].mid(0, 3), (QList<QVariant>{QString(), QString(), "M"}));
        QCOMPARE(rows[5][2].toString(), QStringLiteral("D"));
        QCOMPARE(rows[6][2].toString(), QStringLiteral("CKO"));
        QCOMPARE(rows[4][3].typeId(), int(QMetaType::Double));
    }

    // Seeded random values against the statistics worked out here.
    void summaryMatchesReference()
    {
        QRandomGenerator random(20241214);
        QList<Triple> values;
        for (int i = 0; i < 57; ++i)
            values.append({60 + random.bounded(190.0), 30 + random.bounded(120.0), 180 + random.bounded(720.0)});
        MultiExperimentViewer viewer;
        viewer.setExperiments(makeRecords(values));
        const QList<QList<QVariant>> rows = viewer.getSummaryData();
        QCOMPARE(rows.size(), 1 + 57 + 3);
        for (int c = 0; c < 3; ++c) {
            double total = 0;
            for (const Triple& v : values)
                total += std::trunc(c == 0 ? v.sbp : c == 1 ? v.dbp : v.bpm);
            const double mean = total / values.size();
            double squares = 0;
            for (const Triple& v : values) {
                const double d = std::trunc(c == 0 ? v.sbp : c == 1 ? v.dbp : v.bpm) - mean;
                squares += d * d;
            }
            const double variance = squares / (values.size() - 1);
            const double reference[3] = {mean, variance, std::sqrt(variance)};
            for (int s = 0; s < 3; ++s) {
                const double got = rows[58 + s][3 + c].toDouble();
                // Single precision over 57 values: well within 1e-5 relative.
                QVERIFY2(std::abs(got - reference[s]) <= 1e-5 * std::abs(reference[s]) + 1e-6,
                         qPrintable(QStringLiteral("column %1 row %2: %3 vs %4").arg(c).arg(s).arg(got).arg(reference[s])));
            }
        }
    }

    // The header is as tall as its tallest text (a value's name with its unit
    // under it) on the real records page, at the window's smallest size and
    // a large one, in both languages and themes, from 100 % to 200 %.
    void headerShowsItsTextsWhole_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("scale");
        QTest::newRow("English, light, 100 %") << "en_US" << "light" << "1";
        QTest::newRow("Russian, dark, 100 %") << "ru_RU" << "dark" << "1";
        QTest::newRow("English, dark, 125 %") << "en_US" << "dark" << "1.25";
        QTest::newRow("Russian, light, 150 %") << "ru_RU" << "light" << "1.5";
        QTest::newRow("English, light, 175 %") << "en_US" << "light" << "1.75";
        QTest::newRow("Russian, dark, 200 %") << "ru_RU" << "dark" << "2";
        QTest::newRow("English, light, 200 %") << "en_US" << "light" << "2";
    }
    void headerShowsItsTextsWhole()
    {
        QFETCH(QString, language);
        QFETCH(QString, theme);
        QFETCH(QString, scale);
        const auto result = TestSupport::runScenario(
            QStringLiteral("headerOnThePage"),
            {{"VASOMER_LANGUAGE", language}, {"VASOMER_THEME", theme}, {"QT_SCALE_FACTOR", scale}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, QStringLiteral("1600x1100: |800x600: "));
    }

    // Long rodents and comments on the real records page at 1366 x 768 do not
    // push the values out of view: they are cut short, with the whole text
    // in a tooltip and for a screen reader.
    void longTextsKeepTheValuesInView_data()
    {
        ThemeTesting::addLanguageThemeRows();
    }
    void longTextsKeepTheValuesInView()
    {
        QFETCH(QString, language);
        QFETCH(QString, theme);
        const auto result = TestSupport::runScenario(QStringLiteral("longTextsOnThePage"),
                                                     ThemeTesting::lookEnvironment(language, theme));
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, QStringLiteral("none"));
    }

    // The shares of the title, rodent and comment columns: the rodent and
    // comment are cut first, the title only where they are at their floors.
    void textColumnShares_data()
    {
        QTest::addColumn<int>("room");
        QTest::addColumn<QList<int>>("wanted");
        QTest::addColumn<int>("titleFloor");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("room to spare goes to the title") << 700 << QList<int>{200, 100, 150} << 200 << QList<int>{450, 100, 150};
        QTest::newRow("both cut to equal shares") << 500 << QList<int>{200, 300, 400} << 120 << QList<int>{200, 150, 150};
        QTest::newRow("the shorter keeps its width") << 500 << QList<int>{200, 100, 400} << 120 << QList<int>{200, 100, 200};
        QTest::newRow("never below the floors") << 250 << QList<int>{200, 300, 400} << 200 << QList<int>{200, 60, 60};
        QTest::newRow("then the title is cut") << 250 << QList<int>{200, 300, 400} << 120 << QList<int>{130, 60, 60};
        QTest::newRow("the title to its floor") << 200 << QList<int>{200, 300, 400} << 120 << QList<int>{120, 60, 60};
    }
    void textColumnShares()
    {
        QFETCH(int, room);
        QFETCH(QList<int>, wanted);
        QFETCH(int, titleFloor);
        QFETCH(QList<int>, expected);
        const std::array<int, 3> widths = MultiExperimentViewer::textColumnWidths(
            room, {wanted[0], wanted[1], wanted[2]}, {titleFloor, 60, 60});
        QCOMPARE((QList<int>{widths[0], widths[1], widths[2]}), expected);
    }

    // The table writes its numbers as the interface language does, as the
    // selectors beside it do ("+0,6 / -0,3 В"); the exported file keeps the
    // same form in both languages.
    void numbersInTheInterfaceLanguage()
    {
        const auto english = TestSupport::runScenario(QStringLiteral("numbersInLanguage"), {{"VASOMER_LANGUAGE", "en_US"}});
        const auto russian = TestSupport::runScenario(QStringLiteral("numbersInLanguage"), {{"VASOMER_LANGUAGE", "ru_RU"}});
        QVERIFY2(english.finished && english.exitCode == 0, qPrintable(english.errors));
        QVERIFY2(russian.finished && russian.exitCode == 0, qPrintable(russian.errors));
        const QStringList en = english.output.split(QLatin1Char('|'));
        const QStringList ru = russian.output.split(QLatin1Char('|'));
        QCOMPARE(en.size(), 2);
        QCOMPARE(ru.size(), 2);
        // No group separator: a variance of thousands reads as one number.
        const QString shown = QStringLiteral("116.0 67.0 500.0 121.0 70.0 1800.0 118.5 68.5 1150.0 12.5 4.5 845000.0 3.5 2.1 919.2");
        QCOMPARE(en.at(0), shown);
        QCOMPARE(ru.at(0), QString(shown).replace(QLatin1Char('.'), QLatin1Char(',')));
        QVERIFY(!en.at(1).isEmpty());
        QCOMPARE(ru.at(1), en.at(1));
    }

    void fewerThanTwoRecordsLeaveItEmpty()
    {
        MultiExperimentViewer viewer;
        auto* table = viewer.findChild<QTableWidget*>();
        viewer.setExperiments(makeRecords({{120, 80, 400}, {121, 81, 401}}));
        QCOMPARE(table->rowCount(), 6);
        const QList<VasomerExperiment*> one = makeRecords({{120, 80, 400}});
        viewer.setExperiments(one);
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(table->columnCount(), 0);
        QVERIFY(viewer.getSummaryData().isEmpty());
        QCOMPARE(viewer.getExperiments(), one);
        viewer.setExperiments({});
        QVERIFY(viewer.getSummaryData().isEmpty());
        QVERIFY(viewer.getExperiments().isEmpty());
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestMultiExperimentViewer)
#include "tst_multiexperimentviewer.moc"
