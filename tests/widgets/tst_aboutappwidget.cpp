// The about widget's rows and buttons, and the manual search, as a user sees
// them. Links go to a recording URL handler: nothing is launched.

#include "accessibletesting.h"
#include "openedlinks.h"
#include "tabwalk.h"
#include "testsupport.h"
#include "themetesting.h"

#include "core/text/languagecontext.h"
#include "widgets/about/aboutappwidget.h"
#include "widgets/about/newversionnotice.h"
#include "widgets/controls/menubutton.h"
#include "widgets/theme/stylehelper.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>

namespace {

// Creates any missing parent folders, then writes one PDF header line, so the file exists and is
// not empty; returns false if opening or writing fails, which findManual turns into a failed row
// instead of a misleading search result.
bool touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("%PDF-1.4\n") > 0;
}

// The captions of the rows, in order, as the user reads them.
QStringList captions(AboutAppWidget& widget)
{
    // Kept as an ordered list because rows() compares it element by element, so the caption labels
    // must turn up in the order findChildren yields them.
    QStringList result;
    for (QLabel* label : widget.findChildren<QLabel*>()) {
        // Only labels named "graytext" count as captions, so value labels with other names stay
        // out; trimming lets a caption with surrounding blanks still match a plain word such as
        // "Version".
        if (label->objectName() == QLatin1String("graytext"))
            result << label->text().trimmed();
    }
    return result;
}

// Returns nullptr when no button has that name, so tests use it both to require a button and to
// require its absence.
QPushButton* buttonNamed(AboutAppWidget& widget, const QString& name)
{
    return widget.findChild<QPushButton*>(name);
}

} // namespace

// Renders the widget in one theme and language for a developer's look; run
// by the test only when VASOMER_SNAPSHOT_DIR names a folder.
VASOMER_SCENARIO_KIND(snapshot, TestSupport::AppKind::Widgets)
{
    // Both values come from the environment that snapshots() gives each child; an unset variable
    // reads as an empty string.
    const QString theme = qEnvironmentVariable("SNAPSHOT_THEME");
    const QString language = qEnvironmentVariable("SNAPSHOT_LANGUAGE");
    // The language is set before any widget is built, so texts created during construction already
    // follow it.
    LanguageContext::setLanguage(language);
    StyleHelper* service = StyleHelper::Instance();
    ThemeTesting::registerThemes();
    // The style file is added before the theme is selected, so the selection applies to the loaded
    // rules.
    service->addStyleFile(QStringLiteral(":/resources/css/style.css"));
    service->selectTheme(theme);

    QWidget window;
    // The object name and WA_StyledBackground let the stylesheet paint the window's background; a
    // plain QWidget does not paint a stylesheet background without that attribute.
    window.setObjectName(QStringLiteral("winbg"));
    window.setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(&window);
    auto* row = new QHBoxLayout;
    auto* combo = new ComboMenu;
    combo->addItem(QStringLiteral("Light"));
    combo->addItem(QStringLiteral("Dark"));
    row->addWidget(combo);
    row->addWidget(new MenuButton(QIcon(), QStringLiteral("Menu")));
    // The translated caption ends in a blank, and the next line appends the version text after it.
    auto* notice = new NewVersionButton(QCoreApplication::translate("Generic", "New version") + QLatin1Char(' '));
    notice->button()->setText(notice->button()->text() + QStringLiteral("New version 9.9.9"));
    // Shown explicitly so that the notice appears in the picture.
    notice->button()->show();
    row->addWidget(notice);
    row->addStretch();
    layout->addLayout(row);
    // The first developer is dated today, so the picture includes the birthday mark that
    // birthdayBalloon checks; addresses are shown with port 8080.
    auto* about = new AboutAppWidget(
        QStringLiteral("Vasomer Laboratory Instruments"),
        {QStringLiteral("https://vasomer.example.org"), QStringLiteral("https://vasomer.example.org/products")},
        QStringLiteral("https://vasomer.example.org/manual"), QStringLiteral("https://vasomer.example.org/api"),
        {{QStringLiteral("A. Developer"), QDateTime::currentDateTime()},
         {QStringLiteral("B. Developer"), QDateTime(QDate(2000, 1, 1), QTime())}},
        true, 8080);
    layout->addWidget(about);
    window.resize(760, 560);
    window.show();
    // Processing pending events lets layout and painting finish before the first grab.
    QCoreApplication::processEvents();
    // For example, theme "dark" and language "ru_RU" give "about-dark-ru_RU", with ".png" and
    // "-changelog.png" appended for the two pictures.
    const QString base = QStringLiteral("about-%1-%2").arg(theme, language);
    ThemeTesting::keepSnapshot(&window, base + QStringLiteral(".png"));
    // Opening the change log covers the page, and the second snapshot records that state.
    QTest::mouseClick(about->findChild<QPushButton*>(QStringLiteral("changeLogButton")), Qt::LeftButton);
    QCoreApplication::processEvents();
    ThemeTesting::keepSnapshot(&window, base + QStringLiteral("-changelog.png"));
    // The parent compares the output with "ok", so any other return fails that theme and language.
    return QStringLiteral("ok");
}

// Each coloured button of the page (and the new-version notice beside it)
// shows the keyboard focus around itself, at 3:1 or more against what is
// there without it, in the theme the parent names. Says which side of
// which button does not.
VASOMER_SCENARIO_KIND(styledButtonsFocus, TestSupport::AppKind::Widgets)
{
    ThemeTesting::startScenarioLook();
    QWidget window;
    window.setObjectName(QStringLiteral("winbg"));
    window.setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(&window);
    auto* notice = new NewVersionButton(QStringLiteral("New version "));
    notice->button()->setText(QStringLiteral("New version 9.9.9"));
    notice->button()->show();
    layout->addWidget(notice, 0, Qt::AlignLeft);
    // No developers and no second site: only the three styled buttons matter here.
    auto* about = new AboutAppWidget(QStringLiteral("Vasomer Laboratory Instruments"),
                                     {QStringLiteral("https://vasomer.example.org")},
                                     QStringLiteral("https://vasomer.example.org/manual"),
                                     QStringLiteral("https://vasomer.example.org/api"), {}, true, 8080);
    layout->addWidget(about);
    window.resize(760, 560);
    window.show();
    // Focus is only given to widgets of an active window, so the scenario stops with a reason, and
    // the parent then sees non-empty output.
    if (!QTest::qWaitForWindowActive(&window))
        return QStringLiteral("the window never became active");
    // The notice's button comes first, followed by the three named page buttons, so the list holds
    // four entries when every lookup succeeds.
    QList<QPushButton*> buttons{notice->button()};
    for (const char* name : {"manualButton", "apiButton", "changeLogButton"}) {
        QPushButton* button = about->findChild<QPushButton*>(QLatin1String(name));
        // A missing or hidden button ends the scenario with a message naming it, before any
        // contrast is measured.
        if (!button || !button->isVisible())
            return QStringLiteral("no %1 shown").arg(QLatin1String(name));
        buttons << button;
    }
    QStringList faults;
    for (QPushButton* button : std::as_const(buttons)) {
        // The focus on another of them, so that only this one changes.
        QPushButton* other = button == buttons.first() ? buttons.last() : buttons.first();
        other->setFocus(Qt::TabFocusReason);
        // Focus changes are waited for, because a grab taken too early could show the old state.
        if (!QTest::qWaitFor([other] { return other->hasFocus(); }))
            return QStringLiteral("no focus");
        const QImage without = window.grab().toImage();
        button->setFocus(Qt::TabFocusReason);
        if (!QTest::qWaitFor([button] { return button->hasFocus(); }))
            return QStringLiteral("no focus");
        const QImage with = window.grab().toImage();
        // The notice's button has no object name, so it is reported as "notice".
        const QString name = button->objectName().isEmpty() ? QStringLiteral("notice") : button->objectName();
        ThemeTesting::keepSnapshot(with, QStringLiteral("about-focus-%1-%2.png")
                                             .arg(name, qEnvironmentVariable("VASOMER_THEME")));
        // The button's rectangle is mapped into window coordinates, because both grabs are of the
        // whole window.
        const QRect around(button->mapTo(&window, QPoint()), button->size());
        for (int side = 0; side < 4; ++side) {
            // Each of the four sides is measured separately. A ratio of 2.5 on side 1 of the API
            // button adds the line "apiButton side 1: 2.50:1".
            const double ratio = ThemeTesting::focusContrast(with, without, around, side);
            if (ratio < 3.0)
                faults << QStringLiteral("%1 side %2: %3:1").arg(name).arg(side).arg(ratio, 0, 'f', 2);
        }
    }
    // An empty string means every side of every button reached 3:1, which is what
    // styledButtonsShowTheFocus requires.
    return faults.join(QLatin1Char('\n'));
}

class TestAboutAppWidget : public QObject
{
    Q_OBJECT

    OpenedLinks m_links{{QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("file"),
                         QStringLiteral("mailto")}};

private slots:
    // Runs before each test function, so each one sees only the links its own clicks recorded.
    void init() { m_links.urls.clear(); }

    void findManual_data()
    {
        // Files are paths relative to a temporary root; the expected value is the found path
        // relative to that root, or empty when nothing qualifies.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("language in name") << QStringList{"app/Manual_ru.pdf", "app/Manual_en.pdf"} << "en"
                                          << "app/Manual_en.pdf";
        QTest::newRow("other language") << QStringList{"app/Manual_ru.pdf", "app/Manual_en.pdf"} << "ru"
                                        << "app/Manual_ru.pdf";
        // The folder's own name holds "en": only the file's name counts.
        QTest::newRow("folder name not matched") << QStringList{"vendor/a_ru.pdf", "vendor/b_en.pdf"} << "en"
                                                 << "vendor/b_en.pdf";
        QTest::newRow("single pdf of any name") << QStringList{"app/whatever.pdf"} << "en" << "app/whatever.pdf";
        // Both PDFs lie in subfolders, and only the one in the folder named as a guide is
        // expected.
        QTest::newRow("guide in subfolder") << QStringList{"app/docs/x.pdf", "app/User Guide/y.pdf"} << "en"
                                            << "app/User Guide/y.pdf";
        QTest::newRow("russian folder") << QStringList{"app/Руководство/z.pdf"} << "en" << "app/Руководство/z.pdf";
        // A lone PDF in an unrelated subfolder is not taken as the manual, unlike one lying
        // directly in the searched folder.
        QTest::newRow("no manual") << QStringList{"app/docs/x.pdf"} << "en" << "";
        QTest::newRow("empty folder") << QStringList{} << "en" << "";
    }

    void findManual()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // Both top folders are created even when no file uses them, so the "empty folder" row
        // still searches an existing folder.
        QDir().mkpath(root.filePath(QStringLiteral("app")));
        QDir().mkpath(root.filePath(QStringLiteral("vendor")));
        for (const QString& file : files)
            QVERIFY(touch(root.filePath(file)));
        // The searched folder is the first path segment of the first file. For example,
        // "app/docs/x.pdf" gives root/app; with no files, root/app is used.
        const QString folder = root.filePath(files.isEmpty() ? QStringLiteral("app") : files.first().section('/', 0, 0));
        const QString found = AboutAppWidget::findManual(folder, language);
        // The result is made relative to the root so rows can name paths without the temporary
        // location; an empty result is kept empty rather than passed to relativeFilePath.
        QCOMPARE(found.isEmpty() ? QString() : QDir(root.path()).relativeFilePath(found), expected);
    }

    void rows_data()
    {
        QTest::addColumn<bool>("showAddresses");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("api");
        QTest::addColumn<QStringList>("expectedCaptions");
        const QString feedback = QStringLiteral("Feedback");
        // With addresses off, no "IP address" caption appears.
        QTest::newRow("page as the application uses it")
            << false << -1 << QString() << QStringList{"Version", "OS", feedback, "Developers"};
        // Port 0 still adds the address row; link buttons are only checked further down when the
        // port is above 1.
        QTest::newRow("addresses as text") << true << 0 << QString()
                                           << QStringList{"Version", "OS", "IP address", feedback, "Developers"};
        QTest::newRow("addresses as links with API")
            << true << 8080 << QStringLiteral("https://api.example.org/doc")
            << QStringList{"Version", "OS", "IP address", feedback, "Developers"};
    }

    void rows()
    {
        QFETCH(bool, showAddresses);
        QFETCH(int, port);
        QFETCH(QString, api);
        QFETCH(QStringList, expectedCaptions);
        // No manual link is given, and the API link comes from the row.
        AboutAppWidget widget(QStringLiteral("Example Lab Instruments"),
                              {QStringLiteral("https://lab.example.org"), QStringLiteral("https://lab.example.org/p")},
                              QString(), api, {{QStringLiteral("Ann"), QDateTime(QDate(2000, 1, 2), QTime())}},
                              showAddresses, port);
        widget.resize(700, 600);
        widget.show();
        QCOMPARE(captions(widget), expectedCaptions);

        // The change log is compiled in: its button is there; no manual lies
        // beside the test program and no manual link was given.
        QVERIFY(buttonNamed(widget, QStringLiteral("changeLogButton")));
        QVERIFY(!buttonNamed(widget, QStringLiteral("manualButton")));
        // The API button exists exactly when an API link was given.
        QCOMPARE(bool(buttonNamed(widget, QStringLiteral("apiButton"))), !api.isEmpty());
        if (!api.isEmpty()) {
            QTest::mouseClick(buttonNamed(widget, QStringLiteral("apiButton")), Qt::LeftButton);
            QCOMPARE(m_links.texts(), QStringList{api});
            // Clearing here leaves only the contact links for the count of three further down.
            m_links.urls.clear();
        }
        // The version text includes the build note, and the system text includes the bitness.
        QVERIFY(widget.findChild<QLabel*>(QStringLiteral("versionLabel"))->text().contains(QLatin1String("built on ")));
        QVERIFY(widget.findChild<QLabel*>(QStringLiteral("systemLabel"))->text().contains(QLatin1String("-bit")));
        // Only with a port above 1 are the addresses link buttons. Each must end in ":8080" and
        // none may be a 127.x loopback address.
        if (showAddresses && port > 1) {
            auto* box = widget.findChild<QWidget*>(QStringLiteral("addressLinks"));
            QVERIFY(box);
            for (QPushButton* link : box->findChildren<QPushButton*>()) {
                QVERIFY(link->text().endsWith(QStringLiteral(":8080")));
                QVERIFY(!link->text().startsWith(QStringLiteral("127.")));
            }
        }

        // The contact block's links open through the desktop services.
        QStringList linkCaptions;
        // Every button of the contact block is clicked in the order findChildren returns them.
        for (QPushButton* link : widget.findChild<QWidget*>(QStringLiteral("contacts"))->findChildren<QPushButton*>()) {
            linkCaptions << link->text();
            QTest::mouseClick(link, Qt::LeftButton);
        }
        // The first caption is skipped because it belongs to the mail link, which is checked by
        // its "mailto:" scheme below. The two site captions drop the scheme.
        QCOMPARE(linkCaptions.mid(1), (QStringList{"lab.example.org", "lab.example.org/p"}));
        // Three links in all: the mail link and the two sites, in click order.
        QCOMPARE(m_links.texts().size(), 3);
        QVERIFY(m_links.texts()[0].startsWith(QLatin1String("mailto:")));
        QCOMPARE(m_links.texts().mid(1), (QStringList{"https://lab.example.org", "https://lab.example.org/p"}));
    }

    void manualLinkWhenNoFile()
    {
        // A manual URL and no manual file beside the test program, so the manual button must open
        // the URL.
        AboutAppWidget widget(QStringLiteral("Org"), {}, QStringLiteral("https://docs.example.org/manual"), QString(),
                              {}, false, -1);
        QPushButton* manual = buttonNamed(widget, QStringLiteral("manualButton"));
        QVERIFY(manual);
        QTest::mouseClick(manual, Qt::LeftButton);
        QCOMPARE(m_links.texts(), QStringList{"https://docs.example.org/manual"});
        // With no developers the caption stays, without a value.
        QVERIFY(captions(widget).contains(QStringLiteral("Developers")));
        // With an empty developer map, no value label is created at all.
        QVERIFY(!widget.findChild<QLabel*>(QStringLiteral("developersLabel")));
    }

    void birthdayBalloon()
    {
        const QDate today = QDate::currentDate();
        // The year 2000 is a leap year, so today's month and day always form a valid date. bob's
        // date falls on today's month and day, while Alice's is one day later.
        QMap<QString, QDateTime> developers{
            {QStringLiteral("bob"), QDateTime(QDate(2000, today.month(), today.day()), QTime())},
            {QStringLiteral("Alice"), QDateTime(QDate(2000, today.month(), today.day()).addDays(1), QTime())},
        };
        AboutAppWidget widget(QStringLiteral("Org"), {}, QString(), QString(), developers, false, -1);
        const QString text = widget.findChild<QLabel*>(QStringLiteral("developersLabel"))->text();
        const QStringList lines = text.split(QStringLiteral("<br/>"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        // QMap orders keys by character code, so "Alice" (capital A, code 65) comes before "bob"
        // (lowercase b, code 98).
        QVERIFY(lines[0].endsWith(QLatin1String("Alice"))); // ascending, case-sensitive
        // Only the developer whose date matches today carries the mark, whether it is shown as an
        // image tag or as that character.
        QVERIFY(!lines[0].contains(QLatin1String("img")) && !lines[0].contains(QChar(0xD83C)));
        QVERIFY(lines[1].endsWith(QLatin1String(" bob")));
        QVERIFY(lines[1].contains(QLatin1String("img")) || lines[1].contains(QChar(0xD83C)));
    }

    void snapshots()
    {
        // Rendering is opt-in: without the folder, the test is skipped instead of writing
        // pictures.
        if (!qEnvironmentVariableIsSet("VASOMER_SNAPSHOT_DIR"))
            QSKIP("set VASOMER_SNAPSHOT_DIR to render the widget for a look");
        // Four children run in all, one per theme and language pair, each in its own process with
        // its own environment.
        for (const char* theme : {"light", "dark"}) {
            for (const char* language : {"en_US", "ru_RU"}) {
                const auto result = TestSupport::runScenario(
                    QStringLiteral("snapshot"), {{QStringLiteral("SNAPSHOT_THEME"), QString::fromLatin1(theme)},
                                                 {QStringLiteral("SNAPSHOT_LANGUAGE"), QString::fromLatin1(language)}});
                QCOMPARE(result.output, QStringLiteral("ok"));
            }
        }
    }

    void styledButtonsShowTheFocus_data()
    {
        // Adds one row per theme in a "theme" column, which the next function fetches.
        ThemeTesting::addThemeRows();
    }
    void styledButtonsShowTheFocus()
    {
        QFETCH(QString, theme);
        // The scenario runs in a child process with the look environment for English and the row's
        // theme.
        const auto result = TestSupport::runScenario(QStringLiteral("styledButtonsFocus"),
                                                     ThemeTesting::lookEnvironment(QStringLiteral("en_US"), theme));
        // Only the last 2000 characters of the child's error output are shown, to keep the failure
        // message short.
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors.right(2000)));
        // An empty output means no focus side fell below 3:1.
        QCOMPARE(result.output, QString());
    }

    // In a window too low for the page, the keyboard brings every row into
    // view: the developers below the last link come with that link, and the
    // page shows from its top again at the first button.
    void keyboardShowsTheWholePage()
    {
        AboutAppWidget widget(QStringLiteral("Org"), {QStringLiteral("https://one.example.org")}, QString(),
                              QStringLiteral("https://api.example.org"),
                              {{QStringLiteral("A. Developer"), QDateTime(QDate(2000, 1, 1), QTime())},
                               {QStringLiteral("B. Developer"), QDateTime(QDate(2000, 1, 2), QTime())},
                               {QStringLiteral("C. Developer"), QDateTime(QDate(2000, 1, 3), QTime())}},
                              false, -1);
        // A height of 200 is lower than the page, so the scroll area has to scroll to show every
        // row.
        widget.resize(520, 200);
        widget.show();
        QVERIFY(QTest::qWaitForWindowActive(&widget));
        auto* area = widget.findChild<QScrollArea*>();
        QVERIFY(area);
        QLabel* developers = widget.findChild<QLabel*>(QStringLiteral("developersLabel"));
        QVERIFY(developers);
        // A row counts as in view only if its whole rectangle, mapped into viewport coordinates,
        // fits inside the viewport.
        const auto inView = [area](QWidget* row) {
            const QRect shown(row->mapTo(area->viewport(), QPoint()), row->size());
            return area->viewport()->rect().contains(shown);
        };
        // The developers must start out of view, or the Tab walk below would prove nothing.
        QVERIFY(!inView(developers));
        QList<QWidget*> stops;
        // Tab stops are counted as widgets that are visible within the page and accept Tab focus.
        for (QWidget* child : widget.findChildren<QWidget*>()) {
            if (child->isVisibleTo(&widget) && child->focusPolicy() & Qt::TabFocus)
                stops << child;
        }
        QVERIFY(stops.size() >= 3);
        QPushButton* first = buttonNamed(widget, QStringLiteral("apiButton"));
        QVERIFY(first);
        first->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(first->hasFocus());
        // Going from the first stop to the last takes one press fewer than the number of stops.
        // For example, five stops need four presses.
        for (int i = 1; i < stops.size(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* last = QApplication::focusWidget();
        // The last stop must be a contact link, which the page names "linkButton".
        QCOMPARE(last->objectName(), QStringLiteral("linkButton"));
        // QTRY retries because scrolling to the focused widget may happen after the key event
        // returns.
        QTRY_VERIFY2(inView(developers), "the developers stay out of view after the last link");
        QVERIFY(inView(last));
        // The same number of Backtab presses must lead back to the API button, and the page must
        // be scrolled to its top again.
        for (int i = 1; i < stops.size(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), first);
        QTRY_COMPARE(area->verticalScrollBar()->value(), area->verticalScrollBar()->minimum());
    }

    void changeLogPanelOpensAndCloses()
    {
        AboutAppWidget widget(QStringLiteral("Org"), {}, QString(), QString(), {}, false, -1);
        widget.resize(600, 500);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QTest::mouseClick(buttonNamed(widget, QStringLiteral("changeLogButton")), Qt::LeftButton);
        auto* panel = widget.findChild<QWidget*>(QStringLiteral("changeLogPanel"));
        QVERIFY(panel);
        // QTRY retries because the panel may become visible after the click returns.
        QTRY_VERIFY(panel->isVisible());
        QVERIFY(!widget.findChild<QLabel*>(QStringLiteral("changeLogText"))->text().isEmpty());
        // The open panel covers the whole page.
        QCOMPARE(panel->geometry(), widget.rect());
        QPushButton* close = nullptr;
        // The loop keeps the last button found, and that button is taken as the close button.
        for (QPushButton* button : panel->findChildren<QPushButton*>())
            close = button;
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!panel->isVisible());
        // Opening and closing the change log must not open any link.
        QVERIFY(m_links.texts().isEmpty());
    }

    // Opened by the keyboard, the change log takes the focus; its close
    // button is named; what it covers is out of the Tab order and of what
    // assistive technology reads while it is open; closing it gives the
    // focus back to ChangeLog. The page's own scroll area, whose controls
    // take the focus, is no Tab stop of its own.
    void changeLogTakesTheKeyboard()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // A button outside the page gives the Tab order a stop before it, so the walk below can
        // show what the open panel leaves reachable.
        auto* before = new QPushButton(QStringLiteral("before"));
        layout->addWidget(before);
        auto* about = new AboutAppWidget(QStringLiteral("Org"), {QStringLiteral("https://lab.example.org")},
                                         QString(), QString(), {}, false, -1);
        layout->addWidget(about);
        window.resize(600, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The page's scroll area must not be a Tab stop itself, because only its controls take the
        // focus.
        for (QWidget* stop : TabWalk::stops(&window))
            QVERIFY2(!qobject_cast<QScrollArea*>(stop), qPrintable(TabWalk::describe(stop)));

        QPushButton* changeLog = buttonNamed(*about, QStringLiteral("changeLogButton"));
        const QList<QPushButton*> links = about->findChild<QWidget*>(QStringLiteral("contacts"))
                                              ->findChildren<QPushButton*>();
        QVERIFY(!links.isEmpty());
        changeLog->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(changeLog->hasFocus());
        // Space activates the focused button, as a keyboard user would open the panel.
        QTest::keyClick(changeLog, Qt::Key_Space);
        auto* panel = about->findChild<QWidget*>(QStringLiteral("changeLogPanel"));
        QVERIFY(panel && panel->isVisible());
        auto* area = panel->findChild<QScrollArea*>(QStringLiteral("changeLogArea"));
        QVERIFY(area);
        QCOMPARE(QApplication::focusWidget(), area);
        QCOMPARE(AccessibleTesting::name(area), QStringLiteral("ChangeLog"));
        QPushButton* close = panel->findChild<QPushButton*>();
        QVERIFY(close);
        QCOMPARE(AccessibleTesting::name(close), QStringLiteral("Close"));

        // Nothing covered is shown to the keyboard or to a screen reader.
        QVERIFY(!changeLog->isVisible());
        for (QPushButton* link : links)
            QVERIFY(!link->isVisible());
        QCOMPARE(about->findChild<QLabel*>(QStringLiteral("versionLabel"))->isVisible(), false);
        const QList<QWidget*> open = TabWalk::stops(&window);
        // While the panel is open, the only stops are the outside button, the text area and the
        // close button.
        QCOMPARE(QSet<QWidget*>(open.cbegin(), open.cend()), (QSet<QWidget*>{before, area, close}));
        // Read from the top: the close button above the text comes first.
        const QList<QWidget*> round = TabWalk::walk(true, 10);
        // The walk order puts the close button before the text, matching its place above the text.
        QCOMPARE(round, (QList<QWidget*>{before, close, area}));

        close->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(close->hasFocus());
        QTest::keyClick(close, Qt::Key_Space);
        QVERIFY(!panel->isVisible());
        QVERIFY(changeLog->isVisible());
        // Closing gives the focus back to the button that opened the panel.
        QCOMPARE(QApplication::focusWidget(), changeLog);
        for (QPushButton* link : links)
            QVERIFY(link->isVisible());

        // Escape closes it as it closes a dialog, from the text and from the
        // close button alike, and ChangeLog has the focus again.
        for (const bool fromClose : {false, true}) {
            QTest::keyClick(changeLog, Qt::Key_Space);
            // The change-log button loses the focus once the panel opens.
            QTRY_VERIFY(changeLog->hasFocus() == false);
            // The last panel with that name is taken, so the check holds whether a panel is reused
            // or a new one is made for each opening.
            QWidget* open = about->findChildren<QWidget*>(QStringLiteral("changeLogPanel")).constLast();
            QVERIFY(open->isVisible());
            // The cast gives both branches of the conditional the common type QWidget*.
            QWidget* inside = fromClose ? static_cast<QWidget*>(open->findChild<QPushButton*>())
                                        : open->findChild<QScrollArea*>(QStringLiteral("changeLogArea"));
            inside->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(inside->hasFocus());
            // Escape must close the panel from either widget and restore the focus, as the final
            // checks of each round require.
            QTest::keyClick(inside, Qt::Key_Escape);
            QVERIFY2(!open->isVisible(), fromClose ? "from Close" : "from the text");
            QVERIFY(changeLog->isVisible());
            QCOMPARE(QApplication::focusWidget(), changeLog);
        }
    }

    // The panel's background is the theme's, and its close button stands out
    // from it (3:1), also after the theme changes while the panel is open.
    void changeLogFollowsTheTheme()
    {
        ThemeTesting::registerThemes();
        // The light theme is selected before the widget is built, so the first loop step is a real
        // change to dark while the panel is open.
        StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
        AboutAppWidget widget(QStringLiteral("Org"), {}, QString(), QString(), {}, false, -1);
        widget.resize(600, 500);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QTest::mouseClick(buttonNamed(widget, QStringLiteral("changeLogButton")), Qt::LeftButton);
        auto* panel = widget.findChild<QWidget*>(QStringLiteral("changeLogPanel"));
        QVERIFY(panel);
        // Left of the close button, above the text: the panel's own background.
        const QPoint empty(8, 8);
        // Switching to dark and then back to light tests two theme changes while the panel stays
        // open.
        for (const QString& theme : {QStringLiteral("dark"), QStringLiteral("light")}) {
            StyleHelper::Instance()->selectTheme(theme);
            // Posted events are drained so the style change has reached the panel before the grab.
            TestSupport::drainPostedEvents();
            const QColor expected = StyleHelper::ThemeColor(QStringLiteral("--z-bg"));
            QVERIFY(expected.isValid());
            const QImage grab = ThemeTesting::grabOf(*panel);
            const QColor shown = ThemeTesting::pixelAt(grab, empty);
            // A contrast below 1.05 is treated as the same colour; the message names the shown
            // colour and the expected one.
            QVERIFY2(ThemeTesting::contrast(shown, expected) < 1.05,
                     qPrintable(theme + QStringLiteral(": ") + shown.name() + QStringLiteral(" for ")
                                + expected.name()));
            // The close button's geometry is in panel coordinates, which matches the grab of the
            // panel.
            const QRect close = panel->findChild<QPushButton*>()->geometry();
            const double closeContrast = ThemeTesting::textContrast(grab, close);
            QVERIFY2(closeContrast >= 3.0, qPrintable(theme + QStringLiteral(": close button at ")
                                                      + QString::number(closeContrast)));
        }
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestAboutAppWidget)

#include "tst_aboutappwidget.moc"
