#pragma once

// For widget and application tests: the themes as the program registers them
// at start-up, and what the look tests share (their start, grabbing, pixel
// checks, language and theme scenarios). Header-only, so that only tests that
// draw themed widgets link the toolkit.

#include "core/text/languagecontext.h"
#include "widgets/theme/stylehelper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QMap>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QWidget>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace ThemeTesting {

inline void registerThemes()
{
    StyleHelper* service = StyleHelper::Instance();
    service->addStyleFile(QStringLiteral(":/themes/zr.theme.css"));
    service->addThemeFile(QStringLiteral(":/themes/light.css"), QStringLiteral("light"));
    service->addThemeFile(QStringLiteral(":/themes/dark.css"), QStringLiteral("dark"));
}

// The paintings the widget receives (its own, not its children's) from now on.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }

    int paints = 0;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The "theme" column of a data function, one row for each registered theme.
inline void addThemeRows()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << QStringLiteral("light");
    QTest::newRow("dark") << QStringLiteral("dark");
}

// Where a look test keeps its grabs: VASOMER_SNAPSHOT_DIR when a developer
// wants to view them, otherwise the test's own temporary folder.
inline QString snapshotFolder(const QString& temporary)
{
    return qEnvironmentVariableIsSet("VASOMER_SNAPSHOT_DIR") ? qEnvironmentVariable("VASOMER_SNAPSHOT_DIR") : temporary;
}

// A grab only for a person to look at: written into VASOMER_SNAPSHOT_DIR when
// that names a folder, and not made at all otherwise.
inline void keepSnapshot(const QImage& image, const QString& fileName)
{
    if (!qEnvironmentVariableIsSet("VASOMER_SNAPSHOT_DIR"))
        return;
    const QDir folder(qEnvironmentVariable("VASOMER_SNAPSHOT_DIR"));
    folder.mkpath(QStringLiteral("."));
    image.save(folder.filePath(fileName));
}

inline void keepSnapshot(QWidget* widget, const QString& fileName)
{
    if (qEnvironmentVariableIsSet("VASOMER_SNAPSHOT_DIR"))
        keepSnapshot(widget->grab().toImage(), fileName);
}

// The start of a look test: the themes registered and a 15-pixel font, so
// that what the grabs hold does not depend on the machine's font settings.
inline void startLookTest()
{
    QFont font = QApplication::font();
    font.setPixelSize(15);
    QApplication::setFont(font);
    registerThemes();
}

// Shows the window, waits until it is on screen and grabs it into *image;
// the grab is kept as the PNG file `path`. False when the window never
// showed or the file could not be written.
inline bool grabShown(QWidget& window, const QString& path, QImage* image)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    *image = window.grab().toImage();
    return image->save(path);
}

// The widget as it paints itself, in 32-bit ARGB whatever the screen's depth,
// so that its pixels compare alike everywhere.
inline QImage grabOf(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The colour of a pixel, taken as opaque.
inline QColor pixelAt(const QImage& image, QPoint point)
{
    return QColor(image.pixel(point));
}

inline QColor pixelAt(const QImage& image, int x, int y)
{
    return pixelAt(image, QPoint(x, y));
}

// Pixels of the area whose red, green and blue each lie closer than
// `tolerance` to the colour's.
inline int countNear(const QImage& image, const QRect& area, const QColor& colour, int tolerance = 30)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c(image.pixel(x, y));
            if (qAbs(c.red() - colour.red()) < tolerance && qAbs(c.green() - colour.green()) < tolerance
                && qAbs(c.blue() - colour.blue()) < tolerance)
                ++count;
        }
    }
    return count;
}

// Relative luminance and contrast ratio as WCAG defines them.
inline double luminance(const QColor& colour)
{
    auto channel = [](double value) {
        value /= 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

inline double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The area's most frequent colour: the background a text or a curve lies on.
inline QColor dominantColour(const QImage& image, const QRect& area)
{
    QHash<QRgb, int> counts;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    QRgb most = 0;
    int count = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > count) {
            count = it.value();
            most = it.key();
        }
    }
    return QColor(most);
}

// The contrast of a text with its background in a grab: the background is the
// area's most frequent colour, the text the pixel farthest from it (the stems
// of the glyphs are drawn in the full text colour).
inline double textContrast(const QImage& image, const QRect& area)
{
    const QColor background = dominantColour(image, area);
    const QRect inside = area & image.rect();
    double best = 1.0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            best = std::max(best, contrast(QColor(image.pixel(x, y)), background));
    return best;
}

// The colours a label or a button draws its text in: the widget's text colour,
// and for rich text the colours its parts set themselves (a span's "color").
// Empty for a widget of another kind or without text.
inline QList<QColor> textColours(QWidget* widget)
{
    QString text;
    bool rich = false;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        text = label->text();
        rich = label->textFormat() == Qt::RichText
               || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        text = button->text();
    }
    QList<QColor> colours;
    if (text.trimmed().isEmpty())
        return colours;
    const QColor own = widget->palette().color(widget->foregroundRole());
    if (!rich)
        return {own};
    QTextDocument document;
    document.setHtml(text);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.text().trimmed().isEmpty() || fragment.charFormat().isImageFormat())
                continue;
            const QBrush brush = fragment.charFormat().foreground();
            const QColor colour = brush.style() == Qt::NoBrush ? own : brush.color();
            if (!colours.contains(colour))
                colours << colour;
        }
    }
    return colours;
}

// How clearly a control shows the keyboard focus on one side (0 top, 1
// bottom, 2 left, 3 right) of the rectangle it draws it around: the contrast
// between the grabs with and without the focus, the largest among the three
// outermost pixels at the middle of that side (a tab's border lies inside
// its margin).
inline double focusContrast(const QImage& focused, const QImage& unfocused, const QRect& indicator, int side)
{
    double best = 1.0;
    for (int depth = 0; depth < 3; ++depth) {
        const QPoint points[] = {{indicator.center().x(), indicator.top() + depth},
                                 {indicator.center().x(), indicator.bottom() - depth},
                                 {indicator.left() + depth, indicator.center().y()},
                                 {indicator.right() - depth, indicator.center().y()}};
        const QPoint point = points[side];
        best = std::max(best, contrast(pixelAt(focused, point), pixelAt(unfocused, point)));
    }
    return best;
}

// The look scenarios run in a child process, since language and theme are
// process-wide: the parent passes them in the environment, the child starts
// with startScenarioLook(), as the program starts in them.
inline QMap<QString, QString> lookEnvironment(const QString& language, const QString& theme)
{
    return {{QStringLiteral("VASOMER_LANGUAGE"), language}, {QStringLiteral("VASOMER_THEME"), theme}};
}

// The language and theme (by default those lookEnvironment() passed) with
// the program's translations and style sheet.
inline void startScenarioLook(const QString& language = qEnvironmentVariable("VASOMER_LANGUAGE"),
                              const QString& theme = qEnvironmentVariable("VASOMER_THEME"))
{
    LanguageContext::UseFilesInRootDir = false;
    LanguageContext::setLanguage(language);
    registerThemes();
    StyleHelper::Instance()->addStyleFile(QStringLiteral(":/resources/css/style.css"));
    StyleHelper::Instance()->selectTheme(theme);
}

// The "language" and "theme" columns of a data function: both languages in
// both themes.
inline void addLanguageThemeRows()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("theme");
    QTest::newRow("English, light") << QStringLiteral("en_US") << QStringLiteral("light");
    QTest::newRow("Russian, light") << QStringLiteral("ru_RU") << QStringLiteral("light");
    QTest::newRow("English, dark") << QStringLiteral("en_US") << QStringLiteral("dark");
    QTest::newRow("Russian, dark") << QStringLiteral("ru_RU") << QStringLiteral("dark");
}

} // namespace ThemeTesting
