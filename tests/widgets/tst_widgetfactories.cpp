// The widget factories of UIHelper: style-sheet texts, link buttons through
// the desktop services, icon buttons that follow the theme, SVG conversion.

#include "openedlinks.h"
#include "testsupport.h"
#include "themetesting.h"

#include "widgets/controls/uihelper.h"
#include "widgets/controls/zpushbutton.h"
#include "widgets/helpers/mediahelper.h"
#include "widgets/theme/stylehelper.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QUrl>

namespace {

// Folder of the test data files, taken from the VASOMER_TEST_DATA_DIR macro; the data-file paths
// below are built from it, while kHome is a resource path.
const QString kData = QStringLiteral(VASOMER_TEST_DATA_DIR);
const QString kHome = QStringLiteral(":/icons/home.svg");
// rootfill.svg is the file whose root tag starts with a fill attribute of #303030 and whose
// natural size is 24 by 12, as svgConversion checks.
const QString kRootFill = kData + QStringLiteral("/rootfill.svg");

// Reads the middle pixel, e.g. pixel (12, 6) of a 24×12 pixmap; the QColor(QRgb) constructor drops
// alpha, so the result is always opaque and compares against opaque colours.
QColor centre(const QPixmap& pixmap)
{
    return QColor(pixmap.toImage().pixel(pixmap.width() / 2, pixmap.height() / 2));
}

} // namespace

class TestWidgetFactories : public QObject
{
    Q_OBJECT

private slots:
    // Themes are registered before one is selected so the name "light" is known; the tests that
    // switch to dark select light again so later tests see the same starting theme.
    void initTestCase();

    void generateLabel_data();
    void generateLabel();
    void labelWithNameAndIconWidget();
    void linkButton_data();
    void linkButton();

    void simpleBtn();
    void btnColours_data();
    void btnColours();
    void btnFollowsThemeChange();
    void imageButtons();
    void svgButtons();
    void smartSvgButton();
    void missingIconGivesEmptyIcon();

    void svgConversion();
    void findValidResource();

private:
    // The links the buttons open; nothing is launched.
    OpenedLinks m_links{{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                         QStringLiteral("file")}};
};

void TestWidgetFactories::initTestCase()
{
    StyleHelper* service = StyleHelper::Instance();
    ThemeTesting::registerThemes();
    service->selectTheme(QStringLiteral("light"));
}

// Each row pairs the arguments with the exact sheet expected, so any change in order, spacing or
// case of the generated text fails.
void TestWidgetFactories::generateLabel_data()
{
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("sheet");

    // A size of 0 or less leaves out font-size, false leaves out font-weight and an empty family
    // leaves out font-family; colours come out as lowercase #rrggbb, and a transparent colour as
    // the word "transparent".
    QTest::newRow("all") << 15 << QColor(0x33, 0xBB, 0x00) << true << "Open Sans"
                         << "QLabel { font-size: 15px; color: #33bb00; font-weight: bold; font-family: Open Sans; }";
    QTest::newRow("size 0, bold, family") << 0 << QColor(Qt::red) << true << "Arial"
                                          << "QLabel { color: #ff0000; font-weight: bold; font-family: Arial; }";
    QTest::newRow("colour only") << 0 << QColor(0x30, 0x30, 0x30) << false << ""
                                 << "QLabel { color: #303030; }";
    QTest::newRow("negative size") << -3 << QColor(Qt::white) << false << "Mono"
                                   << "QLabel { color: #ffffff; font-family: Mono; }";
    QTest::newRow("transparent") << 12 << QColor(Qt::transparent) << false << ""
                                 << "QLabel { font-size: 12px; color: transparent; }";
}

void TestWidgetFactories::generateLabel()
{
    QFETCH(int, fontSize);
    QFETCH(QColor, colour);
    QFETCH(bool, bold);
    QFETCH(QString, family);
    QFETCH(QString, sheet);
    // The factory returns a label with no parent, so the unique_ptr is its only owner.
    std::unique_ptr<QLabel> label(UIHelper::GenerateLabel(QStringLiteral("SBP"), fontSize, colour, bold, family));
    QCOMPARE(label->text(), QStringLiteral("SBP"));
    QCOMPARE(label->styleSheet(), sheet);
    QVERIFY(!label->parent());
    // GenerateBoldLabel has no bold flag, so it is compared only in rows where bold is true; its
    // sheet must equal GenerateLabel's with bold set.
    if (bold) {
        std::unique_ptr<QLabel> boldLabel(UIHelper::GenerateBoldLabel(QStringLiteral("SBP"), fontSize, colour, family));
        QCOMPARE(boldLabel->styleSheet(), sheet);
    }
}

void TestWidgetFactories::labelWithNameAndIconWidget()
{
    QWidget parent;
    // With a parent given, the label belongs to that widget and is destroyed with it, so no
    // unique_ptr is used here.
    QLabel* named = UIHelper::GenerateLabelWithName(QStringLiteral("Hint"), QStringLiteral("subtext"), &parent);
    QCOMPARE(named->objectName(), QStringLiteral("subtext"));
    QCOMPARE(named->parentWidget(), &parent);
    QCOMPARE(named->text(), QStringLiteral("Hint"));

    const QIcon icon = MediaHelper::iconColored(kHome, QStringLiteral("#E00000"));
    // The two overloads take a QSize or a width and height; both fix minimum and maximum, e.g. 20
    // and 16 give a 20×16 maximum and a pixmap 16 high.
    std::unique_ptr<QLabel> a(UIHelper::GenerateIconWidget(icon, QSize(32, 32)));
    std::unique_ptr<QLabel> b(UIHelper::GenerateIconWidget(icon, 20, 16));
    QCOMPARE(a->minimumSize(), QSize(32, 32));
    QCOMPARE(a->maximumSize(), QSize(32, 32));
    QCOMPARE(b->maximumSize(), QSize(20, 16));
    QCOMPARE(a->pixmap().size(), QSize(32, 32));
    QCOMPARE(b->pixmap().height(), 16);
    // Pixel (16, 11) of the 32×32 pixmap falls on the drawing, so it shows the #E00000 tint the
    // icon was made with.
    QCOMPARE(QColor(a->pixmap().toImage().pixel(16, 11)), QColor(0xE0, 0, 0)); // the roof
}

void TestWidgetFactories::linkButton_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shownTooltip");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QUrl>("opened");

    // An empty text makes the link the caption and an empty tooltip makes the link the tooltip; an
    // empty object name passed explicitly stays empty, unlike the default used at the end of
    // linkButton.
    QTest::newRow("bare link") << "https://example.org/manual" << "" << "" << ""
                               << "https://example.org/manual" << "https://example.org/manual" << ""
                               << QUrl(QStringLiteral("https://example.org/manual"));
    QTest::newRow("text and tooltip") << "mailto:lab@example.org" << "Write to us" << "E-mail" << "accent"
                                      << "Write to us" << "E-mail" << "accent"
                                      << QUrl(QStringLiteral("mailto:lab@example.org"));
    // The URL is parsed tolerantly: the space is opened as %20 while the tooltip keeps the link as
    // typed.
    QTest::newRow("tolerant parsing") << "http://example.org/a b" << "Site" << "" << "linkButton"
                                      << "Site" << "http://example.org/a b" << "linkButton"
                                      << QUrl(QStringLiteral("http://example.org/a%20b"));
}

void TestWidgetFactories::linkButton()
{
    QFETCH(QString, link);
    QFETCH(QString, text);
    QFETCH(QString, tooltip);
    QFETCH(QString, objectName);
    QFETCH(QString, caption);
    QFETCH(QString, shownTooltip);
    QFETCH(QString, shownName);
    QFETCH(QUrl, opened);

    std::unique_ptr<QPushButton> button(UIHelper::GenerateLinkButton(link, text, tooltip, objectName));
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->toolTip(), shownTooltip);
    QCOMPARE(button->objectName(), shownName);
    QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(button->isFlat());

    // Cleared before the click so the comparison below sees only what this button opened.
    m_links.urls.clear();
    button->show();
    // The click is sent only once the button's window is exposed, so it lands on a shown widget.
    QVERIFY(QTest::qWaitForWindowExposed(button.get()));
    QTest::mouseClick(button.get(), Qt::LeftButton);
    // Exactly one URL, in parsed form, must have been opened; a click that opened nothing or
    // opened twice fails here.
    QCOMPARE(m_links.urls, QList<QUrl>{opened});

    // The default object name lets the style sheets show it as a link.
    std::unique_ptr<QPushButton> plain(UIHelper::GenerateLinkButton(link));
    // Only the link is passed here, so the name comes from the default argument rather than from
    // the row.
    QCOMPARE(plain->objectName(), QStringLiteral("linkButton"));
}

void TestWidgetFactories::simpleBtn()
{
    // With every optional argument left out there is no tooltip, name or sheet, yet the
    // pointing-hand cursor is still set and the button has no parent.
    std::unique_ptr<ZPushButton> bare(UIHelper::simpleBtn(QStringLiteral("Save")));
    QCOMPARE(bare->text(), QStringLiteral("Save"));
    QCOMPARE(bare->toolTip(), QString());
    QCOMPARE(bare->objectName(), QString());
    QCOMPARE(bare->styleSheet(), QString());
    QCOMPARE(bare->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!bare->parent());

    std::unique_ptr<ZPushButton> full(UIHelper::simpleBtn(QStringLiteral("Abort"), QStringLiteral("Stops now"),
                                                          QStringLiteral("negative"),
                                                          QStringLiteral("QPushButton { color: red; }")));
    QCOMPARE(full->toolTip(), QStringLiteral("Stops now"));
    QCOMPARE(full->objectName(), QStringLiteral("negative"));
    QCOMPARE(full->styleSheet(), QStringLiteral("QPushButton { color: red; }"));
}

void TestWidgetFactories::btnColours_data()
{
    // Each row gives the colour argument and the centre colour expected under the light and the
    // dark theme.
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("lightColour"); // the drawing's colour in each theme
    QTest::addColumn<QString>("darkColour");

    // An empty colour and the theme variable "--z-accent" change with the theme; fixed colours
    // stay the same, and "#FFF" is expected as "#FFFFFF" because QColor::name gives the long form,
    // which shown() uppercases.
    QTest::newRow("theme") << "" << "#303030" << "#FFFFFF";
    QTest::newRow("theme variable") << "--z-accent" << "#77AACC" << "#115599";
    QTest::newRow("fixed") << "#FFF" << "#FFFFFF" << "#FFFFFF";
    QTest::newRow("fixed red") << "#E00000" << "#E00000" << "#E00000";
}

void TestWidgetFactories::btnColours()
{
    QFETCH(QString, colour);
    QFETCH(QString, lightColour);
    QFETCH(QString, darkColour);
    StyleHelper* service = StyleHelper::Instance();
    service->selectTheme(QStringLiteral("light"));
    // Only the seventh argument, the colour, differs between rows; the other arguments are the
    // same in every row.
    std::unique_ptr<ZPushButton> button(UIHelper::btn(kHome, QStringLiteral("Home"), QStringLiteral("Go home"),
                                                      QSize(20, 20), QString(), QString(), colour));
    QCOMPARE(button->iconSize(), QSize(20, 20));
    QCOMPARE(button->text(), QStringLiteral("Home"));
    // The house's roof and walls fill the middle of the drawing.
    auto shown = [&button]() { return centre(button->icon().pixmap(QSize(24, 24))).name().toUpper(); };
    QCOMPARE(shown(), lightColour);
    // Switching to dark and back checks that the icon is rebuilt on each theme change, not fixed
    // at creation.
    service->selectTheme(QStringLiteral("dark"));
    QCOMPARE(shown(), darkColour);
    service->selectTheme(QStringLiteral("light"));
    QCOMPARE(shown(), lightColour);
}

void TestWidgetFactories::btnFollowsThemeChange()
{
    StyleHelper* service = StyleHelper::Instance();
    service->selectTheme(QStringLiteral("light"));
    std::unique_ptr<ZPushButton> button(UIHelper::btn(kHome, QString()));
    // Equal cache keys mean the button holds the very icon MediaHelper returns, not just one that
    // looks alike.
    const qint64 light = button->icon().cacheKey();
    QCOMPARE(light, MediaHelper::icon(kHome).cacheKey());
    service->selectTheme(QStringLiteral("dark"));
    const qint64 dark = button->icon().cacheKey();
    QVERIFY(dark != light);
    // In the dark theme the default icon is the coloured variant with these two colours, so its
    // key differs from the light one.
    QCOMPARE(dark, MediaHelper::iconColored(kHome, QStringLiteral("#FFF"), QStringLiteral("#303030")).cacheKey());
    service->selectTheme(QStringLiteral("light"));
    // Returning to light gives back the first key, so the light icon is shared again rather than
    // rendered anew.
    QCOMPARE(button->icon().cacheKey(), light);

    // "qrc:/" paths mean the same drawing.
    std::unique_ptr<ZPushButton> qrc(UIHelper::btn(QStringLiteral("qrc:/icons/home.svg"), QString()));
    // The "qrc:/" path resolves to the same cached icon as the ":/" path it names.
    QCOMPARE(qrc->icon().cacheKey(), light);

    // A fixed colour stays whatever the theme.
    std::unique_ptr<ZPushButton> fixed(UIHelper::btn(kHome, QString(), QString(), QSize(24, 24), QString(),
                                                     QString(), QStringLiteral("#FFF")));
    const qint64 white = fixed->icon().cacheKey();
    service->selectTheme(QStringLiteral("dark"));
    // A fixed colour keeps the same key after a theme change, so the icon is not rebuilt.
    QCOMPARE(fixed->icon().cacheKey(), white);
    service->selectTheme(QStringLiteral("light"));

    // The icon form keeps its icon.
    const QIcon given = MediaHelper::iconColored(kHome, QStringLiteral("#E00000"));
    std::unique_ptr<ZPushButton> iconForm(UIHelper::btn(given, QStringLiteral("Red"), QStringLiteral("tip"),
                                                        QSize(16, 16), QStringLiteral("name")));
    // The icon overload keeps the given icon itself, with its cache key unchanged.
    QCOMPARE(iconForm->icon().cacheKey(), given.cacheKey());
    QCOMPARE(iconForm->iconSize(), QSize(16, 16));
    QCOMPARE(iconForm->objectName(), QStringLiteral("name"));
    QCOMPARE(iconForm->toolTip(), QStringLiteral("tip"));
}

void TestWidgetFactories::imageButtons()
{
    StyleHelper* service = StyleHelper::Instance();
    service->selectTheme(QStringLiteral("light"));
    // The tooltip comes from the second argument and the text stays empty; the second size fixes
    // the button's minimum and maximum, the first sets the icon size.
    std::unique_ptr<ZPushButton> byPath(UIHelper::imageButton(kHome, QStringLiteral("Home"), QSize(24, 24),
                                                              QSize(32, 32), QStringLiteral("flatIcon")));
    QCOMPARE(byPath->text(), QString());
    QCOMPARE(byPath->toolTip(), QStringLiteral("Home"));
    QCOMPARE(byPath->minimumSize(), QSize(32, 32));
    QCOMPARE(byPath->maximumSize(), QSize(32, 32));
    QCOMPARE(byPath->iconSize(), QSize(24, 24));
    QCOMPARE(byPath->objectName(), QStringLiteral("flatIcon"));
    const qint64 light = byPath->icon().cacheKey();
    service->selectTheme(QStringLiteral("dark"));
    // The path form recolours on a theme change like btn; the icon form below takes its icon
    // unchanged.
    QVERIFY(byPath->icon().cacheKey() != light);
    service->selectTheme(QStringLiteral("light"));

    const QIcon given = MediaHelper::iconColored(kHome, QStringLiteral("#E00000"));
    std::unique_ptr<ZPushButton> byIcon(UIHelper::imageButton(given, QString(), QSize(16, 16), QSize(20, 20)));
    QCOMPARE(byIcon->icon().cacheKey(), given.cacheKey());
    QCOMPARE(byIcon->maximumSize(), QSize(20, 20));
    QCOMPARE(byIcon->iconSize(), QSize(16, 16));
}

void TestWidgetFactories::svgButtons()
{
    // With a caption and sheet the button is flat; the bare form below is not flat and has no
    // sheet, so the two forms differ beyond the caption.
    std::unique_ptr<QPushButton> captioned(UIHelper::GenerateSvgButton(
        QStringLiteral("Export"), kHome, QSize(18, 18), QSize(90, 30), QStringLiteral("QPushButton { padding: 0; }")));
    QCOMPARE(captioned->text(), QStringLiteral("Export"));
    QVERIFY(captioned->isFlat());
    QCOMPARE(captioned->iconSize(), QSize(18, 18));
    QCOMPARE(captioned->maximumSize(), QSize(90, 30));
    QCOMPARE(captioned->icon().cacheKey(), MediaHelper::icon(kHome).cacheKey());
    QCOMPARE(captioned->styleSheet(), QStringLiteral("QPushButton { padding: 0; }"));

    std::unique_ptr<QPushButton> bare(UIHelper::GenerateSvgButton(kHome, QSize(18, 18), QSize(30, 30)));
    QCOMPARE(bare->text(), QString());
    QVERIFY(!bare->isFlat());
    QCOMPARE(bare->styleSheet(), QString());
    QCOMPARE(bare->maximumSize(), QSize(30, 30));

    // FixedSizeSvg: without a fill the cached drawing, with one the root fill
    // of the file replaced.
    std::unique_ptr<QPushButton> plain(UIHelper::FixedSizeSvg(kHome, QSize(24, 24)));
    QVERIFY(plain->isFlat());
    QCOMPARE(plain->contentsMargins(), QMargins());
    QCOMPARE(plain->maximumSize(), QSize(24, 24));
    QCOMPARE(plain->iconSize(), QSize(24, 24));
    QCOMPARE(plain->icon().cacheKey(), MediaHelper::icon(kHome).cacheKey());
    // The file's root fill is replaced by #00E000, so the centre of the 24×12 drawing turns green.
    std::unique_ptr<QPushButton> filled(UIHelper::FixedSizeSvg(kRootFill, QSize(24, 12), QStringLiteral("#00E000")));
    QCOMPARE(centre(filled->icon().pixmap(QSize(24, 12))), QColor(0, 0xE0, 0));
    std::unique_ptr<QPushButton> unsized(UIHelper::FixedSizeSvg(kRootFill, QSize(), QStringLiteral("#00E000")));
    // An empty size sets no maximum, which stays at QWIDGETSIZE_MAX.
    QCOMPARE(unsized->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

void TestWidgetFactories::smartSvgButton()
{
    // Two other resource drawings, so their cache keys differ from the home icon's and each state
    // can be told apart.
    const QString hovered = QStringLiteral(":/icons/check.svg");
    const QString disabled = QStringLiteral(":/icons/close.svg");
    QWidget window;
    window.resize(200, 100);
    // Created without a parent, then placed at (100, 40) in the window, so the 32×32 button spans
    // x 100 to 131 and y 40 to 71 and the window point (10, 10) lies outside it.
    ZPushButton* button = UIHelper::GenerateSmartSvgButton(kHome, QSize(20, 20), QSize(32, 32), hovered, disabled);
    button->setParent(&window);
    button->move(100, 40);
    QCOMPARE(button->maximumSize(), QSize(32, 32));
    QCOMPARE(button->iconSize(), QSize(20, 20));
    QCOMPARE(button->contentsMargins(), QMargins());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto key = [](const QString& path) { return MediaHelper::icon(path).cacheKey(); };
    // The pointer is first moved off the button so it starts unhovered; QTRY_COMPARE polls because
    // hover changes arrive through events.
    QTest::mouseMove(&window, QPoint(10, 10));
    QTRY_COMPARE(button->icon().cacheKey(), key(kHome));

    QTest::mouseMove(button, QPoint(16, 16));
    QTRY_COMPARE(button->icon().cacheKey(), key(hovered));
    // The disabled drawing shows at once, without waiting; enabling while the pointer is still
    // over the button brings back the hover drawing, not the normal one.
    button->disable();
    QCOMPARE(button->icon().cacheKey(), key(disabled));
    button->enable();
    QCOMPARE(button->icon().cacheKey(), key(hovered));
    QTest::mouseMove(&window, QPoint(10, 10));
    QTRY_COMPARE(button->icon().cacheKey(), key(kHome));

    // Without the extra drawings every state shows the one drawing.
    std::unique_ptr<ZPushButton> single(UIHelper::GenerateSmartSvgButton(kHome, QSize(), QSize(24, 24)));
    single->disable();
    QCOMPARE(single->icon().cacheKey(), key(kHome));
}

void TestWidgetFactories::missingIconGivesEmptyIcon()
{
    const QString missing = QStringLiteral(":/icons/no-such-icon.svg");
    // The expected debug message must be registered before the call that logs it; QTest fails the
    // test if an ignored message never arrives.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("ICON NOT FOUND.*no-such-icon")));
    std::unique_ptr<ZPushButton> button(UIHelper::btn(missing, QStringLiteral("Text")));
    QVERIFY(button->icon().isNull());
    QCOMPARE(button->text(), QStringLiteral("Text"));
    StyleHelper::Instance()->selectTheme(QStringLiteral("dark"));
    // The icon stays null after a theme change too, so a missing file is not replaced by another
    // drawing.
    QVERIFY(button->icon().isNull());
    StyleHelper::Instance()->selectTheme(QStringLiteral("light"));

    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("ICON NOT FOUND")));
    std::unique_ptr<QPushButton> svg(UIHelper::GenerateSvgButton(missing, QSize(16, 16), QSize(20, 20)));
    QVERIFY(svg->icon().isNull());
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("ICON NOT FOUND")));
    std::unique_ptr<QPushButton> fixed(UIHelper::FixedSizeSvg(missing, QSize(20, 20), QStringLiteral("#FFF")));
    QVERIFY(fixed->icon().isNull());
    // Both conversions also give a null result for a missing file.
    QVERIFY(UIHelper::PixmapFromSvg(missing, QStringLiteral("#FFF")).isNull());
    QVERIFY(UIHelper::IconFromSvg(missing, QString()).isNull());
}

void TestWidgetFactories::svgConversion()
{
    // Root fill replaced only where the root tag starts with it.
    const QString text = UIHelper::SvgWithRootFill(kRootFill, QStringLiteral("#123456"));
    // The new fill replaces the old one inside the root tag, keeping the attributes that follow.
    QVERIFY(text.startsWith(QStringLiteral("<svg fill=\"#123456\" xmlns=")));
    // An empty fill leaves the file's own #303030; the 19 characters are exactly `<svg
    // fill="#303030"`.
    QCOMPARE(UIHelper::SvgWithRootFill(kRootFill, QString()).left(19), QStringLiteral("<svg fill=\"#303030\""));
    const QString filledFile = kData + QStringLiteral("/filled.svg"); // fill is not its first attribute
    // In filled.svg fill is not the first attribute, so the file's #303030 is kept.
    QVERIFY(UIHelper::SvgWithRootFill(filledFile, QStringLiteral("#123456")).contains(QStringLiteral("#303030")));

    const QPixmap natural = UIHelper::PixmapFromSvg(kRootFill, QStringLiteral("#0000E0"));
    // Without a size the pixmap has the drawing's natural 24×12.
    QCOMPARE(natural.size(), QSize(24, 12));
    QCOMPARE(centre(natural), QColor(0, 0, 0xE0));
    const QPixmap scaled = UIHelper::PixmapFromSvg(kRootFill, QStringLiteral("#0000E0"), QSize(48, 48));
    QCOMPARE(scaled.size(), QSize(48, 48));
    // Stretched over the whole pixmap, corners included.
    QCOMPARE(QColor(scaled.toImage().pixel(1, 1)), QColor(0, 0, 0xE0));
    const QPixmap halfSize = UIHelper::PixmapFromSvg(kRootFill, QString(), QSize(0, 10));
    // A size with zero width is ignored and the natural 24×12 is used; an empty fill keeps #303030
    // at the centre.
    QCOMPARE(halfSize.size(), QSize(24, 12));
    QCOMPARE(centre(halfSize), QColor(0x30, 0x30, 0x30));

    const QIcon icon = UIHelper::IconFromSvg(kRootFill, QStringLiteral("#E00000"), QSize(24, 12));
    // The icon holds a single pixmap, at exactly the size asked for.
    QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(24, 12)});
    QCOMPARE(centre(icon.pixmap(QSize(24, 12))), QColor(0xE0, 0, 0));

    const QPixmap fromIcon = UIHelper::SvgToPixmap(kHome, QSize(40, 40));
    // SvgToPixmap renders at the size given rather than the natural size.
    QCOMPARE(fromIcon.size(), QSize(40, 40));
}

void TestWidgetFactories::findValidResource()
{
    // The first path that exists, in list order, is returned; an empty list, missing paths and
    // empty entries give an empty string.
    QCOMPARE(UIHelper::findValidResource({}), QString());
    QCOMPARE(UIHelper::findValidResource({QStringLiteral(":/icons/none.svg"), QString()}), QString());
    QCOMPARE(UIHelper::findValidResource({QStringLiteral(":/icons/none.svg"), kHome, kRootFill}), kHome);
    // With both paths valid the data file listed first wins, so order decides, not the kind of
    // path.
    QCOMPARE(UIHelper::findValidResource({kRootFill, kHome}), kRootFill);
}

VASOMER_TEST_WIDGETS_MAIN(TestWidgetFactories)
#include "tst_widgetfactories.moc"
