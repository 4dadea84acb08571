#include "widgets/helpers/mediahelper.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <QTextOption>

#include <iterator>
#include <memory>

namespace {

const QString kDefaultColor = QStringLiteral("#303030");

// Never cleared: theme switches and repeated widget construction only look up.
QHash<QString, QIcon>& iconCache()
{
    static QHash<QString, QIcon> cache;
    return cache;
}

// Invalid until a theme gives one: then the style's look is used.
QColor& disabledIconColour()
{
    static QColor colour;
    return colour;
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

// A drawing that stays a drawing: rendered at whatever size and device pixel
// ratio it is asked for, instead of one pixmap of the drawing's own size
// scaled up or down. The SVG is parsed once, when the icon is made; each size
// is rendered once. Recoloured and plain drawings alike.
class RecolouredSvgEngine : public QIconEngine
{
public:
    explicit RecolouredSvgEngine(const QByteArray& svg)
        : m_svg(svg)
        , m_renderer(std::make_unique<QSvgRenderer>(svg))
    {
    }

    bool isValid() const { return m_renderer->isValid() && !m_renderer->defaultSize().isEmpty(); }

    QIconEngine* clone() const override { return new RecolouredSvgEngine(m_svg); }
    QString key() const override { return QStringLiteral("RecolouredSvg"); }
    bool isNull() override { return !isValid(); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {m_renderer->defaultSize()}; }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        return m_renderer->defaultSize().scaled(size, Qt::KeepAspectRatio);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize target = actualSize(size, mode, state);
        if (target.isEmpty() || !isValid())
            return QPixmap();
        const quint64 key = (quint64(target.width()) << 32) | (quint64(target.height()) << 8) | quint64(mode);
        // Another theme: the disabled pictures of the last one are stale.
        if (m_disabledColour != disabledIconColour()) {
            m_disabledColour = disabledIconColour();
            for (auto it = m_pixmaps.begin(); it != m_pixmaps.end();)
                it = (it.key() & 0xFF) == quint64(QIcon::Normal) ? std::next(it) : m_pixmaps.erase(it);
        }
        const auto found = m_pixmaps.constFind(key);
        if (found != m_pixmaps.constEnd())
            return found.value();
        QImage image(target, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        m_renderer->render(&painter);
        painter.end();
        // A disabled drawing takes the theme's colour of disabled texts,
        // its shape kept: the style would dim it against the application
        // palette, which a theme's style sheet leaves as it is, and in a
        // dark theme a white drawing stayed white.
        const QColor disabled = disabledIconColour();
        if (mode == QIcon::Disabled && disabled.isValid()) {
            QPainter tint(&image);
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(image.rect(), disabled);
        }
        QPixmap result = QPixmap::fromImage(image);
        if (mode != QIcon::Normal && !(mode == QIcon::Disabled && disabled.isValid())) {
            // Selected looks, and the disabled one without a theme, come
            // from the style, as for any icon.
            if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
                QStyleOption option(0);
                option.palette = QApplication::palette();
                const QPixmap generated = app->style()->generatedIconPixmap(mode, result, &option);
                if (!generated.isNull())
                    result = generated;
            }
        }
        m_pixmaps.insert(key, result);
        return result;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        if (picture.isNull())
            return;
        picture.setDevicePixelRatio(ratio);
        const QSize shown = picture.deviceIndependentSize().toSize();
        const QRect place(rect.x() + (rect.width() - shown.width()) / 2,
                          rect.y() + (rect.height() - shown.height()) / 2, shown.width(), shown.height());
        painter->drawPixmap(place, picture);
    }

private:
    QByteArray m_svg;
    std::unique_ptr<QSvgRenderer> m_renderer;
    QHash<quint64, QPixmap> m_pixmaps;
    QColor m_disabledColour; // the one the disabled pictures were made with
};

// A drawing file's icon, made by the engine of the recoloured icons: Qt
// Svg's own icon engine is a plugin loaded on first use that parses the file
// again for every size and state it is asked about. Anything else, or a
// drawing that cannot be read, is left to QIcon.
QIcon plainIcon(const QString& path)
{
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            auto engine = std::make_unique<RecolouredSvgEngine>(file.readAll());
            if (engine->isValid())
                return QIcon(engine.release());
        }
    }
    return QIcon(path);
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
        it = cache.insert(path, plainIcon(path));
    return it.value();
}

QIcon MediaHelper::iconColored(QString path, QString colour, QString replacedColour)
{
    // The usual single pair: its cache key is the two colours and the path,
    // looked up before any map or list is built.
    path.replace(QLatin1String("qrc:/"), QLatin1String(":/"));
    const auto& cache = iconCache();
    const auto it = cache.constFind(replacedColour + colour + path);
    if (it != cache.constEnd())
        return it.value();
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

    QIcon result;
    if (key.contains(QLatin1String(".svg"))) {
        const QString svg = recolorSVG(path, colours);
        if (!svg.isEmpty()) {
            auto engine = std::make_unique<RecolouredSvgEngine>(svg.toUtf8());
            if (engine->isValid())
                result = QIcon(engine.release());
        }
    } else {
        const QImage image(path);
        if (!image.isNull())
            result = QIcon(QPixmap::fromImage(image));
    }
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

void MediaHelper::setDisabledColour(const QColor& colour)
{
    disabledIconColour() = colour;
}

QColor MediaHelper::disabledColour()
{
    return disabledIconColour();
}

int MediaHelper::cachedIconCount()
{
    return int(iconCache().size());
}
