// The settings page and the about page, driven as a user would.

#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "app/pages/pageaboutapp.h"
#include "app/pages/pagesettings.h"
#include "app/shell/mainwindow.h"
#include "accessibletesting.h"
#include "devices/comvasomerdiscovery.h"
#include "tests/app/apptesting.h"
#include "tests/support/themetesting.h"
#include "tabwalk.h"
#include "testsupport.h"
#include "widgets/properties/basepropertyview.h"
#include "widgets/properties/propertylistcontrol.h"
#include "widgets/theme/stylehelper.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

namespace {

using AppTesting::readAll;

// The settings whose rows a user sees, in the page's order.
QStringList shownSettings(PropertyListControl* list)
{
    QStringList names;
    for (int position = 0;; ++position) {
        const BasePropertyListWidget::PropertyWidgetInfo info = list->getWidgetInfo(position);
        if (info.name.isEmpty())
            break;
        if (info.editor && info.editor->isVisibleTo(list))
            names.append(info.name);
    }
    names.sort();
    return names;
}

// The label that names a row: the header itself, or the label beside its icon.
QLabel* headerLabel(const BasePropertyListWidget::PropertyWidgetInfo& info)
{
    if (auto* label = qobject_cast<QLabel*>(info.header))
        return label;
    return info.header ? info.header->findChild<QLabel*>(QStringLiteral("propertyHeaderLabel")) : nullptr;
}

QCheckBox* checkBoxOf(PropertyListControl* list, const QString& name)
{
    const BasePropertyListWidget::PropertyWidgetInfo info = list->getWidgetInfo(name);
    return info.editor ? info.editor->findChild<QCheckBox*>() : nullptr;
}

const QStringList userSettings = {"ColorTheme",     "ExportBehavior",  "Language", "PressureLimit",
                                  "PulseAxisLimit", "StartFullscreen", "ViewMode", "VisualScale"};
const QStringList debugSettings = {"DebugMode", "SaveRawData", "ShowDisconnectedDevices", "UseVirtualVasomer"};

// The page's set-default markers as a person sees them in `image` (a grab
// of `page`): a marker narrower or lower than a pointer's target of 24 px, a
// mark that stands out at less than 3:1 from the page around it, and a
// checked marker that is not filled (or a not-checked one that is).
QStringList markerFaults(const QImage& image, QWidget* page, PropertyListControl* list)
{
    QStringList faults;
    const qreal ratio = image.devicePixelRatio();
    for (int position = 0;; ++position) {
        const BasePropertyListWidget::PropertyWidgetInfo info = list->getWidgetInfo(position);
        if (info.name.isEmpty())
            break;
        QPushButton* marker = info.editor ? info.editor->getDefaultButton() : nullptr;
        if (!marker || !marker->isVisible())
            continue;
        const QString state = marker->property(BasePropertyView::DefaultMarkerDiffers).toBool()
                                  ? QStringLiteral(" differing")
                                  : QStringLiteral(" at the default");
        if (marker->width() < 24 || marker->height() < 24)
            faults << QStringLiteral("%1 marker %2 x %3").arg(info.name).arg(marker->width()).arg(marker->height());
        const QRect rect(marker->mapTo(page, QPoint()), marker->size());
        const auto inPixels = [ratio](const QRect& r) {
            return QRect(QPoint(int(r.left() * ratio), int(r.top() * ratio)), QPoint(int(r.right() * ratio), int(r.bottom() * ratio)));
        };
        const QColor around = ThemeTesting::dominantColour(image, inPixels(rect.adjusted(-8, -8, 8, 8)));
        double mark = 1.0;
        const QRect pixels = inPixels(rect) & image.rect();
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                mark = std::max(mark, ThemeTesting::contrast(QColor(image.pixel(x, y)), around));
        if (mark < 3.0)
            faults << QStringLiteral("%1 marker%2 at %3:1").arg(info.name, state).arg(mark, 0, 'f', 2);
        const QPoint centre = inPixels(rect).center();
        const bool filled = ThemeTesting::contrast(QColor(image.pixel(centre)), around) >= 3.0;
        if (filled != marker->property(BasePropertyView::DefaultMarkerDiffers).toBool())
            faults << QStringLiteral("%1 marker%2 %3").arg(info.name, state, filled ? QStringLiteral("filled")
                                                                                 : QStringLiteral("empty"));
    }
    return faults;
}

// The colour a selector's entry drawing shows in: of the box's left part,
// where the drawing lies, the pixel that stands out most from the field.
QColor entryDrawingInk(QComboBox* box)
{
    const QImage image = box->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const qreal ratio = image.devicePixelRatio();
    const QRect left = QRect(QPoint(0, 0), QSize(int((box->iconSize().width() + 10) * ratio), image.height()))
                           .adjusted(int(2 * ratio), int(2 * ratio), 0, int(-2 * ratio));
    const QColor field = ThemeTesting::dominantColour(image, left);
    QColor ink = field;
    for (int y = left.top(); y <= left.bottom(); ++y)
        for (int x = left.left(); x <= left.right(); ++x)
            if (const QColor pixel(image.pixel(x, y)); ThemeTesting::contrast(pixel, field) > ThemeTesting::contrast(ink, field))
                ink = pixel;
    return ink;
}

// The settings page in the theme of the environment, the export setting
// away from its default: what of its set-default markers a person cannot
// see or hit (markerFaults), a marker's focus ring under 3:1 against the
// page on a side; then, through the colour theme chosen on the page to the
// other theme and back to the system's (light here), the view-mode
// selector's drawing where it does not show in the icon colour of the theme
// of the moment. "none" when all is well.
VASOMER_SCENARIO_KIND(settingsMarks, TestSupport::AppKind::Widgets)
{
    const QString theme = qEnvironmentVariable("VASOMER_THEME");
    ThemeTesting::startScenarioLook(QStringLiteral("en_US"), QString());
    ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    QTemporaryDir dir;
    VasomerModel model(dir.filePath(QStringLiteral("data")));
    VasomerSettings* s = model.getSettings();
    s->setColorTheme(AppTesting::colorThemeNamed(theme));
    s->setExportBehavior(VasomerSettings::OnExport_DoNothing);
    s->setStartFullscreen(false);
    MainWindow window;
    window.resize(1024, 768);
    if (!AppTesting::showActive(&window))
        return QStringLiteral("not active");
    QTest::mouseClick(window.findChild<QPushButton*>(PageSettings::pageTitle()), Qt::LeftButton);
    TestSupport::drainPostedEvents();
    auto* settingsPage = window.findChild<PageSettings*>();
    if (!settingsPage)
        return QStringLiteral("no settings page");
    QWidget& page = window;
    auto* list = settingsPage->findChild<PropertyListControl*>();
    QStringList faults;
    const QImage image = ThemeTesting::grabOf(page);
    ThemeTesting::keepSnapshot(image, QStringLiteral("settings-markers-%1.png").arg(theme));
    faults << markerFaults(image, &page, list);

    QPushButton* marker = list->getWidgetInfo(QStringLiteral("ExportBehavior")).editor->getDefaultButton();
    QWidget* editor = list->getWidgetInfo(QStringLiteral("ExportBehavior")).editor->getEditor();
    editor->setFocus(Qt::TabFocusReason);
    TestSupport::drainPostedEvents();
    const QImage without = ThemeTesting::grabOf(page);
    marker->setFocus(Qt::TabFocusReason);
    TestSupport::drainPostedEvents();
    const QImage with = ThemeTesting::grabOf(page);
    ThemeTesting::keepSnapshot(with, QStringLiteral("settings-marker-focus-%1.png").arg(theme));
    const QRect ring(marker->mapTo(&page, QPoint()), marker->size());
    for (int side = 0; side < 4; ++side)
        if (const double ratio = ThemeTesting::focusContrast(with, without, ring, side); ratio < 3.0)
            faults << QStringLiteral("marker focus side %1 at %2:1").arg(side).arg(ratio, 0, 'f', 2);

    auto* viewMode = qobject_cast<QComboBox*>(list->getWidgetInfo(QStringLiteral("ViewMode")).editor->getEditor());
    if (!viewMode)
        return QStringLiteral("no view-mode selector");
    const auto drawingIn = [&](const char* when) {
        const QColor expected = StyleHelper::Instance()->isDark() ? QColor(Qt::white) : QColor(0x30, 0x30, 0x30);
        const QColor ink = entryDrawingInk(viewMode);
        ThemeTesting::keepSnapshot(viewMode, QStringLiteral("settings-view-mode-%1-%2.png").arg(theme, QLatin1String(when)));
        if (qAbs(ink.red() - expected.red()) > 40 || qAbs(ink.green() - expected.green()) > 40
            || qAbs(ink.blue() - expected.blue()) > 40)
            faults << QStringLiteral("view-mode drawing %1 %2 in %3").arg(QLatin1String(when), ink.name(),
                                                                           StyleHelper::Instance()->isDark()
                                                                               ? QStringLiteral("dark")
                                                                               : QStringLiteral("light"));
    };
    drawingIn("at first");
    s->setColorTheme(theme == QLatin1String("dark") ? StyleHelper::Light : StyleHelper::Dark);
    TestSupport::drainPostedEvents();
    drawingIn("after the switch");
    s->setColorTheme(StyleHelper::System);
    TestSupport::drainPostedEvents();
    drawingIn("after the system's");
    faults.removeAll(QString());
    return faults.isEmpty() ? QStringLiteral("none") : faults.join(QStringLiteral("; "));
}

} // namespace

class TestOtherPages : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<VasomerModel> m_model;

    VasomerSettings* settings() const { return m_model->getSettings(); }

private slots:
    void initTestCase()
    {
        ThemeTesting::registerThemes();
        StyleHelper::Instance()->addStyleFile(QStringLiteral(":/resources/css/style.css"));
        // No real serial port takes part.
        ComVasomerDiscovery::setDefaultPortLister([] { return QList<ComVasomerDiscovery::PortEntry>(); });
    }

    void init()
    {
        QVERIFY(AppTesting::startModel(m_dir, m_model));
        StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
    }

    void cleanup()
    {
        AppTesting::stopModel(m_dir, m_model);
    }

    void settingsPageShowsTheVisibleSettings()
    {
        PageSettings page;
        QCOMPARE(page.title(), QStringLiteral("Settings"));
        QCOMPARE(page.icon(), QStringLiteral(":/resources/images/settings.svg"));
        QVERIFY(page.getHeaderWidgets().isEmpty());
        page.resize(900, 900);
        page.show();
        auto* list = page.findChild<PropertyListControl*>();
        QVERIFY(list);
        QCOMPARE(list->viewMode(), PropertyListControl::ViewAll);
        QCOMPARE(shownSettings(list), userSettings);

        // The hidden switch of the main window turns the debug mode on ...
        settings()->setDebugMode(true);
        QStringList all = userSettings + debugSettings;
        all.sort();
        QTRY_COMPARE(shownSettings(list), all);

        // ... and the page itself can turn it off again.
        QCheckBox* debugMode = checkBoxOf(list, QStringLiteral("DebugMode"));
        QVERIFY(debugMode);
        QTRY_VERIFY(debugMode->isChecked());
        QTest::mouseClick(debugMode, Qt::LeftButton, {}, debugMode->rect().center());
        QTRY_VERIFY(!settings()->getDebugMode());
        QTRY_COMPARE(shownSettings(list), userSettings);
        QVERIFY(readAll(settings()->getFilepath()).contains("<DebugMode>false</DebugMode>"));
    }

    void settingsPageChangesAreSavedAtOnce()
    {
        PageSettings page;
        page.show();
        auto* list = page.findChild<PropertyListControl*>();
        QCheckBox* fullScreen = checkBoxOf(list, QStringLiteral("StartFullscreen"));
        QVERIFY(fullScreen);
        QVERIFY(fullScreen->isChecked());
        QTest::mouseClick(fullScreen, Qt::LeftButton, {}, fullScreen->rect().center());
        QTRY_VERIFY(!settings()->getStartFullscreen());
        QVERIFY(readAll(settings()->getFilepath()).contains("<StartFullscreen>false</StartFullscreen>"));

        // A change made elsewhere (the experiment page's selector) shows here.
        QCheckBox* again = checkBoxOf(list, QStringLiteral("StartFullscreen"));
        settings()->setStartFullscreen(true);
        QTRY_VERIFY(again->isChecked());
    }

    // Each editor of the settings page is tied to its row's label: the
    // label's buddy, named by it for assistive technology and labelled by
    // it (the relation through which AT-SPI names a choice box, whose own
    // name there is the entry it shows). Tab goes from row to row, each
    // set-default marker right after its editor, and Space on a marker sets
    // the default.
    void settingsPageByKeyboardAndScreenReader()
    {
        settings()->setExportBehavior(VasomerSettings::OnExport_DoNothing);
        PageSettings page;
        page.resize(900, 900);
        page.show();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        auto* list = page.findChild<PropertyListControl*>();
        QVERIFY(list);

        QStringList untold;
        QList<QWidget*> stops;
        QPushButton* exportMarker = nullptr;
        for (int position = 0;; ++position) {
            const BasePropertyListWidget::PropertyWidgetInfo info = list->getWidgetInfo(position);
            if (info.name.isEmpty())
                break;
            if (!info.editor->isVisibleTo(list))
                continue;
            QLabel* label = headerLabel(info);
            QWidget* editor = info.editor->getEditor();
            QVERIFY2(label && editor, qPrintable(info.name));
            QCOMPARE(label->buddy(), editor);
            const QStringList labels = AccessibleTesting::labelNames(editor);
            if (editor->accessibleName() != label->text() || labels != QStringList{label->text()})
                untold << info.name + QStringLiteral(": ") + AccessibleTesting::name(editor) + QStringLiteral(" / ")
                              + labels.join(QLatin1Char(','));
            stops << editor;
            if (QPushButton* marker = info.editor->getDefaultButton()) {
                QCOMPARE(QAccessible::queryAccessibleInterface(marker)->text(QAccessible::Name), marker->toolTip());
                stops << marker;
                if (info.name == QLatin1String("ExportBehavior"))
                    exportMarker = marker;
            }
        }
        QVERIFY2(untold.isEmpty(), qPrintable(untold.join(QStringLiteral("; "))));
        QVERIFY(exportMarker);

        // The editors and markers are the page's only Tab stops: the area they
        // scroll in, scrolled by them, is none of its own.
        const QList<QWidget*> reached = TabWalk::stops(&page);
        QCOMPARE(QSet<QWidget*>(reached.cbegin(), reached.cend()), QSet<QWidget*>(stops.cbegin(), stops.cend()));

        // Tab, from the first editor on, meets every editor and marker in turn.
        stops.first()->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), stops.first());
        for (int i = 1; i < stops.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), stops.at(i));
            if (stops.at(i) == exportMarker)
                break;
        }
        QCOMPARE(QApplication::focusWidget(), exportMarker);
        QVERIFY(exportMarker->property(BasePropertyView::DefaultMarkerDiffers).toBool());
        QTest::keyClick(exportMarker, Qt::Key_Space);
        QCOMPARE(settings()->getExportBehavior(), VasomerSettings::OnExport_OpenFile);
        QTRY_VERIFY(!exportMarker->property(BasePropertyView::DefaultMarkerDiffers).toBool());
        QVERIFY(readAll(settings()->getFilepath()).contains("<ExportBehavior>OnExport_OpenFile</ExportBehavior>"));
    }

    void aboutPage()
    {
        PageAboutApp page;
        QCOMPARE(page.title(), QStringLiteral("About"));
        QCOMPARE(page.icon(), QStringLiteral(":/icons/information.svg"));
        QVERIFY(page.getHeaderWidgets().isEmpty());
        page.resize(900, 700);
        page.show();

        QStringList buttons;
        for (QPushButton* button : page.findChildren<QPushButton*>())
            buttons.append(button->text());
        QVERIFY(!buttons.contains(QStringLiteral("API")));
        QVERIFY(buttons.contains(QStringLiteral("ChangeLog")));
        QVERIFY(buttons.contains(QStringLiteral("vasomer.example.org")));
        QVERIFY(buttons.contains(QStringLiteral("vasomer.example.org/devices/tail-cuff")));

        QStringList labels;
        for (QLabel* label : page.findChildren<QLabel*>())
            labels.append(label->text());
        QVERIFY(!labels.contains(QStringLiteral("IP address")));
        const QString all = labels.join(QLatin1Char('\n'));
        QVERIFY(all.contains(QStringLiteral("Vasomer Laboratory Instruments")));
        // One neutral entry for the team, no invented people.
        auto* developers = page.findChild<QLabel*>(QStringLiteral("developersLabel"));
        QVERIFY(developers);
        QCOMPARE(developers->text(), QStringLiteral("Vasomer team<br/>"));
        for (const char* name : {"Anna Lebedeva", "Boris Orlov", "Clara Novak", "David Weiss"})
            QVERIFY2(!all.contains(QString::fromLatin1(name)), name);
    }

    // Every text of the about page reads at 4.5:1 or more on what it stands
    // on, in the real window and both themes, also when the theme changed
    // while the page was open: each colour a text is drawn in (the notes in
    // brackets beside the version and the system have their own) against
    // the background around it in a grab, and seen drawn there.
    void aboutPageTextsReadable_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("light") << int(StyleHelper::Light) << int(StyleHelper::Light);
        QTest::newRow("dark") << int(StyleHelper::Dark) << int(StyleHelper::Dark);
        QTest::newRow("light, then dark") << int(StyleHelper::Light) << int(StyleHelper::Dark);
        QTest::newRow("dark, then light") << int(StyleHelper::Dark) << int(StyleHelper::Light);
    }
    void aboutPageTextsReadable()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        settings()->setStartFullscreen(false);
        settings()->setColorTheme(StyleHelper::ColorThemeEnum(first));
        MainWindow window;
        window.resize(1000, 720);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(window.findChild<QPushButton*>(PageAboutApp::pageTitle()), Qt::LeftButton);
        auto* page = window.findChild<PageAboutApp*>();
        QVERIFY(page);
        QTRY_VERIFY(page->isVisible());
        settings()->setColorTheme(StyleHelper::ColorThemeEnum(last));
        TestSupport::drainPostedEvents();

        const QImage image = ThemeTesting::grabOf(window);
        ThemeTesting::keepSnapshot(image, QStringLiteral("about-page-%1.png")
                                              .arg(QString::fromLatin1(QTest::currentDataTag())
                                                       .remove(QLatin1Char(','))
                                                       .replace(QLatin1Char(' '), QLatin1Char('-'))));
        QStringList faults;
        int texts = 0;
        for (QWidget* widget : page->findChildren<QWidget*>()) {
            if (!widget->isVisible())
                continue;
            const QRect area = QRect(widget->mapTo(&window, QPoint()), widget->size()) & image.rect();
            const QColor background = ThemeTesting::dominantColour(image, area);
            for (const QColor& colour : ThemeTesting::textColours(widget)) {
                ++texts;
                const double ratio = ThemeTesting::contrast(colour, background);
                const bool drawn = ThemeTesting::countNear(image, area, colour, 40) > 0;
                if (ratio < 4.5 || !drawn)
                    faults << QStringLiteral("%1 \"%2\": %3 on %4, %5:1%6")
                                  .arg(widget->objectName(), widget->property("text").toString().left(40), colour.name(),
                                       background.name())
                                  .arg(ratio, 0, 'f', 2)
                                  .arg(drawn ? QString() : QStringLiteral(", not seen drawn"));
            }
        }
        QVERIFY2(texts >= 10, qPrintable(QString::number(texts)));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // The set-default markers are targets of 24 px whose mark and focus ring
    // stand out at 3:1 from the page, checked or not; the view-mode
    // selector's drawings follow every change of the theme. Both themes.
    void settingsMarks_data()
    {
        ThemeTesting::addThemeRows();
    }
    void settingsMarks()
    {
        QFETCH(QString, theme);
        const auto result = TestSupport::runScenario(QStringLiteral("settingsMarks"), {{"VASOMER_THEME", theme}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors.right(2000)));
        QCOMPARE(result.output, QStringLiteral("none"));
    }

    // Grabs for a person to look at (VASOMER_SNAPSHOT_DIR keeps them).
    void look_data()
    {
        ThemeTesting::addThemeRows();
    }

    void look()
    {
        QFETCH(QString, theme);
        StyleHelper::Instance()->selectTheme(theme);
        QTemporaryDir temporary;
        const QString folder = ThemeTesting::snapshotFolder(temporary.path());
        PageSettings settingsPage;
        PageAboutApp aboutPage;
        for (QWidget* page : {static_cast<QWidget*>(&settingsPage), static_cast<QWidget*>(&aboutPage)}) {
            page->resize(1000, 720);
            page->show();
            const QImage image = page->grab().toImage();
            QVERIFY(!image.isNull());
            QVERIFY(image.save(folder + QStringLiteral("/%1-%2.png").arg(page->metaObject()->className(), theme)));
        }
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestOtherPages)
#include "tst_otherpages.moc"
