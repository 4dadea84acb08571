// What the records page says in both languages and themes, each box within
// the smallest screen: the reports of an import and a removal that failed in
// part, the progress and the messages of long work, and the removal question
// for each number of records. The page's behaviour is tested in
// tst_pagedatabase, the page at each window size in tst_pagedatabasesizes.

#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "app/pages/pagedatabase.h"
#include "app/records/recordexport.h"
#include "core/helpers/apphelper.h"
#include "core/text/languagecontext.h"
#include "core/tables/xlsxdocument.h"
#include "core/threads/longtask.h"
#include "devices/comvasomerdiscovery.h"
#include "devices/records/recordlibrary.h"
#include "testfiles.h"
#include "tests/app/apptesting.h"
#include "tests/app/recordfixtures.h"
#include "testsupport.h"
#include "themetesting.h"
#include "widgets/controls/alertlabel.h"
#include "widgets/dialogs/taskprogressdialog.h"

#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUrl>
#include <QtTest>

#include <algorithm>
#include <csignal>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

using AppTesting::ShowWatcher;
using RecordFixtures::Values;

namespace {

// Whether a box of `size` fits the smallest window, 800 x 600, or its size.
QString fitsSmallest(const QSize& size)
{
    return size.width() <= 800 && size.height() <= 600 ? QStringLiteral("fits")
                                                       : QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// A report box as a person meets it: shown and grabbed ("<name>-<tag>.png"),
// then its details opened with "Show Details..." as a person presses it and
// grabbed again ("<name>-details-<tag>.png").
struct ReportLook
{
    // The box grew to show its details.
    bool detailsShown = false;
    // The details show whole, inside the box.
    bool detailsWhole = false;
    // fitsSmallest closed and open, once where they agree, else "closed/open".
    QString fit;
};

ReportLook lookAtReport(QMessageBox& box, const QString& name, const QString& tag)
{
    box.show();
    QCoreApplication::processEvents();
    const QSize closed = box.frameGeometry().size();
    ThemeTesting::keepSnapshot(&box, QStringLiteral("%1-%2.png").arg(name, tag));
    for (QAbstractButton* button : box.buttons()) {
        if (box.buttonRole(button) == QMessageBox::ActionRole)
            QTest::mouseClick(button, Qt::LeftButton);
    }
    ReportLook look;
    // The box grows to show its details when the window system has resized
    // it: its size is known only then.
    look.detailsShown = QTest::qWaitFor([&] { return box.frameGeometry().height() > closed.height(); });
    const QSize open = box.frameGeometry().size();
    ThemeTesting::keepSnapshot(&box, QStringLiteral("%1-details-%2.png").arg(name, tag));
    // The details lie whole inside the box, within its margins, and at the
    // top of the room the box keeps for them.
    if (auto* edit = box.findChild<QTextEdit*>()) {
        const QRect shown(edit->mapTo(&box, QPoint()), edit->size());
        const QRect kept(edit->parentWidget()->mapTo(&box, QPoint()), edit->parentWidget()->size());
        const QRect inside = box.rect().marginsRemoved(box.layout()->contentsMargins());
        look.detailsWhole = kept.contains(shown) && inside.contains(shown);
    }
    look.fit = fitsSmallest(closed) == fitsSmallest(open) ? fitsSmallest(closed)
                                                          : fitsSmallest(closed) + QLatin1Char('/') + fitsSmallest(open);
    return look;
}

// The records page at 800 x 600 in the language and theme of the
// environment: a hundred records imported that are already there, then one;
// each report's text and whether its box fits 800 x 600, closed and with its
// details open. Then an export of two records, whose progress dialog is
// reported when it shows, while the file is written and while it is put in
// place; then the same export cancelled as its dialog shows; then the
// messages of an export into a folder that is gone and of one cancelled too
// late, with whether they fit. The boxes and the dialog in each phase are
// grabbed for a person to look at (VASOMER_SNAPSHOT_DIR).
VASOMER_SCENARIO_KIND(longWorkLook, TestSupport::AppKind::Widgets)
{
    const QString language = AppTesting::startWindowScenario();
    const QString theme = qEnvironmentVariable("VASOMER_THEME");
    const QString tag = language + QLatin1Char('-') + theme;
    QTemporaryDir dir;
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    VasomerSettings* settings = model.getSettings();
    settings->setColorTheme(AppTesting::colorThemeNamed(theme));
    StyleHelper::InterlinkTheme(settings, QStringLiteral("ColorTheme"));
    settings->setExportBehavior(VasomerSettings::OnExport_DoNothing);
    const QString folder = model.getRecordsFolder();
    const QString source = dir.filePath(QStringLiteral("usb"));
    QStringList chosen;
    for (int i = 0; i < 100; ++i) {
        const QString base = QStringLiteral("2024.01.02-10.%1.%2.345")
                                 .arg(i / 60, 2, 10, QLatin1Char('0'))
                                 .arg(i % 60, 2, 10, QLatin1Char('0'));
        if (!RecordFixtures::writeEdf(source + QLatin1Char('/') + base + QStringLiteral(".edf"), {1, 2}, {0, 0}, 10)
            || !RecordFixtures::writeEdf(folder + base + QStringLiteral(".edf"), {1, 2}, {0, 0}, 10))
            return QStringLiteral("no fixtures");
        chosen << source + QLatin1Char('/') + base + QStringLiteral(".edf");
    }

    QMainWindow window;
    auto* page = new PageDatabase;
    window.setCentralWidget(page);
    window.resize(800, 600);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return QStringLiteral("not exposed");

    QStringList report;
    int reports = 0;
    AppHelper::setDialogResponder([&](QMessageBox& box) -> QAbstractButton* {
        ++reports;
        report << box.text();
        const ReportLook look = lookAtReport(box, QStringLiteral("import-report-%1").arg(reports), tag);
        if (!look.detailsShown)
            report << QStringLiteral("details never shown");
        if (!look.detailsWhole)
            report << QStringLiteral("details cut");
        // The list reads as a list: several of its lines at once.
        if (auto* details = box.findChild<QTextEdit*>();
            !details || details->viewport()->height() < 6 * details->fontMetrics().lineSpacing())
            report << QStringLiteral("details too short");
        report << look.fit;
        return AppTesting::goAheadButton(box);
    });
    auto* importButton = page->findChild<QPushButton*>(QStringLiteral("importButton"));
    AppTesting::answerOpenFilesDialogs([&](QWidget*, const QString&, const QString&, const QString&) { return chosen; });
    QTest::mouseClick(importButton, Qt::LeftButton);
    AppTesting::answerOpenFilesDialogs(
        [&](QWidget*, const QString&, const QString&, const QString&) { return chosen.mid(0, 1); });
    QTest::mouseClick(importButton, Qt::LeftButton);
    ThemeTesting::keepSnapshot(&window, QStringLiteral("records-after-import-%1.png").arg(tag));

    auto* t = page->findChild<QTableView*>(QStringLiteral("recordsTable"));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(t->model()->index(0, 1)).center());
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::ShiftModifier, t->visualRect(t->model()->index(1, 1)).center());
    const QString study = dir.filePath(QStringLiteral("study.xlsx"));
    AppTesting::answerSaveDialogs([&](QWidget*, const QString&, const QString&, const QString&, QString* selected) {
        *selected = RecordExport::filters().at(2);
        return study;
    });
    TaskProgressDialog::setDefaultMinimumDuration(0);
    // The box as a person meets it: its text, its button as a screen reader
    // names it, and where the focus is in it.
    auto look = [&](TaskProgressDialog* dialog, const QString& phase) {
        dialog->refresh();
        QPushButton* cancel = dialog->cancelButton();
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(cancel);
        report << dialog->findChild<QLabel*>(QStringLiteral("progressText"))->text()
                      + QStringLiteral(" [%1%2, focus on %3]")
                            .arg(button ? button->text(QAccessible::Name) : QStringLiteral("no button"),
                                 cancel->isEnabled() ? QString() : QStringLiteral(" unavailable"),
                                 dialog->focusWidget() ? dialog->focusWidget()->objectName() : QStringLiteral("nothing"));
        ThemeTesting::keepSnapshot(dialog, QStringLiteral("export-progress-%1-%2.png").arg(phase, tag));
    };
    // First left to run: the box while the file is written and while it is
    // put in place, looked at from the window's thread while the work waits.
    bool cancelling = false;
    ShowWatcher watcher([&](QWidget* shown) {
        auto* dialog = qobject_cast<TaskProgressDialog*>(shown);
        if (!dialog)
            return;
        dialog->cancelButton()->setFocus();
        if (cancelling) {
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
            look(dialog, QStringLiteral("stopping"));
            return;
        }
        look(dialog, QStringLiteral("shown"));
        dialog->task()->setOnStage([&look, dialog](LongTask::Stage stage) {
            QSemaphore looked;
            QMetaObject::invokeMethod(
                dialog,
                [&] {
                    look(dialog, stage == LongTask::Stage::Finishing ? QStringLiteral("writing") : QStringLiteral("saving"));
                    looked.release();
                },
                Qt::QueuedConnection);
            looked.acquire();
        });
    });
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("exportSeveralButton")), Qt::LeftButton);
    const QByteArray written = TestFiles::readAll(study);
    if (written.isEmpty())
        report << QStringLiteral("not written");
    // Then cancelled as the box shows: the file stays as it was.
    cancelling = true;
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("exportSeveralButton")), Qt::LeftButton);
    if (TestFiles::readAll(study) != written)
        report << QStringLiteral("replaced although cancelled");

    // The messages an export may end with: a folder that is gone, and a
    // cancel that came while the file was put in place.
    cancelling = false;
    watcher.stop();
    AppHelper::setDialogResponder([&](QMessageBox& box) -> QAbstractButton* {
        box.show();
        QCoreApplication::processEvents();
        report << box.text().replace(QDir::toNativeSeparators(dir.path()), QStringLiteral("DIR")) << fitsSmallest(box.frameGeometry().size());
        ThemeTesting::keepSnapshot(&box, QStringLiteral("export-message-%1-%2.png").arg(++reports).arg(tag));
        return AppTesting::goAheadButton(box);
    });
    AppTesting::answerSaveDialogs([&](QWidget*, const QString&, const QString&, const QString&, QString* selected) {
        *selected = RecordExport::filters().at(2);
        return dir.filePath(QStringLiteral("gone/study.xlsx"));
    });
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("exportSeveralButton")), Qt::LeftButton);
    AppTesting::answerSaveDialogs([&](QWidget*, const QString&, const QString&, const QString&, QString* selected) {
        *selected = RecordExport::filters().at(2);
        return study;
    });
    ShowWatcher late([&](QWidget* shown) {
        if (auto* dialog = qobject_cast<TaskProgressDialog*>(shown)) {
            LongTask* task = dialog->task();
            task->setOnStage([task](LongTask::Stage stage) {
                if (stage == LongTask::Stage::Committing)
                    task->cancel();
            });
        }
    });
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("exportSeveralButton")), Qt::LeftButton);
    AppHelper::setDialogResponder({});
    return report.join(QLatin1Char('|'));
}

#ifdef Q_OS_LINUX
// The records page at 800 x 600 in the language and theme of the
// environment: an import of four records onto a disk with 60 KB left (one
// too large for it, one gone before its turn, one whose name is taken), then
// the removal of two records where no recycle bin can be had. For each
// report its text, its first detail and whether its box fits 800 x 600,
// closed and with its details open; the boxes are grabbed for a person to
// look at (VASOMER_SNAPSHOT_DIR).
VASOMER_SCENARIO_KIND(failureReportLook, TestSupport::AppKind::Widgets)
{
    const QString language = AppTesting::startWindowScenario();
    const QString theme = qEnvironmentVariable("VASOMER_THEME");
    const QString tag = language + QLatin1Char('-') + theme;
    QTemporaryDir dir;
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    VasomerSettings* settings = model.getSettings();
    settings->setColorTheme(AppTesting::colorThemeNamed(theme));
    StyleHelper::InterlinkTheme(settings, QStringLiteral("ColorTheme"));
    const QString folder = model.getRecordsFolder();
    const QString source = dir.filePath(QStringLiteral("usb"));
    const Values values{QStringLiteral("Rat"), QString(), 120, 80, 400};
    if (!RecordFixtures::writeLargeRecord(source, QStringLiteral("ratA"))
        || !RecordFixtures::writeRecord(source, QStringLiteral("ratB"), values)
        || !RecordFixtures::writeRecord(source, QStringLiteral("ratD"), values)
        || !RecordFixtures::writeRecord(folder, QStringLiteral("ratD"), values))
        return QStringLiteral("no fixtures");
    const QStringList chosen{source + QStringLiteral("/ratA.edf"), source + QStringLiteral("/ratB.edf"),
                             source + QStringLiteral("/ratC.edf"), source + QStringLiteral("/ratD.edf")};

    QMainWindow window;
    auto* page = new PageDatabase;
    window.setCentralWidget(page);
    window.resize(800, 600);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return QStringLiteral("not exposed");

    // The disk's room stands for the import alone: the grabs are written
    // after it.
    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, SIG_IGN);
    QStringList report;
    int reports = 0;
    AppHelper::setDialogResponder([&](QMessageBox& box) -> QAbstractButton* {
        setrlimit(RLIMIT_FSIZE, &unlimited);
        // The removal's question.
        if (box.detailedText().isEmpty())
            return AppTesting::goAheadButton(box);
        ++reports;
        report << box.text() << box.detailedText().section(QStringLiteral("\n\n"), 0, 0);
        const ReportLook look = lookAtReport(box, QStringLiteral("failure-report-%1").arg(reports), tag);
        if (!look.detailsShown)
            report << QStringLiteral("details never shown");
        if (!look.detailsWhole)
            report << QStringLiteral("details cut");
        report << look.fit;
        return AppTesting::goAheadButton(box);
    });
    AppTesting::answerOpenFilesDialogs([&](QWidget*, const QString&, const QString&, const QString&) {
        rlimit room{60 * 1024, unlimited.rlim_max};
        setrlimit(RLIMIT_FSIZE, &room);
        return chosen;
    });
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("importButton")), Qt::LeftButton);
    ThemeTesting::keepSnapshot(&window, QStringLiteral("records-after-failed-import-%1.png").arg(tag));

    // No recycle bin: its name taken by a file; what Qt would put aside goes
    // into the temporary folder.
    const QString bin = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    if (!QDir(bin).removeRecursively() || !TestFiles::writeFile(bin, "not a folder") || !QDir::setCurrent(dir.path()))
        return QStringLiteral("the recycle bin stayed");
    auto* t = page->findChild<QTableView*>(QStringLiteral("recordsTable"));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(t->model()->index(0, 1)).center());
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::ShiftModifier, t->visualRect(t->model()->index(1, 1)).center());
    AppTesting::chooseMenuEntry(1);
    AppTesting::rightClick(t->viewport(), t->visualRect(t->model()->index(1, 1)).center());
    AppHelper::setDialogResponder({});
    return report.join(QLatin1Char('|'));
}
#endif

// The records page at 800 x 600 in the language and theme of the
// environment: an import of VASOMER_COUNT pairs whose ".exp" was cut off, one
// whose ".exp" is a web page and one whose name is taken. The report's text,
// its first detail, the web page's and whether its box fits 800 x 600, closed
// and with its details open; the box is grabbed for a person to look at
// (VASOMER_SNAPSHOT_DIR).
VASOMER_SCENARIO_KIND(unreadablePropertiesLook, TestSupport::AppKind::Widgets)
{
    const QString language = AppTesting::startWindowScenario();
    const QString theme = qEnvironmentVariable("VASOMER_THEME");
    const int count = qEnvironmentVariableIntValue("VASOMER_COUNT");
    const QString tag = QStringLiteral("%1-%2-%3").arg(language, theme).arg(count);
    QTemporaryDir dir;
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    VasomerSettings* settings = model.getSettings();
    settings->setColorTheme(AppTesting::colorThemeNamed(theme));
    StyleHelper::InterlinkTheme(settings, QStringLiteral("ColorTheme"));
    const QString source = dir.filePath(QStringLiteral("usb"));
    const Values values{QStringLiteral("Rat"), QString(), 120, 80, 400};
    QStringList chosen;
    for (int i = 0; i < count; ++i) {
        const QString base = QStringLiteral("broken%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        const QString exp = source + QLatin1Char('/') + base + QStringLiteral(".exp");
        if (!RecordFixtures::writeRecord(source, base, values)
            || !TestFiles::writeFile(exp, TestFiles::readAll(exp).left(100)))
            return QStringLiteral("no fixtures");
        chosen << source + QLatin1Char('/') + base + QStringLiteral(".edf");
    }
    if (!RecordFixtures::writeRecord(source, QStringLiteral("page"), values)
        || !TestFiles::writeFile(source + QStringLiteral("/page.exp"), "<html><body>Not a record</body></html>")
        || !RecordFixtures::writeRecord(source, QStringLiteral("ratD"), values)
        || !RecordFixtures::writeRecord(model.getRecordsFolder(), QStringLiteral("ratD"), values))
        return QStringLiteral("no fixtures");
    chosen << source + QStringLiteral("/page.edf") << source + QStringLiteral("/ratD.edf");

    QMainWindow window;
    auto* page = new PageDatabase;
    window.setCentralWidget(page);
    window.resize(800, 600);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return QStringLiteral("not exposed");
    QStringList report;
    AppHelper::setDialogResponder([&](QMessageBox& box) -> QAbstractButton* {
        const QStringList details = box.detailedText().split(QStringLiteral("\n\n"));
        report << box.text() << details.value(0) << details.value(count);
        const ReportLook look = lookAtReport(box, QStringLiteral("unreadable-properties-report"), tag);
        if (!look.detailsShown)
            report << QStringLiteral("details never shown");
        if (!look.detailsWhole)
            report << QStringLiteral("details cut");
        report << look.fit;
        return AppTesting::goAheadButton(box);
    });
    AppTesting::answerOpenFilesDialogs([&](QWidget*, const QString&, const QString&, const QString&) { return chosen; });
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("importButton")), Qt::LeftButton);
    AppHelper::setDialogResponder({});
    ThemeTesting::keepSnapshot(&window, QStringLiteral("records-after-unreadable-import-%1.png").arg(tag));
    report << TestFiles::filesIn(model.getRecordsFolder()).join(QLatin1Char(','));
    return report.join(QLatin1Char('|'));
}

// The records page at 800 x 600 in the language and theme of the
// environment with a record whose ".edf" is cut to 3,000 bytes, selected:
// what the viewer says in place of its plots, then what Recalculate says
// and whether its box fits; then an import of VASOMER_COUNT pairs cut so and
// one whole: the report's text, its first detail and what the records
// folder holds. The viewer and the boxes are grabbed for a person to look
// at (VASOMER_SNAPSHOT_DIR).
VASOMER_SCENARIO_KIND(unreadableSignalsLook, TestSupport::AppKind::Widgets)
{
    const QString language = AppTesting::startWindowScenario();
    const QString theme = qEnvironmentVariable("VASOMER_THEME");
    const int count = qEnvironmentVariableIntValue("VASOMER_COUNT");
    const QString tag = QStringLiteral("%1-%2-%3").arg(language, theme).arg(count);
    QTemporaryDir dir;
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    VasomerSettings* settings = model.getSettings();
    settings->setColorTheme(AppTesting::colorThemeNamed(theme));
    StyleHelper::InterlinkTheme(settings, QStringLiteral("ColorTheme"));
    const Values values{QStringLiteral("Rat"), QString(), 115, 70, 400};
    const auto cut = [](const QString& edf) {
        const QByteArray whole = TestFiles::readAll(edf);
        return whole.size() > 3000 && TestFiles::writeFile(edf, whole.left(3000));
    };
    const QString records = model.getRecordsFolder();
    if (!RecordFixtures::writeRecord(records, QStringLiteral("ratA"), values, 600)
        || !cut(records + QStringLiteral("ratA.edf")))
        return QStringLiteral("no fixtures");
    const QString source = dir.filePath(QStringLiteral("usb"));
    QStringList chosen;
    for (int i = 0; i < count; ++i) {
        const QString base = QStringLiteral("cut%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        if (!RecordFixtures::writeRecord(source, base, values, 600)
            || !cut(source + QLatin1Char('/') + base + QStringLiteral(".edf")))
            return QStringLiteral("no fixtures");
        chosen << source + QLatin1Char('/') + base + QStringLiteral(".edf");
    }
    if (!RecordFixtures::writeRecord(source, QStringLiteral("ratB"), values))
        return QStringLiteral("no fixtures");
    chosen << source + QStringLiteral("/ratB.edf");

    QMainWindow window;
    auto* page = new PageDatabase;
    window.setCentralWidget(page);
    window.resize(800, 600);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return QStringLiteral("not exposed");
    auto* table = page->findChild<QTableView*>(QStringLiteral("recordsTable"));
    table->selectRow(0);
    auto* notice = page->findChild<AlertLabel*>(QStringLiteral("unreadableSignals"));
    if (!notice || !QTest::qWaitFor([notice] { return notice->isVisible(); }))
        return QStringLiteral("no notice");
    QStringList report{notice->alert().replace(QDir::toNativeSeparators(records), QStringLiteral("DIR/"))};
    ThemeTesting::keepSnapshot(&window, QStringLiteral("unreadable-signals-viewer-%1.png").arg(tag));
    AppHelper::setDialogResponder([&](QMessageBox& box) -> QAbstractButton* {
        report << AppTesting::shownText(box).replace(QDir::toNativeSeparators(records), QStringLiteral("DIR/"));
        if (!box.detailedText().isEmpty())
            report << box.detailedText().split(QStringLiteral("\n\n")).value(0);
        box.show();
        QCoreApplication::processEvents();
        report << fitsSmallest(box.frameGeometry().size());
        ThemeTesting::keepSnapshot(&box, QStringLiteral("unreadable-signals-%1-%2.png")
                                             .arg(box.detailedText().isEmpty() ? "recalculation" : "import", tag));
        return AppTesting::goAheadButton(box);
    });
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("recalculateButton")), Qt::LeftButton);
    AppTesting::answerOpenFilesDialogs([&](QWidget*, const QString&, const QString&, const QString&) { return chosen; });
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("importButton")), Qt::LeftButton);
    AppHelper::setDialogResponder({});
    report << TestFiles::filesIn(records).join(QLatin1Char(','));
    return report.join(QLatin1Char('|'));
}

// Two records exported from the records page in the language of the
// environment, as a person types the names: "study.csv" with the workbook
// filter chosen, then "study.xlsx" with the CSV filter. The CSV's summary
// sheet as written, then the workbook's kind and its summary's statistics
// read back (each cell's type and value).
VASOMER_SCENARIO_KIND(exportFilesInLanguage, TestSupport::AppKind::Widgets)
{
    AppTesting::startWindowScenario();
    QTemporaryDir dir;
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    VasomerSettings* settings = model.getSettings();
    settings->setExportBehavior(VasomerSettings::OnExport_DoNothing);
    const QString folder = model.getRecordsFolder();
    if (!RecordFixtures::writeRecord(folder, QStringLiteral("2024.01.02-10.11.12"),
                                     {QStringLiteral("R1"), QString(), 123.7, 80.2, 412.9})
        || !RecordFixtures::writeRecord(folder, QStringLiteral("2024.01.02-10.20.00"),
                                        {QStringLiteral("R2"), QString(), 131.2, 85.9, 400.0}))
        return QStringLiteral("no fixtures");
    QMainWindow window;
    auto* page = new PageDatabase;
    window.setCentralWidget(page);
    window.resize(800, 600);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return QStringLiteral("not exposed");
    // Both at once: a record shown alone would have its heart rate found
    // again from the fixture's samples.
    auto* t = page->findChild<QTableView*>(QStringLiteral("recordsTable"));
    t->setFocus();
    QTest::keyClick(t, Qt::Key_A, Qt::ControlModifier);
    QStringList report;
    AppHelper::setDialogResponder([&](QMessageBox& box) -> QAbstractButton* {
        report << QStringLiteral("message: ") + box.text();
        return AppTesting::goAheadButton(box);
    });
    const auto exportAs = [&](const QString& name, int filter) {
        AppTesting::answerSaveDialogs([&](QWidget*, const QString&, const QString&, const QString&, QString* selected) {
            *selected = RecordExport::filters().at(filter);
            return dir.filePath(name);
        });
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("exportSeveralButton")), Qt::LeftButton);
        return dir.filePath(name);
    };
    const QByteArray csv = TestFiles::readAll(exportAs(QStringLiteral("study.csv"), 0));
    report << QString::fromUtf8(csv).section(QStringLiteral("\r\n\r\n\r\n"), 0, 0);
    const QString xlsx = exportAs(QStringLiteral("study.xlsx"), 1);
    report << (TestFiles::readAll(xlsx).startsWith("PK") ? QStringLiteral("workbook") : QStringLiteral("no workbook"));
    XLSXDocument book;
    QString error;
    if (!book.load(xlsx, &error) || !book.selectSheet(book.sheetNames().value(0)))
        return report.join(QLatin1Char('|')) + QStringLiteral("|not read: ") + error;
    report << book.sheetNames().join(QLatin1Char(','));
    for (int row = 4; row <= 6; ++row) {
        QStringList cells;
        for (int column = 3; column <= 6; ++column) {
            const QVariant value = book.cellValue(row, column);
            cells << QStringLiteral("%1 %2").arg(QString::fromLatin1(value.typeName()), value.toString());
        }
        report << cells.join(QLatin1Char(';'));
    }
    AppHelper::setDialogResponder({});
    return report.join(QLatin1Char('|'));
}

// The records page at 800 x 600 in the language and theme of the
// environment, on a desktop that opens nothing: the folder button, "Show in
// folder", and an export that opens its file and one that shows its folder;
// then a removal whose journal cannot be written (its name taken by a
// folder); then the start's reports of removals the program's end cut
// short, one finished whole and one that stays split. Each box's title and
// text (the test's folder as DIR) and whether it fits 800 x 600; the boxes
// are grabbed for a person to look at (VASOMER_SNAPSHOT_DIR).
VASOMER_SCENARIO_KIND(desktopAndRemovalLook, TestSupport::AppKind::Widgets)
{
    const QString language = AppTesting::startWindowScenario();
    const QString theme = qEnvironmentVariable("VASOMER_THEME");
    const QString tag = language + QLatin1Char('-') + theme;
    QTemporaryDir dir;
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    VasomerSettings* settings = model.getSettings();
    settings->setColorTheme(AppTesting::colorThemeNamed(theme));
    StyleHelper::InterlinkTheme(settings, QStringLiteral("ColorTheme"));
    const QString folder = model.getRecordsFolder();
    for (const char* title : {"2024.01.02-10.11.12", "2024.01.03-09.00.00"}) {
        if (!RecordFixtures::writeRecord(folder, QString::fromLatin1(title), {QStringLiteral("Rat"), QString(), 120, 80, 400}))
            return QStringLiteral("no fixtures");
    }

    QMainWindow window;
    auto* page = new PageDatabase;
    window.setCentralWidget(page);
    window.resize(800, 600);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return QStringLiteral("not exposed");

    QStringList report;
    int boxes = 0;
    AppHelper::setDialogResponder([&](QMessageBox& box) -> QAbstractButton* {
        box.show();
        QCoreApplication::processEvents();
        // The removal's question is answered, not reported.
        const QList<QAbstractButton*> buttons = box.buttons();
        if (std::none_of(buttons.begin(), buttons.end(),
                         [&box](QAbstractButton* b) { return box.buttonRole(b) == QMessageBox::YesRole; })) {
            report << box.windowTitle() + QStringLiteral(": ")
                          + box.text().replace(QDir::toNativeSeparators(dir.path()), QStringLiteral("DIR"))
                   << fitsSmallest(box.frameGeometry().size());
            ThemeTesting::keepSnapshot(&box, QStringLiteral("records-message-%1-%2.png").arg(++boxes).arg(tag));
            if (!box.detailedText().isEmpty())
                report << box.detailedText();
        }
        return AppTesting::goAheadButton(box);
    });
    // Each refusal is told once the desktop's answer has come through the
    // event loop.
    AppHelper::setDesktopResponder([](const QUrl&) { return false; });
    page->findChild<QPushButton*>(QStringLiteral("explorerButton"))->click();
    TestSupport::drainPostedEvents();
    auto* t = page->findChild<QTableView*>(QStringLiteral("recordsTable"));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(t->model()->index(0, 1)).center());
    AppTesting::chooseMenuEntry(2);
    AppTesting::rightClick(t->viewport(), t->visualRect(t->model()->index(0, 1)).center());
    TestSupport::drainPostedEvents();
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    AppTesting::answerSaveDialogs([&](QWidget*, const QString&, const QString&, const QString&, QString* selected) {
        *selected = RecordExport::filters().at(1);
        return out + QStringLiteral("/study.csv");
    });
    for (const auto behavior : {VasomerSettings::OnExport_OpenFile, VasomerSettings::OnExport_OpenFolder}) {
        settings->setExportBehavior(behavior);
        page->findChild<QPushButton*>(QStringLiteral("exportButton"))->click();
        TestSupport::drainPostedEvents();
    }
    AppHelper::setDesktopResponder({});

    // The journal's name taken: nothing moves, and the report says why.
    if (!QDir().mkpath(folder + RecordLibrary::removalJournalName()))
        return QStringLiteral("journal's name not taken");
    AppTesting::chooseMenuEntry(3);
    AppTesting::rightClick(t->viewport(), t->visualRect(t->model()->index(0, 1)).center());
    if (TestFiles::filesIn(folder).size() != 4)
        return QStringLiteral("records moved");

    // The start's reports.
    using Outcome = RecordLibrary::InterruptedRemoval::Outcome;
    const auto removal = [](const char* title, Outcome outcome, const char* file = "", const char* why = "",
                            FileOperations::FileFailure::Reason reason = FileOperations::FileFailure::Other) {
        RecordLibrary::InterruptedRemoval r;
        r.title = QString::fromLatin1(title);
        r.outcome = outcome;
        r.file = QString::fromLatin1(file);
        r.failure.reason = reason;
        r.failure.systemText = QString::fromLatin1(why);
        return r;
    };
    QList<RecordLibrary::InterruptedRemoval> finished;
    for (int i = 0; i < 99; ++i)
        finished << removal("2024.01.01-00.00.000", Outcome::InRecycleBin);
    // Its ".exp" had gone first: its ".edf" followed.
    finished << removal("2024.01.01-00.00.099", Outcome::Completed, "2024.01.01-00.00.099.edf");
    for (int i = 0; i < 100; ++i)
        finished << removal("2024.01.01-00.00.100", Outcome::InFolder);
    PageDatabase::reportInterruptedRemovals(finished);
    PageDatabase::reportInterruptedRemovals(
        {removal("2024.01.01-00.00.000", Outcome::InRecycleBin),
         removal("2024.01.01-00.00.001", Outcome::DataInRecycleBin, "2024.01.01-00.00.001.exp",
                 "/home/lab/.local/share/Trash/info: Permission denied", FileOperations::FileFailure::NoRecycleBin),
         removal("2024.01.01-00.00.002", Outcome::NotRemoved, "2024.01.01-00.00.002.edf", "Device or resource busy")});
    AppHelper::setDialogResponder({});
    return report.join(QLatin1Char('|'));
}

// The removal question for `n` selected records, in the language and theme
// of the environment: a fresh records folder with that many records, the page
// over it, every record selected and the removal asked from the records'
// menu and declined; the box is grabbed for a person to look at
// (VASOMER_SNAPSHOT_DIR). What it asked, or what went wrong.
QString removalQuestion(const QString& language, const QString& theme, int n)
{
    QTemporaryDir dir;
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    model.getSettings()->setColorTheme(AppTesting::colorThemeNamed(theme));
    for (int i = 0; i < n; ++i) {
        const QString title = QStringLiteral("2026.12.15-03.%1.00").arg(i, 3, 10, QLatin1Char('0'));
        if (!RecordFixtures::writeRecord(model.getRecordsFolder(), title, {QStringLiteral("Rat"), QString(), 120, 80, 400}))
            return QStringLiteral("record not written");
    }
    PageDatabase page;
    page.resize(1024, 768);
    page.show();
    if (!QTest::qWaitForWindowExposed(&page))
        return QStringLiteral("not exposed");
    auto* t = page.findChild<QTableView*>(QStringLiteral("recordsTable"));
    const QPoint firstRow = t->visualRect(t->model()->index(0, 1)).center();
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, firstRow);
    QTest::keyClick(t, Qt::Key_A, Qt::ControlModifier);
    if (page.selectedPaths().size() != n)
        return QStringLiteral("%1 selected").arg(page.selectedPaths().size());

    QStringList asked;
    AppHelper::setDialogResponder([&](QMessageBox& box) -> QAbstractButton* {
        asked << box.text();
        box.show();
        ThemeTesting::keepSnapshot(&box, QStringLiteral("removal-question-%1-%2-%3.png").arg(language, theme).arg(n));
        box.hide();
        return box.escapeButton();
    });
    // The entry is the menu's last: several records' menu has only this one.
    AppTesting::chooseMenuEntry(n == 1 ? 3 : 1);
    AppTesting::rightClick(t->viewport(), firstRow);
    AppHelper::setDialogResponder({});
    if (TestFiles::filesIn(model.getRecordsFolder()).size() != 2 * n)
        return QStringLiteral("files removed");
    return asked.join(QLatin1Char('|'));
}

// The removal question (removalQuestion) for each number of records that
// VASOMER_COUNTS lists ("1,2,21"), one after another in this process, which
// starts in the language of the environment as the program does: one line
// for each, the number, a tab, and what was asked.
VASOMER_SCENARIO_KIND(removalQuestions, TestSupport::AppKind::Widgets)
{
    const QString language = AppTesting::startWindowScenario();
    const QString theme = qEnvironmentVariable("VASOMER_THEME");
    QStringList lines;
    for (const QString& count : qEnvironmentVariable("VASOMER_COUNTS").split(QLatin1Char(','))) {
        lines << count + QLatin1Char('\t') + removalQuestion(language, theme, count.toInt());
        // What the page and the model left to deleteLater goes before the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return lines.join(QLatin1Char('\n'));
}
} // namespace

class TestPageDatabaseMessages : public QObject
{
    Q_OBJECT

    // The numbers of records the removal question is asked for, by
    // language, and the child that asked it for all of them.
    QMap<QString, QList<int>> m_removalCounts;
    QMap<QString, TestSupport::ChildResult> m_removalChildren;

private slots:
    // A hundred records that are already there: the report is a line, the
    // names wait in a scrolling detail that shows whole inside the box, and
    // the box fits a small screen with the details open too; in both
    // languages and themes and at 150 %, as is the export's progress dialog
    // (grabbed for a person to look at).
    void longWorkLooks_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("scale");
        const QString en = "100 records were imported under new names|fits|1 record was imported under a new name|fits|"
                           "Exported 0 of 2 records [Cancel, focus on cancelButton]|"
                           "Writing the file… [Cancel, focus on cancelButton]|"
                           "Saving the file… [Cancel unavailable, focus on progressText]|"
                           "Stopping… [Cancel unavailable, focus on progressText]|"
                           "Error saving \"DIR/gone/study.xlsx\"\nThe folder \"DIR/gone\" does not exist.|fits|"
                           "The export could not be stopped any more: \"DIR/study.xlsx\" has been written.|fits";
        const QString ru = "100 записей импортированы под новыми именами|fits|1 запись импортирована под новым именем|fits|"
                           "Экспортировано 0 из 2 записей [Отмена, focus on cancelButton]|"
                           "Запись файла… [Отмена, focus on cancelButton]|"
                           "Сохранение файла… [Отмена unavailable, focus on progressText]|"
                           "Остановка… [Отмена unavailable, focus on progressText]|"
                           "Ошибка сохранения \"DIR/gone/study.xlsx\"\nПапка \"DIR/gone\" не существует.|fits|"
                           "Экспорт уже нельзя было остановить: файл \"DIR/study.xlsx\" записан.|fits";
        QTest::newRow("en light") << "en_US" << "light" << en << "1";
        QTest::newRow("en dark") << "en_US" << "dark" << en << "1";
        QTest::newRow("ru light") << "ru_RU" << "light" << ru << "1";
        QTest::newRow("ru dark") << "ru_RU" << "dark" << ru << "1";
        QTest::newRow("ru dark 150 %") << "ru_RU" << "dark" << ru << "1.5";
    }
    void longWorkLooks()
    {
        QFETCH(QString, language);
        QFETCH(QString, theme);
        QFETCH(QString, expected);
        QFETCH(QString, scale);
        const auto result = TestSupport::runScenario(
            QStringLiteral("longWorkLook"),
            {{"VASOMER_LANGUAGE", language}, {"VASOMER_THEME", theme}, {"QT_SCALE_FACTOR", scale}}, 120000);
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, expected);
    }

    // The reports of an import that failed in part and of a removal that
    // failed: counts in one short text, each file and its reason behind the
    // details, the box within 800 x 600 also with them open; in both
    // languages and themes (grabbed for a person to look at).
    void failureReportsLook_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("expected");
        const QString en = "2 records were imported\n2 records could not be imported\n1 record was imported under a new "
                           "name|File \"ratA.edf\"\nwas not imported: the disk of the records folder is full.|fits|"
                           "2 records could not be moved to the recycle bin|Record \"ratD (2)\" stays in the records "
                           "folder: \"ratD (2).edf\" could not be moved to the recycle bin (no recycle bin can be "
                           "reached).|fits";
        const QString ru = "Импортированы 2 записи\nНе удалось импортировать 2 записи\n1 запись импортирована под новым "
                           "именем|Файл \"ratA.edf\"\nне импортирован: на диске папки записей нет места.|fits|"
                           "Не удалось переместить в корзину 2 записи|Запись \"ratD (2)\" осталась в папке записей: "
                           "файл \"ratD (2).edf\" не удалось переместить в корзину (корзина недоступна).|fits";
        QTest::newRow("en light") << "en_US" << "light" << en;
        QTest::newRow("en dark") << "en_US" << "dark" << en;
        QTest::newRow("ru light") << "ru_RU" << "light" << ru;
        QTest::newRow("ru dark") << "ru_RU" << "dark" << ru;
    }
    void failureReportsLook()
    {
#ifdef Q_OS_LINUX
        QFETCH(QString, language);
        QFETCH(QString, theme);
        QFETCH(QString, expected);
        const auto result = TestSupport::runScenario(QStringLiteral("failureReportLook"),
                                                     {{"VASOMER_LANGUAGE", language}, {"VASOMER_THEME", theme}}, 120000);
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, expected);
#else
        QSKIP("a file size limit stands in for a full disk on Linux only");
#endif
    }

    // An import whose chosen pairs' ".exp" files hold no record's
    // properties: they are left out and counted in one text that follows the
    // number, each named with why behind the details, beside the name clash;
    // the box within 800 x 600, in both languages and themes (grabbed for a
    // person to look at).
    void unreadablePropertiesReportLooks_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        const QString records = "ratD (2).edf,ratD (2).exp,ratD.edf,ratD.exp";
        const auto en = [&](const QString& counted, const QString& first, const QString& pageDetail) {
            return "1 record was imported\n" + counted + "\n1 record was imported under a new name|" + first + "|"
                   + pageDetail + "|fits|" + records;
        };
        const QString pageEn = "File \"page.edf\"\nwas not imported: its properties file \"page.exp\" holds no "
                               "measurement.";
        const QString brokenEn = "File \"broken01.edf\"\nwas not imported: its properties file \"broken01.exp\" "
                                 "cannot be read.";
        const auto ru = [&](const QString& counted, const QString& first, const QString& pageDetail) {
            return "Импортирована 1 запись\n" + counted + "\n1 запись импортирована под новым именем|" + first + "|"
                   + pageDetail + "|fits|" + records;
        };
        const QString pageRu = "Файл \"page.edf\"\nне импортирован: его файл свойств \"page.exp\" не содержит "
                               "измерения.";
        const QString brokenRu = "Файл \"broken01.edf\"\nне импортирован: его файл свойств \"broken01.exp\" не "
                                 "читается.";
        QTest::newRow("en light, 1") << "en_US" << "light" << 0
                                     << en("1 record was not imported: its properties file cannot be read", pageEn, pageEn);
        QTest::newRow("en dark, 2") << "en_US" << "dark" << 1
                                    << en("2 records were not imported: their properties files cannot be read", brokenEn,
                                          pageEn);
        QTest::newRow("ru light, 1") << "ru_RU" << "light" << 0
                                     << ru("Не импортирована 1 запись с нечитаемым файлом свойств", pageRu, pageRu);
        QTest::newRow("ru dark, 2") << "ru_RU" << "dark" << 1
                                    << ru("Не импортированы 2 записи с нечитаемыми файлами свойств", brokenRu, pageRu);
        QTest::newRow("ru light, 5") << "ru_RU" << "light" << 4
                                     << ru("Не импортировано 5 записей с нечитаемыми файлами свойств", brokenRu, pageRu);
        QTest::newRow("ru dark, 21") << "ru_RU" << "dark" << 20
                                     << ru("Не импортирована 21 запись с нечитаемым файлом свойств", brokenRu, pageRu);
    }
    void unreadablePropertiesReportLooks()
    {
        QFETCH(QString, language);
        QFETCH(QString, theme);
        QFETCH(int, count);
        QFETCH(QString, expected);
        const auto result = TestSupport::runScenario(
            QStringLiteral("unreadablePropertiesLook"),
            {{"VASOMER_LANGUAGE", language}, {"VASOMER_THEME", theme}, {"VASOMER_COUNT", QString::number(count)}}, 120000);
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, expected);
    }

    // A record whose signal file cannot be read, in both languages and
    // themes: the viewer says so in place of its plots, Recalculate says why
    // it changed nothing, and an import leaves such pairs out, counted in
    // one text that follows the number, each named behind the details
    // (grabbed for a person to look at).
    void unreadableSignalsLook_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("counted");
        const QString viewerEn = "The signal file \"ratA.edf\" of this record cannot be read: the file is damaged or cut "
                                 "short, or it is no EDF file. The record keeps its results: SBP 115 mmHg, DBP 70 mmHg, "
                                 "400 bpm.|Record \"ratA\" was not recalculated: its signal file \"DIR/ratA.edf\" cannot "
                                 "be read (the file is damaged or cut short, or it is no EDF file). The record keeps its "
                                 "results.|fits|1 record was imported\n";
        const QString detailEn = "|File \"cut01.edf\"\nwas not imported: it cannot be read as a record's signal file (the "
                                 "file is damaged or cut short, or it is no EDF file).|fits|ratA.edf,ratA.exp,ratB.edf,"
                                 "ratB.exp";
        const QString viewerRu = "Файл сигналов \"ratA.edf\" этой записи не читается: файл повреждён или обрезан либо это "
                                 "не файл EDF. Результаты записи остались прежними: САД 115 мм.рт.ст., ДАД 70 мм.рт.ст., "
                                 "400 уд/мин.|Запись \"ratA\" не пересчитана: её файл сигналов \"DIR/ratA.edf\" не "
                                 "читается (файл повреждён или обрезан либо это не файл EDF). Результаты записи остались "
                                 "прежними.|fits|Импортирована 1 запись\n";
        const QString detailRu = "|Файл \"cut01.edf\"\nне импортирован: он не читается как файл сигналов записи (файл "
                                 "повреждён или обрезан либо это не файл EDF).|fits|ratA.edf,ratA.exp,ratB.edf,ratB.exp";
        QTest::newRow("en light, 1") << "en_US" << "light" << 1
                                     << viewerEn + "1 record was not imported: its signal file cannot be read" + detailEn;
        QTest::newRow("en dark, 2") << "en_US" << "dark" << 2
                                    << viewerEn + "2 records were not imported: their signal files cannot be read" + detailEn;
        QTest::newRow("ru light, 1") << "ru_RU" << "light" << 1
                                     << viewerRu + "Не импортирована 1 запись с нечитаемым файлом сигналов" + detailRu;
        QTest::newRow("ru dark, 2") << "ru_RU" << "dark" << 2
                                    << viewerRu + "Не импортированы 2 записи с нечитаемыми файлами сигналов" + detailRu;
        QTest::newRow("ru light, 5") << "ru_RU" << "light" << 5
                                     << viewerRu + "Не импортировано 5 записей с нечитаемыми файлами сигналов" + detailRu;
    }
    void unreadableSignalsLook()
    {
        QFETCH(QString, language);
        QFETCH(QString, theme);
        QFETCH(int, count);
        QFETCH(QString, counted);
        const auto result = TestSupport::runScenario(
            QStringLiteral("unreadableSignalsLook"),
            {{"VASOMER_LANGUAGE", language}, {"VASOMER_THEME", theme}, {"VASOMER_COUNT", QString::number(count)}}, 120000);
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, counted);
    }

    // The export's files in each language: the format the name typed ends
    // in, the filter's content; the summary's statistics as the floats they
    // are, numbers in the workbook.
    void exportFilesInEachLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en") << "en_US"
                            << "Summary\r\nTitle;Rodent;Comment;SBP, mmHg;DBP, mmHg;Pulse, bpm;\r\n"
                               "2024.01.02-10.20.00;R2;;131;85;400;\r\n2024.01.02-10.11.12;R1;;123;80;412;\r\n"
                               ";;M;127;82.5;406;\r\n;;D;32;12.5;72;\r\n;;σ;5.656854;3.535534;8.485281;|workbook|"
                               "Summary,2024.01.02-10.20.00,2024.01.02-10.11.12|"
                               "QString M;double 127;double 82.5;double 406|QString D;double 32;double 12.5;double 72|"
                               "QString σ;double 5.656854;double 3.535534;double 8.485281";
        QTest::newRow("ru") << "ru_RU"
                            << "Сводка\r\nНазвание;Грызун;Комментарий;САД, мм.рт.ст.;ДАД, мм.рт.ст.;Пульс, уд/мин;\r\n"
                               "2024.01.02-10.20.00;R2;;131;85;400;\r\n2024.01.02-10.11.12;R1;;123;80;412;\r\n"
                               ";;М;127;82.5;406;\r\n;;Д;32;12.5;72;\r\n;;СКО;5.656854;3.535534;8.485281;|workbook|"
                               "Сводка,2024.01.02-10.20.00,2024.01.02-10.11.12|"
                               "QString М;double 127;double 82.5;double 406|QString Д;double 32;double 12.5;double 72|"
                               "QString СКО;double 5.656854;double 3.535534;double 8.485281";
    }
    void exportFilesInEachLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        const auto result = TestSupport::runScenario(QStringLiteral("exportFilesInLanguage"),
                                                     {{"VASOMER_LANGUAGE", language}, {"VASOMER_THEME", "light"}}, 120000);
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, expected);
    }

    // What the records page says where the desktop opens nothing, where a
    // removal's journal cannot be written, and what a start says about a
    // removal the program's end cut short: where the file or the records
    // are, why, and what was done; each box within 800 x 600, in both
    // languages and themes (grabbed for a person to look at).
    void desktopAndRemovalMessagesLook_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("expected");
        const QString en =
            "Open in explorer: The records folder could not be opened: no file manager could be started.\nThe records "
            "are in the folder:\nDIR/data/Records|fits|"
            "Show in folder: The folder could not be shown: no file manager could be started.\nThe record's files are "
            "in the folder:\nDIR/data/Records|fits|"
            "Export: The export has been written to the file:\nDIR/out/study.csv\nbut it could not be opened: no "
            "application for it could be started.|fits|"
            "Export: The export has been written to the file:\nDIR/out/study.csv\nbut its folder could not be shown: "
            "no file manager could be started.|fits|"
            "Remove: 1 record could not be moved to the recycle bin|fits|"
            "Record \"2024.01.03-09.00.00\" stays in the records folder: the note that lets its removal be finished "
            "after a crash could not be written (Filename refers to a directory).|"
            "Remove: The last session ended while 200 records were being moved to the recycle bin. 100 of them are in "
            "the recycle bin. 100 of them were not reached and are still in the records folder.\n\nRecord "
            "\"2024.01.01-00.00.099\" had been split when the program ended: its properties file was in the recycle bin, "
            "its data file in the records folder. Both files are in the recycle bin now.|fits|"
            "Remove: The last session ended while 3 records were being moved to the recycle bin. 1 of them is in the "
            "recycle bin.\n\nRecord \"2024.01.01-00.00.001\" is not whole: its data file is in the recycle bin, and "
            "\"2024.01.01-00.00.001.exp\" could not follow it there (the recycle bin takes no new files: "
            "/home/lab/.local/share/Trash/info: Permission denied). Restore "
            "\"2024.01.01-00.00.001.edf\" from the recycle bin into the records folder to bring the record back; the "
            "next start tries again.\n\nRecord \"2024.01.01-00.00.002\" is not whole: its properties file is gone, "
            "and \"2024.01.01-00.00.002.edf\" could not be moved to the recycle bin (Device or resource busy); the "
            "next start tries again.|fits";
        const QString ru =
            "Открыть в проводнике: Не удалось открыть папку записей: не запустился ни один файловый менеджер.\nЗаписи "
            "находятся в папке:\nDIR/data/Records|fits|"
            "Показать в папке: Не удалось показать папку: не запустился ни один файловый менеджер.\nФайлы записи "
            "находятся в папке:\nDIR/data/Records|fits|"
            "Экспорт: Экспорт записан в файл:\nDIR/out/study.csv\nно открыть его не удалось: не запустилось ни одно "
            "приложение для таких файлов.|fits|"
            "Экспорт: Экспорт записан в файл:\nDIR/out/study.csv\nно показать его папку не удалось: не запустился ни "
            "один файловый менеджер.|fits|"
            "Удалить: Не удалось переместить в корзину 1 запись|fits|"
            "Запись \"2024.01.03-09.00.00\" осталась в папке записей: не удалось записать заметку, по которой её "
            "удаление можно завершить после сбоя (Имя файла ссылается на каталог).|"
            "Удалить: Прошлый сеанс завершился во время перемещения в корзину 200 записей. Из них 100 уже в корзине. "
            "Ещё 100 записей не перемещены и остались в папке записей.\n\nЗапись \"2024.01.01-00.00.099\" оказалась "
            "разделена при завершении программы: её файл свойств был уже в корзине, а файл данных — в папке записей. "
            "Теперь оба файла в корзине.|fits|"
            "Удалить: Прошлый сеанс завершился во время перемещения в корзину 3 записей. Из них 1 уже в корзине.\n\n"
            "Запись \"2024.01.01-00.00.001\" неполна: её файл данных в корзине, а файл \"2024.01.01-00.00.001.exp\" не "
            "удалось переместить туда же (корзина не принимает новые файлы: /home/lab/.local/share/Trash/info: "
            "Permission denied). Чтобы вернуть запись, восстановите "
            "\"2024.01.01-00.00.001.edf\" из корзины в папку записей; при следующем запуске программа попробует "
            "снова.\n\nЗапись \"2024.01.01-00.00.002\" неполна: её файла свойств больше нет, а файл "
            "\"2024.01.01-00.00.002.edf\" не удалось переместить в корзину (Device or resource busy); при следующем "
            "запуске программа попробует снова.|fits";
        QTest::newRow("en light") << "en_US" << "light" << en;
        QTest::newRow("en dark") << "en_US" << "dark" << en;
        QTest::newRow("ru light") << "ru_RU" << "light" << ru;
        QTest::newRow("ru dark") << "ru_RU" << "dark" << ru;
    }
    void desktopAndRemovalMessagesLook()
    {
        QFETCH(QString, language);
        QFETCH(QString, theme);
        QFETCH(QString, expected);
        const auto result = TestSupport::runScenario(QStringLiteral("desktopAndRemovalLook"),
                                                     {{"VASOMER_LANGUAGE", language}, {"VASOMER_THEME", theme}}, 120000);
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QCOMPARE(result.output, expected);
    }

    // The removal question is one text with the number in it, whose words
    // follow the number as the language wants them (Russian: one for 1, 21,
    // 101; few for 2-4, 22; many for 5-20, 25); one record is named without
    // a number.
    void removalQuestionCounts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("question");
        m_removalCounts.clear();
        m_removalChildren.clear();
        // A row named "en 21" for English and 21 records.
        const auto add = [this](const char* language, int n, const QString& question) {
            QTest::addRow("%.2s %d", language, n) << QString::fromLatin1(language) << n << question;
            m_removalCounts[QString::fromLatin1(language)] << n;
        };
        add("en_US", 1, "Remove selected experiment?");
        add("en_US", 2, "Remove 2 selected experiments?");
        add("en_US", 21, "Remove 21 selected experiments?");
        const QString one = QStringLiteral("Удалить %1 выбранный эксперимент?");
        const QString few = QStringLiteral("Удалить %1 выбранных эксперимента?");
        const QString many = QStringLiteral("Удалить %1 выбранных экспериментов?");
        add("ru_RU", 1, QStringLiteral("Удалить выбранный эксперимент?"));
        const QList<std::pair<int, QString>> counts{{2, few},   {3, few},   {4, few},  {5, many},  {11, many},
                                                    {21, one},  {22, few},  {25, many}, {101, one}};
        for (const auto& [n, form] : counts)
            add("ru_RU", n, form.arg(n));
    }
    void removalQuestionCounts()
    {
        QFETCH(QString, language);
        QFETCH(int, n);
        QFETCH(QString, question);
        // One child a language asks for every number of the table.
        if (!m_removalChildren.contains(language)) {
            QStringList counts;
            for (const int each : m_removalCounts.value(language))
                counts << QString::number(each);
            m_removalChildren.insert(language, TestSupport::runScenario(QStringLiteral("removalQuestions"),
                                                                        {{"VASOMER_LANGUAGE", language},
                                                                         {"VASOMER_THEME", "light"},
                                                                         {"VASOMER_COUNTS", counts.join(QLatin1Char(','))}}));
        }
        const TestSupport::ChildResult& result = m_removalChildren[language];
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        QMap<int, QString> asked;
        for (const QString& line : result.output.split(QLatin1Char('\n')))
            asked.insert(line.section(QLatin1Char('\t'), 0, 0).toInt(), line.section(QLatin1Char('\t'), 1));
        QCOMPARE(asked.value(n, QStringLiteral("(not asked)")), question);
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestPageDatabaseMessages)
#include "tst_pagedatabasemessages.moc"
