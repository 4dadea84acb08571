// The theme service: theme files, substitution, selection, widget style,
// bindings and the link to a settings property and the system colour scheme.

#include "testsupport.h"
#include "themetesting.h"

#include "core/settings/zrsettings.h"
#include "widgets/helpers/mediahelper.h"
#include "widgets/shapes/zrectangle.h"
#include "widgets/theme/colorschemesource.h"
#include "widgets/theme/stylehelper.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

// A settings object with a colour-theme property, as the application's has.
class ThemeSettings : public ZRSettings
{
    Q_OBJECT
    Q_PROPERTY(StyleHelper::ColorThemeEnum ColorTheme READ getColorTheme WRITE setColorTheme NOTIFY
                   changedColorTheme)
    Q_CLASSINFO("ColorThemeEditable", "true")
    Q_CLASSINFO("ColorThemeDefault", "System")

public:
    explicit ThemeSettings(QObject* parent = nullptr)
        : ZRSettings(QString(), false, parent)
    {
    }

    StyleHelper::ColorThemeEnum getColorTheme() const { return m_colorTheme; }
    // Emits only on a real change, first the typed signal and then a report by property name
    // through changedProperty.
    void setColorTheme(StyleHelper::ColorThemeEnum value)
    {
        // The early return keeps both notifications from firing when the value is unchanged.
        if (m_colorTheme == value)
            return;
        m_colorTheme = value;
        emit changedColorTheme(value);
        changedProperty(QStringLiteral("ColorTheme"));
    }

signals:
    void changedColorTheme(StyleHelper::ColorThemeEnum value);

private:
    // Starts at System, matching the ColorThemeDefault class info.
    StyleHelper::ColorThemeEnum m_colorTheme = StyleHelper::System;
};

// Reaches the protected parser; never used as the service.
class ThemeParser : public StyleHelper
{
public:
    using StyleHelper::parseTheme;
};

using VariableMap = QMap<QString, QString>;

namespace {

// Filled while collectMessages is installed; each user clears it first and restores
// g_previousHandler afterwards.
QStringList g_messages;
QtMessageHandler g_previousHandler = nullptr;

void collectMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    g_messages.append(message);
    // Chains to the handler that was active before, so messages still reach the usual output.
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// The variables and their light and dark values, in file order.
struct ThemeRow
{
    const char* name;
    const char* light;
    const char* dark;
};

// Kept in the same order as the shipped theme files: shippedThemeFiles compares the names in this
// order and each value column against light.css and dark.css.
const ThemeRow kThemeTable[] = {
    {"--z-bg", "#FFF", "#222"},
    {"--z-sub-bg", "#F6F6F6", "#444"},
    {"--z-panel-bg", "#CCC", "#292929"},
    {"--z-idle-bg", "#DDD", "#333"},
    {"--z-window-bg", "#F6F6F6", "#000"},
    {"--z-text", "#000", "#FFF"},
    {"--z-link-text", "#159", "#0CF"},
    {"--z-disabled-text", "#999", "#666"},
    {"--z-sub-text", "#595959", "#AAA"},
    {"--z-warning-text", "#920", "#F74"},
    {"--z-new-mark", "#080", "#3C0"},
    {"--z-active-border", "#AAA", "#666"},
    {"--z-field-bg", "#FFF", "#333"},
    {"--z-accent", "#7AC", "#159"},
    {"--z-focus", "#147", "#7CF"},
    {"--z-focus-checked", "#147", "#7CF"},
    {"--z-tooltip-bg", "#FFF", "#CCC"},
    {"--z-tooltip-color", "#575757", "#575757"},
    {"--z-grid-line", "#E0E0E0", "#444444"},
    {"--z-grid-sub-line", "#E9E9E9", "#333"},
    {"--z-grid-time", "#B9B9B9", "#6F6F6F"},
    {"--z-grid-time-text", "#666666", "#AAA"},
    {"--z-btn-bg", "#E6E6E6", "#363636"},
    {"--z-btn-border", "#CCC", "#555"},
    {"--z-btn-hover-bg", "#E1E5E9", "#414549"},
    {"--z-btn-hover-border", "#DDD", "#DDD"},
    {"--z-btn-pressed-bg", "#C1C5C9", "#515559"},
    {"--z-btn-pressed-border", "#999", "#999"},
    {"--z-btn-disabled-bg", "#CCC", "#222222"},
    {"--z-btn-disabled-border", "#BBB", "#444"},
    {"--z-chevron-up", "\":/icons/chevron-up.svg\"", "\":/icons/chevron-up-dark.svg\""},
    {"--z-chevron-down", "\":/icons/chevron-down.svg\"", "\":/icons/chevron-down-dark.svg\""},
    {"--z-chevron-left", "\":/icons/chevron-left.svg\"", "\":/icons/chevron-left-dark.svg\""},
    {"--z-chevron-right", "\":/icons/chevron-right.svg\"", "\":/icons/chevron-right-dark.svg\""},
    {"--z-check", "\":/icons/check.svg\"", "\":/icons/check-dark.svg\""},
    {"--z-close", "\":/icons/close.svg\"", "\":/icons/close-dark.svg\""},
    {"--z-rodent-image", "\":/resources/images/rodent_777.svg\"", "\":/resources/images/rodent_aaa.svg\""},
    {"--z-comment-image", "\":/resources/images/comment_777.svg\"", "\":/resources/images/comment_aaa.svg\""},
};

QString fixturePath(const QString& name)
{
    // The data directory comes from a compile-time string macro joined to the slash by literal
    // concatenation.
    return QStringLiteral(VASOMER_TEST_DATA_DIR "/") + name;
}

} // namespace

// The font variables when the application font is given in points.
VASOMER_SCENARIO_KIND(fontInPoints, TestSupport::AppKind::Widgets)
{
    // Runs in a separate process started by fontGivenInPoints, so the point-size font set here
    // never reaches the pixel font of the main test process; the returned value is checked there
    // for a positive pixel size.
    QFont font = QApplication::font();
    font.setPointSize(12);
    QApplication::setFont(font);
    return StyleHelper::Instance()->getThemeValue(QStringLiteral("--z-font-size"));
}

class TestStyleHelper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startValues();
    void fontGivenInPoints();
    void parseTheme_data();
    void parseTheme();
    void shippedThemeFiles_data();
    void shippedThemeFiles();
    void substitutionLongestNameFirst();
    void customValueWins();
    void unknownThemeOnlyEmits();
    void themeWithDarkInCapitals();
    void styleChoice_data();
    void styleChoice();
    void styleOnThisMachine();
    void appliedSheet_data();
    void appliedSheet();
    void missingFiles();
    void buttonAndLabelIcons();
    void destroyedTargetsAreDropped();
    void rectangleAndBackgroundBindings();
    void backgroundHoldsThroughNewPolish();
    void cleanEndsBindings();
    void coloredIconKeepsItsTheme();
    void interlinkFollowsScheme();
    void interlinkSurvivesDestroyedSettings();
    void enumRegistration();

private:
    // The shared singleton, set up once in initTestCase; state such as the selected theme carries
    // over between tests, so tests that depend on colours select a theme first.
    StyleHelper* m_service = nullptr;
};

void TestStyleHelper::initTestCase()
{
    QFont font = QApplication::font();
    // The pixel size is set before the first Instance call; startValues expects the font variables
    // to come from this 15-pixel font.
    font.setPixelSize(15);
    QApplication::setFont(font);
    m_service = StyleHelper::Instance();
    // Theme files are registered under the names selectTheme takes; the optional style.css is
    // added only when it is compiled in.
    m_service->addStyleFile(QStringLiteral(":/themes/zr.theme.css"));
    m_service->addThemeFile(QStringLiteral(":/themes/light.css"), QStringLiteral("light"));
    m_service->addThemeFile(QStringLiteral(":/themes/dark.css"), QStringLiteral("dark"));
    if (QFile::exists(QStringLiteral(":/resources/css/style.css")))
        m_service->addStyleFile(QStringLiteral(":/resources/css/style.css"));
    // Forcing an Unknown scheme keeps the machine's real colour scheme out of the theme choice
    // until a test sets another override.
    ColorSchemeSource::Instance()->setOverride(ColorSchemeSource::Scheme::Unknown);
}

void TestStyleHelper::startValues()
{
    QCOMPARE(m_service->getThemeValue(QStringLiteral("--z-font-family")),
             QLatin1Char('\'') + QApplication::font().family() + QLatin1Char('\''));
    // Comes from the 15-pixel font set in initTestCase.
    QCOMPARE(m_service->getThemeValue(QStringLiteral("--z-font-size")), QStringLiteral("15px"));
    QCOMPARE(m_service->getThemeValue(QStringLiteral("--z-font-weight")), QStringLiteral("normal"));
    QCOMPARE(m_service->getThemeValue(QStringLiteral("--z-min-btn-size")), QStringLiteral("16px"));
    QCOMPARE(m_service->getThemeValue(QStringLiteral("--z-opt-btn-size")), QStringLiteral("24px"));
    QCOMPARE(m_service->getThemeValue(QStringLiteral("--z-min-height")), QStringLiteral("20.8px"));
    // Expected to list dark before light, although light was registered first.
    QCOMPARE(m_service->themes(), QList<QString>({QStringLiteral("dark"), QStringLiteral("light")}));
    QCOMPARE(StyleHelper::Instance(), m_service);

    // Later font changes do not reach the variables.
    QFont font = QApplication::font();
    font.setPixelSize(22);
    QApplication::setFont(font);
    QCOMPARE(m_service->getThemeValue(QStringLiteral("--z-font-size")), QStringLiteral("15px"));
    // Restores the 15-pixel font so later tests start with the same font.
    font.setPixelSize(15);
    QApplication::setFont(font);
}

void TestStyleHelper::fontGivenInPoints()
{
    // A point-size font has no pixel size of its own; the sheet still gets a
    // real one rather than "-1px".
    const TestSupport::ChildResult result = TestSupport::runScenario(
        QStringLiteral("fontInPoints"), {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}});
    // The scenario runs in a child process on the offscreen platform and so needs no display; it
    // must finish with exit code 0, and its error output is shown otherwise.
    QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
    // The pattern accepts only a positive whole pixel count such as 16px, so 0px or -1px fail.
    QVERIFY2(QRegularExpression(QStringLiteral("^[1-9][0-9]*px$")).match(result.output.trimmed()).hasMatch(),
             qPrintable(result.output));
}

void TestStyleHelper::parseTheme_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<VariableMap>("expected");

    using Map = VariableMap;
    QTest::newRow("plain") << QStringLiteral(":root {\n--z-bg: #FFF;\n}\n") << Map{{"--z-bg", "#FFF"}};
    QTest::newRow("CR LF and indentation")
        << QStringLiteral(":root {\r\n    --z-bg: #FFF;\r\n    --z-text: #000;\r\n}\r\n")
        << Map{{"--z-bg", "#FFF"}, {"--z-text", "#000"}};
    QTest::newRow("blank lines between groups")
        << QStringLiteral(":root {\n\n--z-a: 1px;\n\n\n--z-b: 2px;\n}") << Map{{"--z-a", "1px"}, {"--z-b", "2px"}};
    // A colon not followed by a blank does not count as a separator, so that line is dropped; the
    // blanks after a separator are trimmed, as the next row shows.
    QTest::newRow("no blank after the colon") << QStringLiteral("--z-a:#FFF;\n--z-b: #000;") << Map{{"--z-b", "#000"}};
    QTest::newRow("blanks around value and before semicolon")
        << QStringLiteral("--z-a:    #FFF   ;") << Map{{"--z-a", "#FFF"}};
    // A line with the separator twice is dropped, so only lines holding exactly one separator give
    // a variable.
    QTest::newRow("separator twice") << QStringLiteral("--z-a: b: c;\n--z-d: e;") << Map{{"--z-d", "e"}};
    QTest::newRow("quoted resource path")
        << QStringLiteral("--z-check: \":/icons/check.svg\";") << Map{{"--z-check", "\":/icons/check.svg\""}};
    QTest::newRow("later line wins") << QStringLiteral("--z-a: 1;\n--z-a: 2;") << Map{{"--z-a", "2"}};
    QTest::newRow("comment line without separator")
        << QStringLiteral("/* colours */\n--z-a: 1;") << Map{{"--z-a", "1"}};
    // Comments get no special treatment: one holding the separator yields a key and a value like
    // any other line.
    QTest::newRow("comment holding the separator counts")
        << QStringLiteral("/* note: x */") << Map{{"/* note", "x */"}};
    // Only one trailing semicolon is removed; any further one stays in the value.
    QTest::newRow("only one semicolon removed") << QStringLiteral("--z-a: 1;;") << Map{{"--z-a", "1;"}};
    // Empty input yields an empty map.
    QTest::newRow("empty") << QString() << Map{};
}

void TestStyleHelper::parseTheme()
{
    QFETCH(QString, text);
    QFETCH(VariableMap, expected);
    // ThemeParser exists only to reach the protected parser; a temporary is enough because
    // parseTheme gets all its input as an argument.
    QCOMPARE(ThemeParser().parseTheme(text), expected);
}

void TestStyleHelper::shippedThemeFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QByteArray>("lineEnd");
    // The two shipped files use different line endings, CR LF for light and LF for dark, and each
    // is pinned here.
    QTest::newRow("light") << QStringLiteral(":/themes/light.css") << false << QByteArray("\r\n");
    QTest::newRow("dark") << QStringLiteral(":/themes/dark.css") << true << QByteArray("\n");
}

void TestStyleHelper::shippedThemeFiles()
{
    QFETCH(QString, path);
    QFETCH(bool, dark);
    QFETCH(QByteArray, lineEnd);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The header check includes the line ending, so the file's line-end style is tested from its
    // first line on.
    QVERIFY(bytes.startsWith(":root {" + lineEnd));
    QVERIFY(bytes.trimmed().endsWith('}'));
    // LF files must hold no carriage return at all; CR LF files need one before every newline, so
    // the two counts match.
    if (lineEnd == "\n")
        QVERIFY(!bytes.contains('\r'));
    else
        QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));

    // Every variable of the table, in its order, with its value.
    QStringList namesInFile;
    // Matches a variable line: optional indentation, a name of lower-case letters and dashes after
    // --z-, exactly one blank after the colon and a semicolon at the end; a line in any other form
    // is missing from namesInFile and fails the order check.
    const QRegularExpression line(QStringLiteral("^\\s*(--z-[a-z-]+): (.*);\\s*$"),
                                  QRegularExpression::MultilineOption);
    auto matches = line.globalMatch(QString::fromUtf8(bytes));
    while (matches.hasNext())
        namesInFile.append(matches.next().captured(1));
    QStringList expectedNames;
    QMap<QString, QString> expected;
    for (const ThemeRow& row : kThemeTable) {
        expectedNames.append(QLatin1String(row.name));
        expected.insert(QLatin1String(row.name), QLatin1String(dark ? row.dark : row.light));
    }
    QCOMPARE(namesInFile, expectedNames);
    // The same file is checked three ways: the names in file order, the parsed map, and the map
    // the service holds under that theme name.
    QCOMPARE(ThemeParser().parseTheme(QString::fromUtf8(bytes)), expected);
    QCOMPARE(m_service->themeVariables(dark ? QStringLiteral("dark") : QStringLiteral("light")), expected);
}

void TestStyleHelper::substitutionLongestNameFirst()
{
    m_service->selectTheme(QStringLiteral("light"));
    // Names that begin other names are replaced longest first: had --z-grid-time gone first it
    // would have eaten the start of --z-grid-time-text and left -text behind.
    QCOMPARE(m_service->replaceThemeColors(QStringLiteral("a: --z-grid-time-text; b: --z-grid-time;")),
             QStringLiteral("a: #666666; b: #B9B9B9;"));
    QCOMPARE(m_service->replaceThemeColors(QStringLiteral("--z-btn-hover-border --z-btn-hover-bg --z-bg")),
             QStringLiteral("#DDD #E1E5E9 #FFF"));
    // Unknown names stay; values are not scanned again.
    m_service->setCustomValue(QStringLiteral("--z-test-alias"), QStringLiteral("--z-unknown"));
    QCOMPARE(m_service->replaceThemeColors(QStringLiteral("--z-test-alias --z-nothing")),
             QStringLiteral("--z-unknown --z-nothing"));
    // A short custom name never eats the start of a longer theme name.
    m_service->setCustomValue(QStringLiteral("--z-grid"), QStringLiteral("X"));
    QCOMPARE(m_service->replaceThemeColors(QStringLiteral("--z-grid --z-grid-line")), QStringLiteral("X #E0E0E0"));
}

void TestStyleHelper::customValueWins()
{
    m_service->selectTheme(QStringLiteral("light"));
    // setCustomValue emits changed once per call.
    QSignalSpy changed(m_service, &StyleHelper::changed);
    m_service->setCustomValue(QStringLiteral("--z-tooltip-color"), QStringLiteral("#F00"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_service->getThemeValue(QStringLiteral("--z-tooltip-color")), QStringLiteral("#F00"));
    // ThemeColor parses the value as a QColor; #F00 is pure red.
    QCOMPARE(StyleHelper::ThemeColor(QStringLiteral("--z-tooltip-color")), QColor(Qt::red));
    QCOMPARE(m_service->replaceThemeColors(QStringLiteral("--z-tooltip-color")), QStringLiteral("#F00"));
    // The sheet takes it at the next selection only.
    QVERIFY(!m_service->styleSheet().contains(QLatin1String("#F00")));
    m_service->selectTheme(QStringLiteral("light"));
    QVERIFY(m_service->styleSheet().contains(QLatin1String("color: #F00;")));
    // Same value as both themes have, so later tests see the shipped look.
    m_service->setCustomValue(QStringLiteral("--z-tooltip-color"), QStringLiteral("#575757"));

    // Lookups: fallback only for unknown names; an unreadable colour is invalid.
    QCOMPARE(StyleHelper::ThemeValue(QStringLiteral("--z-none"), QStringLiteral("fb")), QStringLiteral("fb"));
    QCOMPARE(StyleHelper::ThemeColor(QStringLiteral("--z-none"), Qt::green), QColor(Qt::green));
    // --z-check holds a quoted resource path, which does not parse as a colour, so the result is
    // invalid instead of the green fallback.
    QVERIFY(!StyleHelper::ThemeColor(QStringLiteral("--z-check"), Qt::green).isValid());
}

void TestStyleHelper::unknownThemeOnlyEmits()
{
    m_service->selectTheme(QStringLiteral("light"));
    // The application sheet is saved so the check below can show that the failed selection left it
    // as it was.
    const QString sheet = qApp->styleSheet();
    QSignalSpy changed(m_service, &StyleHelper::changed);
    // Theme names are case-sensitive: Dark is not the registered dark, so nothing changes except
    // one changed signal.
    m_service->selectTheme(QStringLiteral("Dark"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_service->currentTheme(), QStringLiteral("light"));
    QVERIFY(!m_service->isDark());
    QCOMPARE(qApp->styleSheet(), sheet);
}

void TestStyleHelper::themeWithDarkInCapitals()
{
    // Registers the dark file a second time under another name; a name holding DARK in capitals is
    // expected to count as dark, with white as the main colour and Fusion as the widget style.
    m_service->addThemeFile(QStringLiteral(":/themes/dark.css"), QStringLiteral("Night DARK"));
    m_service->selectTheme(QStringLiteral("Night DARK"));
    QVERIFY(m_service->isDark());
    QCOMPARE(StyleHelper::MainColor(), QColor(Qt::white));
    QCOMPARE(m_service->widgetStyle(), QStringLiteral("Fusion"));
    m_service->selectTheme(QStringLiteral("light"));
    QVERIFY(!m_service->isDark());
    QCOMPARE(StyleHelper::MainColor(), QColor(0x30, 0x30, 0x30));
}

void TestStyleHelper::styleChoice_data()
{
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("chosen");
    // Rows give the wanted style, the keys on offer and the expected pick: an exact match first,
    // then the first listed key the wanted name contains ignoring case, then the first key, and an
    // empty string when there are no keys.
    QTest::newRow("windows machine") << "windowsvista" << QStringList{"windowsvista", "Windows", "Fusion"}
                                     << "windowsvista";
    QTest::newRow("debian") << "windowsvista" << QStringList{"Windows", "Fusion"} << "Windows";
    QTest::newRow("contained, first listed wins")
        << "windowsvista" << QStringList{"Fusion", "vista", "Windows"} << "vista";
    QTest::newRow("nothing contained: first key") << "windowsvista" << QStringList{"Fusion", "Breeze"} << "Fusion";
    QTest::newRow("exact match is case-sensitive")
        << "Fusion" << QStringList{"Windows", "fusion"} << "fusion";
    QTest::newRow("dark theme") << "Fusion" << QStringList{"Windows", "Fusion"} << "Fusion";
    QTest::newRow("no keys") << "Fusion" << QStringList{} << QString();
}

void TestStyleHelper::styleChoice()
{
    QFETCH(QString, wanted);
    QFETCH(QStringList, keys);
    QFETCH(QString, chosen);
    QCOMPARE(StyleHelper::ChooseStyleKey(wanted, keys), chosen);
}

void TestStyleHelper::styleOnThisMachine()
{
    // The keys depend on platform and build, so the expectations below are computed with
    // ChooseStyleKey from this same list.
    const QStringList keys = QStyleFactory::keys();
    qInfo() << "Available styles:" << keys;
    // The installed style object is the application's base style (Qt deletes
    // a replaced one), so widgetStyle() reports what the widgets really get.
    m_service->selectTheme(QStringLiteral("dark"));
    QCOMPARE(m_service->widgetStyle(), StyleHelper::ChooseStyleKey(QStringLiteral("Fusion"), keys));
    QCOMPARE(m_service->widgetStyle(), QStringLiteral("Fusion"));
    m_service->selectTheme(QStringLiteral("light"));
    const QString lightStyle = StyleHelper::ChooseStyleKey(QStringLiteral("windowsvista"), keys);
    qInfo() << "The light theme gets the style" << lightStyle;
    QCOMPARE(m_service->widgetStyle(), lightStyle);
#ifndef Q_OS_WIN
    // Off Windows the vista style is absent, so the light theme is expected to fall back to the
    // plain Windows style.
    QCOMPARE(lightStyle, QStringLiteral("Windows"));
#endif
    // A style set by someone else is noticed, and the next selection restores ours.
    QApplication::setStyle(QStringLiteral("Fusion"));
    // widgetStyle reports empty as soon as the application style is not the one the service
    // installed.
    QCOMPARE(m_service->widgetStyle(), QString());
    m_service->selectTheme(QStringLiteral("light"));
    QCOMPARE(m_service->widgetStyle(), lightStyle);
}

void TestStyleHelper::appliedSheet_data()
{
    // Rows come from a shared helper and supply the theme column fetched below.
    ThemeTesting::addThemeRows();
}

void TestStyleHelper::appliedSheet()
{
    QFETCH(QString, theme);
    g_messages.clear();
    // Qt reports style sheet parse errors through the message handler, so every message during
    // selection and polishing is collected and filtered below.
    g_previousHandler = qInstallMessageHandler(collectMessages);
    m_service->selectTheme(theme);

    // Polish one widget of every class the sheet styles, so that Qt parses
    // every rule it holds.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QPushButton(QStringLiteral("Button")));
    layout->addWidget(new QLineEdit(QStringLiteral("Text")));
    layout->addWidget(new QComboBox);
    layout->addWidget(new QSpinBox);
    layout->addWidget(new QCheckBox(QStringLiteral("Check")));
    layout->addWidget(new QScrollBar(Qt::Horizontal));
    // Named so that any rule selecting this object name is parsed as well.
    auto* table = new QTableWidget(3, 3);
    table->setObjectName(QStringLiteral("sortableTable"));
    layout->addWidget(table);
    auto* tabs = new QTabWidget;
    tabs->addTab(new QWidget, QStringLiteral("Tab"));
    layout->addWidget(tabs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Grabbing paints every widget, so rules used only while drawing are applied too.
    window.grab();
    // The previous handler is restored before any check, because a failing check returns from the
    // function at once.
    qInstallMessageHandler(g_previousHandler);

    // The case-insensitive pattern matches both spellings, stylesheet and style sheet.
    const QStringList parseWarnings = g_messages.filter(QRegularExpression(QStringLiteral("(?i)style ?sheet")));
    QVERIFY2(parseWarnings.isEmpty(), qPrintable(parseWarnings.join(QLatin1Char('\n'))));

    const QString sheet = qApp->styleSheet();
    QCOMPARE(sheet, m_service->styleSheet());
    QVERIFY(!sheet.isEmpty());
    // A leftover --z- name means a variable got no value in this theme; the failure message shows
    // 80 characters from the first one.
    QVERIFY2(!sheet.contains(QLatin1String("--z-")), qPrintable(sheet.mid(sheet.indexOf(QLatin1String("--z-")), 80)));

    // Images come from the theme's own files.
    const bool dark = theme == QLatin1String("dark");
    QVERIFY(sheet.contains(dark ? QLatin1String("\":/icons/check-dark.svg\"") : QLatin1String("\":/icons/check.svg\"")));
    // Only the dark theme may refer to -dark.svg files.
    QCOMPARE(sheet.contains(QLatin1String("-dark.svg")), dark);

    // Every url() target exists in the compiled-in trees.
    QStringList targets;
    // Captures the target of each url(), with or without double quotes and blanks inside the
    // parentheses.
    const QRegularExpression url(QStringLiteral("url\\(\\s*\"?([^\")]+)\"?\\s*\\)"));
    auto matches = url.globalMatch(sheet);
    while (matches.hasNext())
        targets.append(matches.next().captured(1));
    targets.removeDuplicates();
    QVERIFY(!targets.isEmpty());
    // When the :/icons tree is not compiled in, its targets are skipped and the test ends with
    // QSKIP after checking the rest.
    const bool iconsRegistered = QDir(QStringLiteral(":/icons")).exists();
    QStringList missing;
    for (const QString& target : std::as_const(targets)) {
        if (!iconsRegistered && target.startsWith(QLatin1String(":/icons/")))
            continue;
        if (!QFile::exists(target))
            missing.append(target);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    if (!iconsRegistered)
        QSKIP("The \":/icons\" tree is not compiled into this build; its url() targets are not checked");
}

void TestStyleHelper::missingFiles()
{
    g_messages.clear();
    g_previousHandler = qInstallMessageHandler(collectMessages);
    m_service->addStyleFile(QStringLiteral(":/themes/none.css"));
    m_service->addThemeFile(QStringLiteral(":/themes/none.css"), QStringLiteral("none"));
    qInstallMessageHandler(g_previousHandler);
    // Both calls fail on the missing file; the check needs the exact message, quoted path
    // included, and a theme whose file is missing is not registered.
    QVERIFY(g_messages.contains(QStringLiteral("STYLE FILE NOT ADDED \":/themes/none.css\"")));
    QVERIFY(!m_service->themes().contains(QStringLiteral("none")));
}

void TestStyleHelper::buttonAndLabelIcons()
{
    const QString path = fixturePath(QStringLiteral("plain.svg"));
    m_service->selectTheme(QStringLiteral("light"));

    QPushButton button;
    StyleHelper::SetButtonIcon(&button, path, QStringLiteral("#FFF"));
    // Comparing cacheKey values requires the button to hold the very icon MediaHelper returns for
    // the same arguments, not an equal copy made anew.
    const qint64 lightKey = MediaHelper::icon(path).cacheKey();
    const qint64 darkKey = MediaHelper::iconColored(path, QStringLiteral("#FFF"), QStringLiteral("#303030")).cacheKey();
    QCOMPARE(button.icon().cacheKey(), lightKey);
    // Each theme selection swaps the bound button's icon, in both directions.
    m_service->selectTheme(QStringLiteral("dark"));
    QCOMPARE(button.icon().cacheKey(), darkKey);
    m_service->selectTheme(QStringLiteral("light"));
    QCOMPARE(button.icon().cacheKey(), lightKey);

    // A null dark icon: set once, not bound.
    QPushButton once;
    const QIcon first = MediaHelper::icon(fixturePath(QStringLiteral("filled.svg")));
    // With a null dark icon the button is set once and not bound, so the icon cleared below stays
    // null after a switch.
    StyleHelper::SetButtonIcon(&once, first, QIcon());
    QCOMPARE(once.icon().cacheKey(), first.cacheKey());
    once.setIcon(QIcon());
    m_service->selectTheme(QStringLiteral("dark"));
    QVERIFY(once.icon().isNull());

    // A label shows the pixmap of its size at the call, of the theme's icon.
    QLabel label;
    label.resize(24, 24);
    // The pixmap is rendered at the label's size when this call runs, 24x24 here, and under the
    // dark theme selected a few lines earlier.
    StyleHelper::SetLabelIcon(&label, fixturePath(QStringLiteral("filled.svg")), QStringLiteral("#FFF"));
    QCOMPARE(label.pixmap().size(), QSize(24, 24));
    const QImage darkImage = label.pixmap().toImage();
    m_service->selectTheme(QStringLiteral("light"));
    const QImage lightImage = label.pixmap().toImage();
    // At (6, 12) the fixture is drawn #303030 in the light image and white in the dark one, while
    // at (18, 12) the dark image keeps a red of #E00000.
    QCOMPARE(QColor(lightImage.pixel(6, 12)), QColor(0x30, 0x30, 0x30));
    QCOMPARE(QColor(darkImage.pixel(6, 12)), QColor(Qt::white));
    QCOMPARE(QColor(darkImage.pixel(18, 12)), QColor(0xE0, 0, 0));

    // A theme-variable icon follows the variable's value.
    QPushButton accent;
    // Bound to a theme variable: the icon is rebuilt with the variable's value on each selection,
    // #7AC under light and #159 under dark according to the theme table.
    m_service->setButtonIconThemeColor(&accent, path, QStringLiteral("--z-accent"));
    QCOMPARE(accent.icon().cacheKey(),
             MediaHelper::iconColored(path, QStringLiteral("#7AC"), QStringLiteral("#303030")).cacheKey());
    m_service->selectTheme(QStringLiteral("dark"));
    QCOMPARE(accent.icon().cacheKey(),
             MediaHelper::iconColored(path, QStringLiteral("#159"), QStringLiteral("#303030")).cacheKey());

    // Menu actions follow as buttons do; ShowIconsInMenu turns their icons on.
    QMenu menu;
    QAction* action = menu.addAction(QStringLiteral("Item"));
    action->setIconVisibleInMenu(false);
    m_service->setMenuActionIcon(action, path, QStringLiteral("#FFF"));
    // The current theme is dark here, so the action gets the dark icon at once.
    QCOMPARE(action->icon().cacheKey(), darkKey);
    StyleHelper::ShowIconsInMenu(&menu);
    // A null menu is ignored.
    StyleHelper::ShowIconsInMenu(nullptr);
    QVERIFY(action->isIconVisibleInMenu());
    m_service->selectTheme(QStringLiteral("light"));
    QCOMPARE(action->icon().cacheKey(), lightKey);
}

void TestStyleHelper::destroyedTargetsAreDropped()
{
    m_service->selectTheme(QStringLiteral("light"));
    int calls = 0;
    auto* widget = new QWidget;
    // Link calls the function once at once and again on each theme selection while the target
    // lives; the lambda holds a raw pointer, so the later selections rely on the service dropping
    // the binding when the widget is destroyed.
    StyleHelper::Link(widget, [&calls, widget]() {
        ++calls;
        widget->setProperty("touched", calls); // would crash on a destroyed widget
    });
    QCOMPARE(calls, 1);
    // A null target is neither called nor bound.
    StyleHelper::Link(nullptr, [&calls]() { ++calls; });
    QCOMPARE(calls, 1);
    m_service->selectTheme(QStringLiteral("dark"));
    QCOMPARE(calls, 2);
    delete widget;
    m_service->selectTheme(QStringLiteral("light"));
    m_service->selectTheme(QStringLiteral("dark"));
    // The selections after the delete leave the count at 2.
    QCOMPARE(calls, 2);

    // The theme-bound setters drop their targets too.
    auto* background = new QWidget;
    // Each of the three bindings here targets a widget deleted a few lines later.
    m_service->setStyledBackground(background, QStringLiteral("--z-panel-bg"));
    auto* button = new QPushButton;
    StyleHelper::SetButtonIcon(button, fixturePath(QStringLiteral("plain.svg")));
    // Wrap returns a new ZRectangle with the label as its child, so deleting the rectangle deletes
    // the label as well.
    auto* rectangle = StyleHelper::Wrap(new QLabel(QStringLiteral("x")), QStringLiteral("--z-bg"));
    delete background;
    delete button;
    delete rectangle;
    // These selections pass only if none of the three bindings reaches its destroyed target.
    m_service->selectTheme(QStringLiteral("light"));
    m_service->selectTheme(QStringLiteral("dark"));
    m_service->selectTheme(QStringLiteral("light"));
}

void TestStyleHelper::rectangleAndBackgroundBindings()
{
    m_service->selectTheme(QStringLiteral("light"));
    auto* label = new QLabel(QStringLiteral("content"));
    // Wrap leaves the rectangle without a parent, so unique_ptr owns it; the first variable
    // colours the background and the second the border.
    std::unique_ptr<ZRectangle> wrapped(StyleHelper::Wrap(label, QStringLiteral("--z-panel-bg"),
                                                          QStringLiteral("--z-btn-border")));
    QCOMPARE(wrapped->parent(), nullptr);
    QCOMPARE(label->parentWidget(), wrapped.get());
    QCOMPARE(wrapped->layout()->contentsMargins(), QMargins());
    QCOMPARE(wrapped->background(), QColor(0xCC, 0xCC, 0xCC));
    QCOMPARE(wrapped->borderColor(), QColor(0xCC, 0xCC, 0xCC));
    m_service->selectTheme(QStringLiteral("dark"));
    QCOMPARE(wrapped->background(), QColor(0x29, 0x29, 0x29));
    QCOMPARE(wrapped->borderColor(), QColor(0x55, 0x55, 0x55));

    // Only the named colours are bound; an unknown border name is transparent.
    ZRectangle onlyBackground(Qt::green);
    // An empty border name binds only the background; the theme is dark here, so --z-bg gives
    // #222.
    m_service->setZRectColor(&onlyBackground, QStringLiteral("--z-bg"), QString());
    QCOMPARE(onlyBackground.background(), QColor(0x22, 0x22, 0x22));
    QVERIFY(!onlyBackground.hasBorder());
    ZRectangle unknownBorder;
    // An unknown border name yields transparent, and the empty background name leaves the default
    // transparent background.
    m_service->setZRectColor(&unknownBorder, QString(), QStringLiteral("--z-none"));
    QCOMPARE(unknownBorder.borderColor(), QColor(Qt::transparent));
    QCOMPARE(unknownBorder.background(), QColor(Qt::transparent));

    ZRectangle withFallbacks;
    // Fallbacks apply only where no name is given: the empty background takes yellow, while the
    // known --z-accent takes its dark value #159 instead of red.
    m_service->setZRectColorWithBorder(&withFallbacks, QString(), QStringLiteral("--z-accent"), Qt::yellow, Qt::red);
    QCOMPARE(withFallbacks.background(), QColor(Qt::yellow));
    QCOMPARE(withFallbacks.borderColor(), QColor(0x11, 0x55, 0x99));

    QWidget panel;
    // setStyledBackground turns on autofill and writes the variable's colour into the Window role,
    // and later selections update it.
    m_service->setStyledBackground(&panel, QStringLiteral("--z-idle-bg"));
    QVERIFY(panel.autoFillBackground());
    QCOMPARE(panel.palette().color(QPalette::Window), QColor(0x33, 0x33, 0x33));
    m_service->selectTheme(QStringLiteral("light"));
    QCOMPARE(panel.palette().color(QPalette::Window), QColor(0xDD, 0xDD, 0xDD));
}

// A style sheet puts back the palette a widget had at its previous polish
// each time it polishes the widget anew. A background bound to the theme
// still shows the theme chosen last: after a move under a parent with a
// style sheet of its own (as a tab widget's page has) and back, and after an
// ancestor's style sheet changed, whichever came first.
void TestStyleHelper::backgroundHoldsThroughNewPolish()
{
    m_service->selectTheme(QStringLiteral("light"));
    QWidget window;
    window.resize(200, 200);
    auto* layout = new QVBoxLayout(&window);
    auto* plain = new QWidget;
    plain->setLayout(new QVBoxLayout);
    auto* styled = new QWidget;
    styled->setLayout(new QVBoxLayout);
    styled->setStyleSheet(QStringLiteral("QLabel { font-weight: bold }"));
    layout->addWidget(plain);
    layout->addWidget(styled);
    auto* panel = new QWidget;
    panel->setMinimumSize(40, 40);
    m_service->setStyledBackground(panel, QStringLiteral("--z-bg"));
    plain->layout()->addWidget(panel);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Samples the panel's centre in a fresh grab, so the result is the colour actually drawn
    // rather than the palette entry.
    const auto shown = [&window, panel] {
        const QImage image = ThemeTesting::grabOf(window);
        return ThemeTesting::pixelAt(image, panel->mapTo(&window, panel->rect().center())).name();
    };
    // Adding to another layout reparents the panel, which hides it, so it is shown again.
    const auto moveTo = [panel](QWidget* parent) {
        parent->layout()->addWidget(panel);
        panel->show();
    };
    QCOMPARE(shown(), QStringLiteral("#ffffff"));

    m_service->selectTheme(QStringLiteral("dark"));
    // Selects first and moves after, so the repolish under the styled parent must keep the colour
    // just chosen.
    moveTo(styled);
    QCOMPARE(shown(), QStringLiteral("#222222"));
    moveTo(plain);
    QCOMPARE(shown(), QStringLiteral("#222222"));

    m_service->selectTheme(QStringLiteral("light"));
    moveTo(styled);
    QCOMPARE(shown(), QStringLiteral("#ffffff"));
    m_service->selectTheme(QStringLiteral("dark"));
    moveTo(plain);
    QCOMPARE(shown(), QStringLiteral("#222222"));

    m_service->selectTheme(QStringLiteral("light"));
    // Changing an ancestor's sheet repolishes the panel without any move.
    window.setStyleSheet(QStringLiteral("QLabel { font-weight: normal }"));
    QCOMPARE(shown(), QStringLiteral("#ffffff"));
}

void TestStyleHelper::cleanEndsBindings()
{
    m_service->selectTheme(QStringLiteral("light"));
    QWidget target;
    int calls = 0;
    // false skips the immediate call, so calls stays 0 until the next selection.
    StyleHelper::Link(&target, [&calls]() { ++calls; }, false);
    QCOMPARE(calls, 0);
    m_service->selectTheme(QStringLiteral("dark"));
    QCOMPARE(calls, 1);
    QWidget background;
    m_service->setStyledBackground(&background, QStringLiteral("--z-bg"));
    // Polished once under dark, so the new sheet that the light selection brings would repolish it
    // and restore a palette; the dark colour must still hold afterwards.
    background.ensurePolished();
    // Ends every binding made so far, Link functions and styled backgrounds alike.
    StyleHelper::Clean();
    m_service->selectTheme(QStringLiteral("light"));
    QCOMPARE(calls, 1);
    // Nor does the background follow, also when the new sheet polishes it.
    QCOMPARE(background.palette().color(QPalette::Window), QColor(0x22, 0x22, 0x22));
    // New bindings work after a clean.
    StyleHelper::Link(&target, [&calls]() { ++calls; }, false);
    m_service->selectTheme(QStringLiteral("dark"));
    QCOMPARE(calls, 2);
}

void TestStyleHelper::coloredIconKeepsItsTheme()
{
    const QString path = fixturePath(QStringLiteral("plain.svg"));
    m_service->selectTheme(QStringLiteral("dark"));
    // ColoredIcon fixes its colour from the theme current at creation: made under dark it stays
    // green after the switch, while the same call under light gives blue.
    const QIcon darkIcon = StyleHelper::ColoredIcon(path, QStringLiteral("#0F0"), QStringLiteral("#00F"));
    m_service->selectTheme(QStringLiteral("light"));
    QCOMPARE(QColor(darkIcon.pixmap(24, 24).toImage().pixel(12, 12)), QColor(Qt::green));
    const QIcon lightIcon = StyleHelper::ColoredIcon(path, QStringLiteral("#0F0"), QStringLiteral("#00F"));
    QCOMPARE(QColor(lightIcon.pixmap(24, 24).toImage().pixel(12, 12)), QColor(Qt::blue));
}

void TestStyleHelper::interlinkFollowsScheme()
{
    ColorSchemeSource* scheme = ColorSchemeSource::Instance();
    scheme->setOverride(ColorSchemeSource::Scheme::Unknown);
    m_service->selectTheme(QStringLiteral("dark"));

    ThemeSettings settings;
    // A null settings object or an empty property name is ignored, leaving the dark theme
    // selected.
    StyleHelper::InterlinkTheme(nullptr, QStringLiteral("ColorTheme"));
    StyleHelper::InterlinkTheme(&settings, QString());
    QCOMPARE(m_service->currentTheme(), QStringLiteral("dark"));

    // System with an unknown scheme is light.
    StyleHelper::InterlinkTheme(&settings, QStringLiteral("ColorTheme"));
    QCOMPARE(m_service->currentTheme(), QStringLiteral("light"));
    scheme->setOverride(ColorSchemeSource::Scheme::Dark);
    QCOMPARE(m_service->currentTheme(), QStringLiteral("dark"));
    scheme->setOverride(ColorSchemeSource::Scheme::Light);
    QCOMPARE(m_service->currentTheme(), QStringLiteral("light"));

    // Dark follows the property; other properties do nothing.
    QSignalSpy changed(m_service, &StyleHelper::changed);
    // One property change emits changed exactly once.
    settings.setColorTheme(StyleHelper::Dark);
    QCOMPARE(m_service->currentTheme(), QStringLiteral("dark"));
    QCOMPARE(changed.count(), 1);
    // A change of a property with another name is ignored.
    emit settings.propertyChanged(QStringLiteral("ColorThemeX"));
    QCOMPARE(changed.count(), 1);

    // Light: scheme changes no longer change the theme.
    settings.setColorTheme(StyleHelper::Light);
    QCOMPARE(m_service->currentTheme(), QStringLiteral("light"));
    scheme->setOverride(ColorSchemeSource::Scheme::Dark);
    QCOMPARE(m_service->currentTheme(), QStringLiteral("light"));

    // Back to System: the current scheme applies at once.
    settings.setColorTheme(StyleHelper::System);
    QCOMPARE(m_service->currentTheme(), QStringLiteral("dark"));
    scheme->setOverride(ColorSchemeSource::Scheme::Unknown);
    QCOMPARE(m_service->currentTheme(), QStringLiteral("light"));
}

void TestStyleHelper::interlinkSurvivesDestroyedSettings()
{
    ColorSchemeSource* scheme = ColorSchemeSource::Instance();
    scheme->setOverride(ColorSchemeSource::Scheme::Unknown);
    auto* settings = new ThemeSettings;
    // Linked while the value is System and the scheme Unknown, so the theme becomes light and
    // scheme overrides then drive it.
    StyleHelper::InterlinkTheme(settings, QStringLiteral("ColorTheme"));

    // A linked widget destroyed between switches is not touched again.
    auto* button = new QPushButton;
    StyleHelper::SetButtonIcon(button, fixturePath(QStringLiteral("plain.svg")));
    scheme->setOverride(ColorSchemeSource::Scheme::Dark);
    QCOMPARE(m_service->currentTheme(), QStringLiteral("dark"));
    delete button;
    scheme->setOverride(ColorSchemeSource::Scheme::Light);
    QCOMPARE(m_service->currentTheme(), QStringLiteral("light"));

    // Nor is a destroyed settings object.
    delete settings;
    m_service->selectTheme(QStringLiteral("light"));
    scheme->setOverride(ColorSchemeSource::Scheme::Dark);
    QCOMPARE(m_service->currentTheme(), QStringLiteral("light"));
    // Resets the override so later tests start from an Unknown scheme.
    scheme->setOverride(ColorSchemeSource::Scheme::Unknown);
}

void TestStyleHelper::enumRegistration()
{
    // The enum is registered under its qualified and its bare name, and both resolve to the same
    // meta type.
    QVERIFY(QMetaType::fromName("StyleHelper::ColorThemeEnum").isValid());
    QCOMPARE(QMetaType::fromName("ColorThemeEnum"), QMetaType::fromType<StyleHelper::ColorThemeEnum>());
    QString text;
    // QDebug prints the enum by its key name, not just as a number.
    QDebug(&text) << StyleHelper::Dark;
    QVERIFY2(text.contains(QLatin1String("Dark")), qPrintable(text));

    // Stored and read back by key name.
    ThemeSettings settings;
    settings.setColorTheme(StyleHelper::Dark);
    // Saving writes the key name Dark as element text, and loading a fresh object from that XML
    // reads it back.
    const QString xml = settings.metaDescriptor()->saveAsXmlString();
    QVERIFY2(xml.contains(QLatin1String("<ColorTheme>Dark</ColorTheme>")), qPrintable(xml));
    ThemeSettings other;
    QVERIFY(other.metaDescriptor()->loadFromXmlString(xml));
    QCOMPARE(other.getColorTheme(), StyleHelper::Dark);
}

VASOMER_TEST_WIDGETS_MAIN(TestStyleHelper)
#include "tst_stylehelper.moc"
