#include "widgets/helpers/mediahelper.h"

#include <QFile>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QTextOption>

namespace {

const QString kDefaultColor = QStringLiteral("#303030");

// Never cleared: theme switches and repeated widget construction only look up.
QHash<QString, QIcon>& iconCache()
{
    static QHash<QString, QIcon> cache;
    return cache;
}

QString readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll().trimmed());
}

// Gives the root <svg> element the fill `colour`, replacing a fill it has, so
// that shapes without a fill of their own are drawn in that colour too.
QString withRootFill(QString svg, const QString& colour)
{
    static const QString opening = QStringLiteral("fill=\"");
    const qsizetype root = svg.indexOf(QLatin1String("<svg"));
    if (root < 0)
        return svg; // not an SVG drawing: nothing to fill
    const qsizetype tagEnd = svg.indexOf(QLatin1Char('>'), root);
    if (tagEnd < 0)
        return svg;
    const qsizetype fill = svg.indexOf(opening, root);
    if (fill <= 0 || fill > tagEnd) {
        svg.insert(tagEnd, QLatin1Char(' ') + opening + colour + QLatin1Char('"'));
        return svg;
    }
    const qsizetype valueStart = fill + opening.size();
    const qsizetype valueEnd = svg.indexOf(QLatin1Char('"'), valueStart);
    if (valueEnd < 0)
        return svg;
    svg.replace(fill, valueEnd + 1 - fill, opening + colour + QLatin1Char('"'));
    return svg;
}

QString colouredKey(const QString& path, const QMap<QString, QString>& colours)
{
    // QMap iterates in ascending order of the source colours, as the key wants.
    const QStringList sources = colours.keys();
    const QStringList targets = colours.values();
    return sources.join(QLatin1Char('-')) + targets.join(QLatin1Char('-')) + path;
}

QImage renderSvgText(const QString& svg)
{
    if (svg.isEmpty())
        return QImage();
    return QImage::fromData(svg.toUtf8(), "SVG");
}

} // namespace

QString MediaHelper::defaultColor()
{
    return kDefaultColor;
}

QString MediaHelper::resourcePath(QString path)
{
    if (path.startsWith(QLatin1String("qrc:/")))
        path.replace(QLatin1String("qrc:/"), QLatin1String(":/"));
    return path;
}

QIcon MediaHelper::icon(QString path)
{
    path = resourcePath(path);
    auto& cache = iconCache();
    auto it = cache.constFind(path);
    if (it == cache.constEnd())
        it = cache.insert(path, QIcon(path));
    return it.value();
}

QIcon MediaHelper::iconColored(QString path, QString colour, QString replacedColour)
{
    QMap<QString, QString> colours;
    colours.insert(replacedColour, colour);
    return iconColored(path, colours);
}

QIcon MediaHelper::iconColored(QString path, QMap<QString, QString> colours)
{
    path.replace(QLatin1String("qrc:/"), QLatin1String(":/"));
    if (colours.isEmpty())
        return icon(path);
    const QString key = colouredKey(path, colours);
    auto& cache = iconCache();
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return it.value();

    const QImage image = key.contains(QLatin1String(".svg")) ? svgColored(path, colours) : QImage(path);
    QIcon result;
    if (!image.isNull())
        result = QIcon(QPixmap::fromImage(image));
    cache.insert(key, result);
    return result;
}

QIcon MediaHelper::iconColoredWithText(QString path, QString colour, QString text, double fontPercent, bool bold,
                                       Qt::Alignment alignment, double marginXPercent, double marginYPercent,
                                       QString replacedColour)
{
    const QString key = colour + path + text;
    auto& cache = iconCache();
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return it.value();

    QImage image = svgColored(path, colour, replacedColour);
    QIcon result;
    if (!image.isNull()) {
        QPainter painter(&image);
        QFont font = painter.font();
        font.setPixelSize(qMax(1, int(image.height() * fontPercent / 100)));
        font.setWeight(bold ? QFont::Bold : QFont::Normal);
        painter.setFont(font);
        painter.setPen(QColor(colour));
        // The text box is centred by equal margins on both sides in each direction.
        const QRectF box(int(image.width() * marginXPercent / 100), int(image.height() * marginYPercent / 100),
                         int((100 - 2 * marginXPercent) * image.width() / 100),
                         int((100 - 2 * marginYPercent) * image.height() / 100));
        painter.drawText(box, text, QTextOption(alignment));
        painter.end();
        result = QIcon(QPixmap::fromImage(image));
    }
    cache.insert(key, result);
    return result;
}

QString MediaHelper::recolorSVG(QString path, QString colour, QString replacedColour)
{
    QMap<QString, QString> colours;
    colours.insert(replacedColour, colour);
    return recolorSVG(path, colours);
}

QString MediaHelper::recolorSVG(QString path, QMap<QString, QString> colours)
{
    const QString svg = readWholeFile(path);
    if (svg.isEmpty())
        return QString();
    return recolorSVGText(svg, colours);
}

QString MediaHelper::recolorSVGText(QString svg, const QMap<QString, QString>& colours)
{
    if (colours.isEmpty())
        return svg;
    svg = withRootFill(svg, colours.constBegin().value());
    for (auto it = colours.constBegin(); it != colours.constEnd(); ++it) {
        const QString source = it.key().isEmpty() ? kDefaultColor : it.key();
        svg.replace(source, it.value(), Qt::CaseSensitive);
    }
    return svg;
}

QImage MediaHelper::svgColored(QString path, QString colour, QString replacedColour)
{
    return renderSvgText(recolorSVG(path, colour, replacedColour));
}

QImage MediaHelper::svgColored(QString path, QMap<QString, QString> colours)
{
    return renderSvgText(recolorSVG(path, colours));
}

int MediaHelper::cachedIconCount()
{
    return int(iconCache().size());
}
