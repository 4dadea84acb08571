// The console views: entries newest first from any thread, the context menu
// (copy, select, clear, save), saving to files, and the status and average
// grids. Set VASOMER_SNAPSHOT_DIR to keep the rendered PNG files.

#include "testfiles.h"
#include "testsupport.h"
#include "themetesting.h"

#include "core/files/filedialogs.h"
#include "core/logging/globalconsole.h"
#include "widgets/console/globalconsolestatuswidget.h"
#include "widgets/console/globalconsoletotalwidget.h"
#include "widgets/console/globalconsolewidget.h"
#include "widgets/theme/stylehelper.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QThread>
#include <QTimer>

#include <memory>
#include <vector>

using TestFiles::readText;

namespace {

// Fixed time with 5 ms set, so every entry written with it renders as 12:00:00.005 whatever the
// clock says; the date never shows in the expected text.
const QDateTime noon(QDate(2026, 12, 14), QTime(12, 0, 0, 5));

// Drops every Qt message; cleanupTestCase puts the earlier handler back.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// Answers the next context menu with the action of that text.
void chooseFromMenu(GlobalConsoleWidget& view, const QString& text)
{
    // The timer fires only once an event loop runs, and here that is the menu's own loop, entered
    // by the emit below; chosen is checked right after the emit, so the menu must be shown and
    // answered before the emit returns.
    bool chosen = false;
    QTimer::singleShot(0, qApp, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // A failing QVERIFY here returns only from the lambda, so chosen stays false and the check
        // after the emit fails as well.
        QVERIFY(menu);
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << action->text();
        // The whole menu is checked on every call; separators show up as empty texts, so the menu
        // holds three of them between the six actions.
        QCOMPARE(texts, QStringList({QStringLiteral("Copy all to clipboard"), QString(), QStringLiteral("Select all"),
                                     QStringLiteral("Copy selected"), QString(), QStringLiteral("Clear"), QString(),
                                     QStringLiteral("Save to file"),
                                     QStringLiteral("Quick save to file (Documents)")}));
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                menu->close();
                action->trigger();
                chosen = true;
            }
        }
    });
    // The point lies inside the view; the emit calls the view's connected handler directly.
    emit view.customContextMenuRequested(QPoint(5, 5));
    // Fails when no popup appeared or when no action had the given text.
    QVERIFY(chosen);
}

} // namespace

// Each test builds its own widgets, but all of them read the one shared GlobalConsole, which init
// empties before every test.
class TestConsoleViews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The look test needs the light and dark themes registered.
        ThemeTesting::registerThemes();
        // The handler it replaces is kept so that cleanupTestCase can restore it.
        m_previousHandler = qInstallMessageHandler(quiet); // the console mirrors every entry
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(m_previousHandler);
        // An empty hook removes the dialog answerer installed by saveAppends.
        FileDialogs::setHook({});
    }

    void init()
    {
        // A view takes the console's current content when it is built, as newestFirst shows, so
        // entries left by an earlier test would change every expected text.
        GlobalConsole::freeData();
    }

    void newestFirst()
    {
        // Both entries are written before the view exists, so the view has to pick up what the
        // console already holds.
        GlobalConsole::writeItem(QStringLiteral("first"), QString(), noon);
        GlobalConsole::writeItem(QStringLiteral("second"), QStringLiteral("INFO"), noon);
        GlobalConsoleWidget view;
        // Each line is time, level when it is not empty, then text; toPlainText ends with a line
        // break because the document keeps an empty last block.
        QCOMPARE(view.toPlainText(),
                 QStringLiteral("12:00:00.005 INFO second\n12:00:00.005 first\n"));
        QVERIFY(view.isReadOnly());
        QCOMPARE(view.lineWrapMode(), QPlainTextEdit::NoWrap);

        // After construction, entries reach the view through the event loop, hence the retrying
        // compare.
        GlobalConsole::writeItem(QStringLiteral("third"), QString(), noon);
        QTRY_COMPARE(view.document()->firstBlock().text(), QStringLiteral("12:00:00.005 third"));
        // plainText, the widget's own text, ends every entry with CR LF, the trailing one
        // included.
        QCOMPARE(view.plainText(), QStringLiteral("12:00:00.005 third\r\n12:00:00.005 INFO second\r\n"
                                                  "12:00:00.005 first\r\n"));

        // An empty entry adds nothing, not even a line break.
        const QString before = view.plainText();
        view.newEntry(QString());
        QCOMPARE(view.plainText(), before);
        // Three entries plus the empty block at the end give four blocks.
        QCOMPARE(view.document()->blockCount(), 4);
    }

    void markupRenderedAndStrippedFromCopies()
    {
        GlobalConsoleWidget view;
        // Entries are rich text: tags become formatting and are left out of plainText.
        view.newEntry(QStringLiteral("plain <b>bold</b> and <span style=\"color:#c00\">red</span>"));
        // The line break splits the entry in plainText, but the entry stays in one block, as the
        // next line shows.
        view.newEntry(QStringLiteral("two<br/>lines"));
        QCOMPARE(view.plainText(), QStringLiteral("two\r\nlines\r\nplain bold and red\r\n"));
        // The first block is the two-line entry, so its next block is the older entry.
        const QTextBlock entry = view.document()->firstBlock().next();
        QCOMPARE(entry.text(), QStringLiteral("plain bold and red"));
        bool sawBold = false;
        // Looks for a fragment whose text is exactly the word inside the bold tags and that
        // carries bold weight.
        for (auto it = entry.begin(); !it.atEnd(); ++it)
            sawBold |= it.fragment().text() == QStringLiteral("bold") && it.fragment().charFormat().fontWeight() == QFont::Bold;
        QVERIFY(sawBold);
        // Unclosed markup stays inside its entry.
        view.newEntry(QStringLiteral("<b>never closed"));
        view.newEntry(QStringLiteral("after"));
        // The newer entry sits in the first block, and neither its block format nor its first
        // fragment inherits the older entry's open bold tag.
        QCOMPARE(view.document()->firstBlock().charFormat().fontWeight(), QFont::Normal);
        QCOMPARE(view.document()->firstBlock().begin().fragment().charFormat().fontWeight(), QFont::Normal);
    }

    void entriesFromSeveralThreads()
    {
        GlobalConsoleWidget view;
        view.resize(400, 300);
        view.show();
        // Four threads of 2500 entries each give 10000 entries.
        constexpr int threads = 4;
        constexpr int perThread = 2500;
        std::vector<std::unique_ptr<QThread>> workers;
        for (int t = 0; t < threads; ++t) {
            // Every writeItem call in this lambda runs off the GUI thread.
            workers.emplace_back(QThread::create([t] {
                for (int i = 0; i < perThread; ++i)
                    GlobalConsole::writeItem(QStringLiteral("t%1 #%2").arg(t).arg(i), QString(), noon);
            }));
        }
        for (auto& worker : workers)
            worker->start();
        for (auto& worker : workers)
            QVERIFY(worker->wait(60000));
        // Entries arrive through the event loop; none is lost.
        QTRY_COMPARE_WITH_TIMEOUT(view.document()->blockCount(), threads * perThread + 1, 30000);

        // Holds the index expected next from each thread; it starts at 2499 because the newest
        // entries are on top.
        QList<int> expected(threads, perThread - 1); // newest on top
        // The loop stops at the empty last block.
        for (QTextBlock block = view.document()->firstBlock(); block.isValid() && !block.text().isEmpty();
             block = block.next()) {
            // For example, a block reading "12:00:00.005 t2 #17" yields "t2" and "#17"; mid(1)
            // strips the letter and the hash, leaving thread 2 and index 17.
            const QStringList parts = block.text().section(QLatin1Char(' '), 1).split(QLatin1Char(' '));
            const int t = parts.at(0).mid(1).toInt();
            // Entries from one thread must appear in strictly falling order, one step at a time,
            // while entries from different threads may interleave freely.
            QCOMPARE(parts.at(1).mid(1).toInt(), expected[t]);
            --expected[t];
        }
        // Every counter reaching -1 shows that all 2500 entries of each thread were seen exactly
        // once.
        QCOMPARE(expected, QList<int>(threads, -1));
        // The view agrees with the console it shows.
        QCOMPARE(view.toPlainText(), GlobalConsole::currentText());
    }

    void readingPositionKept()
    {
        GlobalConsoleWidget view;
        for (int i = 0; i < 200; ++i)
            view.newEntry(QStringLiteral("entry %1").arg(i));
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QScrollBar* bar = view.verticalScrollBar();
        // The bar must reach well past 50, or the value set below would be clamped.
        QVERIFY(bar->maximum() > 50);
        bar->setValue(50);
        // The block at the top left of the viewport is the one the reader is looking at.
        const QString reading = view.cursorForPosition(QPoint(5, 5)).block().text();
        view.newEntry(QStringLiteral("newer"));
        view.newEntry(QStringLiteral("newest"));
        // Two entries added above push the content down, so the view has to scroll by them to keep
        // the same block at the top.
        QCOMPARE(view.cursorForPosition(QPoint(5, 5)).block().text(), reading);
        // At the top the newest entry comes into view.
        bar->setValue(0);
        view.newEntry(QStringLiteral("latest"));
        QCOMPARE(bar->value(), 0);
        QCOMPARE(view.cursorForPosition(QPoint(5, 5)).block().text(), QStringLiteral("latest"));
    }

    void menuCopiesSelectsAndClears()
    {
        // This entry is written before the view exists and comes with its timestamp, while
        // newEntry below shows its text as given, without one.
        GlobalConsole::writeItem(QStringLiteral("<i>a</i>"), QString(), noon);
        GlobalConsoleWidget view;
        view.newEntry(QStringLiteral("b"));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        chooseFromMenu(view, QStringLiteral("Copy all to clipboard"));
        // Copy all gives the plainText form: newest first, markup stripped, CR LF after each
        // entry.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("b\r\n12:00:00.005 a\r\n"));

        // Cleared, so the next text can only have come from Copy selected.
        QApplication::clipboard()->clear();
        chooseFromMenu(view, QStringLiteral("Select all"));
        QVERIFY(view.textCursor().hasSelection());
        chooseFromMenu(view, QStringLiteral("Copy selected"));
        // Only part of the text is checked, so the exact form of the copied selection is left
        // open.
        QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("12:00:00.005 a")));

        chooseFromMenu(view, QStringLiteral("Clear"));
        // Clear empties the view and the shared console alike.
        QCOMPARE(view.toPlainText(), QString());
        QCOMPARE(view.plainText(), QString());
        QCOMPARE(GlobalConsole::currentText(), QString());
    }

    void saveAppends()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("console.txt"));
        GlobalConsoleWidget view;
        // The saved file must hold the accented text without its tags.
        view.newEntry(QStringLiteral("één <b>twee</b>"));
        QString asked;
        // Stands in for the dialog: it records caption, filter and the suffix of the start path,
        // and answers with the path only when asked for a file to save.
        FileDialogs::setHook([&](const FileDialogs::Request& request) {
            asked = request.caption + QLatin1Char('|') + request.filter + QLatin1Char('|') + QFileInfo(request.start).suffix();
            return request.kind == FileDialogs::Kind::SaveFile ? QStringList{path} : QStringList();
        });
        chooseFromMenu(view, QStringLiteral("Save to file"));
        // The start path offered to the dialog ends in .txt.
        QCOMPARE(asked, QStringLiteral("Save to file|*.txt|txt"));
        QCOMPARE(readText(path), QStringLiteral("één twee\r\n"));
        // The second save extends the file.
        QVERIFY(view.saveToFile(path));
        QCOMPARE(readText(path), QStringLiteral("één twee\r\néén twee\r\n"));

        // A cancelled dialog saves nothing.
        FileDialogs::setHook([](const FileDialogs::Request&) { return QStringList(); });
        chooseFromMenu(view, QStringLiteral("Save to file"));
        QCOMPARE(readText(path), QStringLiteral("één twee\r\néén twee\r\n"));
    }

    void failedSaveIsReported()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The parent folders do not exist, and the save does not create them.
        const QString path = dir.filePath(QStringLiteral("missing/folder/console.txt"));
        GlobalConsoleWidget view;
        view.newEntry(QStringLiteral("kept"));
        // Counts the console entries emitted during the save.
        QSignalSpy entries(GlobalConsole::Instance(), &GlobalConsole::newEntry);
        QVERIFY(!view.saveToFile(path));
        QCOMPARE(entries.count(), 1);
        // The failure is reported as exactly one console entry that ends with the path.
        QVERIFY(entries.at(0).at(0).toString().endsWith(QStringLiteral(" Cannot save to: ") + path));
        // Neither the file nor its folders are left behind.
        QVERIFY(!QFile::exists(path));

        // An existing file that cannot be read is left as it was.
        const QString locked = dir.filePath(QStringLiteral("locked.txt"));
        QFile file(locked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old\r\n");
        file.close();
        // The owner may write the file but no longer read it.
        QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner));
        {
            // As root too: the rights that ignore file permissions are held back.
            const TestSupport::FileRightsLowered lowered;
            // Without lowered rights, or if the file still opens for reading, the check below
            // would prove nothing, so the test is skipped.
            if (!lowered.active() || QFile(locked).open(QIODevice::ReadOnly))
                QSKIP("running with rights that ignore file permissions");
            QVERIFY(!view.saveToFile(locked));
        }
        // Read permission comes back so that readText can check the content.
        QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        // The refused save appended nothing.
        QCOMPARE(readText(locked), QStringLiteral("old\r\n"));
    }

    void quickSaveGoesToDocuments()
    {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Removed, so the check below shows that standardFilePath creates the folder, and so the
        // later listing can only hold the quick save.
        QDir(documents).removeRecursively();
        const QString standard = GlobalConsoleWidget::standardFilePath();
        QVERIFY(QDir(documents).exists()); // created when missing
        // The name is the application name, then _Console_, a four-digit year, two-digit fields
        // and three-digit milliseconds, then .txt; the application name is escaped in case it
        // holds pattern characters.
        QVERIFY2(QRegularExpression(QStringLiteral("/%1_Console_\\d{4}\\.\\d\\d\\.\\d\\d-\\d\\d\\.\\d\\d\\.\\d\\d\\.\\d{3}\\.txt$")
                                        .arg(QRegularExpression::escape(QCoreApplication::applicationName())))
                     .match(standard)
                     .hasMatch(),
                 qPrintable(standard));

        GlobalConsoleWidget view;
        view.newEntry(QStringLiteral("quick"));
        chooseFromMenu(view, QStringLiteral("Quick save to file (Documents)"));
        const QStringList saved = QDir(documents).entryList({QStringLiteral("*.txt")}, QDir::Files);
        // Exactly one file is written, and it holds the entry followed by CR LF.
        QCOMPARE(saved.size(), 1);
        QCOMPARE(readText(QDir(documents).filePath(saved.first())), QStringLiteral("quick\r\n"));
    }

    void closingSignals()
    {
        GlobalConsoleWidget view;
        QSignalSpy closing(&view, &GlobalConsoleWidget::closing);
        view.show();
        view.close();
        // One close emits closing once; the total view below must do the same.
        QCOMPARE(closing.count(), 1);

        GlobalConsoleTotalWidget total;
        QSignalSpy totalClosing(&total, &GlobalConsoleTotalWidget::closing);
        total.show();
        total.close();
        QCOMPARE(totalClosing.count(), 1);
    }

    void statusGridFillsItself()
    {
        GlobalConsoleStatusWidget grid;
        QCOMPARE(grid.viewType(), GlobalConsoleStatusWidget::Status);
        // Empty at start, because init emptied the console.
        QVERIFY(grid.names().isEmpty());
        GlobalConsole::setStatus(QStringLiteral("port"), QStringLiteral("open"));
        // Status changes reach the grid through queued connections, hence the retrying compares.
        QTRY_COMPARE(grid.names(), QStringList{QStringLiteral("port")});
        QTRY_COMPARE(grid.valueText(QStringLiteral("port")), QStringLiteral("open"));
        GlobalConsole::setStatus(QStringLiteral("device"), QStringLiteral("on"));
        GlobalConsole::setStatus(QStringLiteral("port"), QStringLiteral("closed"));
        // Names are sorted: "device" comes before "port" although it was set later, and setting
        // "port" again changes its value without adding a row.
        QTRY_COMPARE(grid.names(), QStringList({QStringLiteral("device"), QStringLiteral("port")}));
        QTRY_COMPARE(grid.valueText(QStringLiteral("port")), QStringLiteral("closed"));
        // Names come in name order, each with its value beside it.
        const auto labels = grid.findChildren<QLabel*>();
        // Two rows of a name label and a value label each give four labels.
        QCOMPARE(labels.size(), 4);

        // An update for a name without a row is ignored and adds none.
        grid.update(QStringLiteral("unknown"), QStringLiteral("x")); // no row: nothing
        QCOMPARE(grid.names().size(), 2);
    }

    void averageGridPrecision()
    {
        GlobalConsole::countAverage(QStringLiteral("rate"), 1.5, 10);
        GlobalConsoleStatusWidget grid(GlobalConsoleStatusWidget::Averages);
        // The grid is built after the average exists and starts at two decimals, so 1.5 shows as
        // "1.50".
        QCOMPARE(grid.valueText(QStringLiteral("rate")), QStringLiteral("1.50"));
        grid.setPrecision(3);
        // setPrecision does not redraw values by itself.
        QCOMPARE(grid.valueText(QStringLiteral("rate")), QStringLiteral("1.50")); // until the next update
        grid.updateAll();
        QCOMPARE(grid.valueText(QStringLiteral("rate")), QStringLiteral("1.500"));
        GlobalConsole::countAverage(QStringLiteral("rate"), 2.5, 10);
        // The mean of the samples 1.5 and 2.5 is 2.0, shown at the new three decimals.
        QTRY_COMPARE(grid.valueText(QStringLiteral("rate")), QStringLiteral("2.000"));
        // Statuses do not reach an averages grid.
        GlobalConsole::setStatus(QStringLiteral("port"), QStringLiteral("open"));
        TestSupport::drainPostedEvents(); // the views hear of it through queued connections
        // The averages grid lists only averages, so the status set above adds no row to it.
        QCOMPARE(grid.names(), QStringList{QStringLiteral("rate")});
    }

    void look()
    {
        GlobalConsole::writeItem(QStringLiteral("Port <b>ttyACM0</b> opened"), QStringLiteral("INFO"), noon);
        GlobalConsole::writeItem(QStringLiteral("Calibration data: 0.12 1.03"), QString(), noon);
        GlobalConsole::setStatus(QStringLiteral("Device"), QStringLiteral("measuring"));
        GlobalConsole::setStatus(QStringLiteral("Port"), QStringLiteral("/dev/ttyACM0"));
        GlobalConsole::countAverage(QStringLiteral("Frame time"), 0.8123, 10);
        QTemporaryDir dir;
        for (const QString& theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
            StyleHelper::Instance()->selectTheme(theme);
            GlobalConsoleTotalWidget total;
            total.resize(640, 240);
            total.show();
            QVERIFY(QTest::qWaitForWindowExposed(&total));
            // The total view holds both grids, filled from the console when it is built, so no
            // retry is needed.
            QCOMPARE(total.averages()->names(), QStringList{QStringLiteral("Frame time")});
            QCOMPARE(total.statuses()->names(), QStringList({QStringLiteral("Device"), QStringLiteral("Port")}));
            const QLabel* name = total.statuses()->findChildren<QLabel*>().first();
            // The first status label's style sheet carries the selected theme's link colour, so it
            // follows a change of theme.
            QVERIFY(name->styleSheet().contains(StyleHelper::ThemeValue(QStringLiteral("--z-link-text"))));
            const QImage image = total.grab().toImage();
            // Each theme's picture is saved under its own name in the snapshot folder.
            QVERIFY(image.save(QDir(ThemeTesting::snapshotFolder(dir.path())).filePath(QStringLiteral("console-%1.png").arg(theme))));
        }
        // The selected theme is held by the shared StyleHelper, so it is set back to light.
        StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
    }

private:
    // Holds the handler that was active before initTestCase.
    QtMessageHandler m_previousHandler = nullptr;
};

VASOMER_TEST_WIDGETS_MAIN(TestConsoleViews)
#include "tst_consoleviews.moc"
