/*
 * Loads one icon file and paints it. setIcon resets all state and resolves the path through
 * MediaHelper. It then either loads an SVG into a QSvgRenderer, recoloured when a colour is given,
 * and renders its first frame to a cached image, or it loads a raster image. paintEvent fits the
 * icon's size into the widget with its aspect ratio kept and centres it. It draws live from the
 * renderer only for an animated SVG that may play, and a scaled copy of the cached image
 * otherwise.
 */
#include "widgets/controls/iconwidget.h"

#include "widgets/helpers/mediahelper.h"
#include "widgets/logcategories.h"
#include "widgets/theme/stylehelper.h"

#include <QDebug>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>

IconWidget::IconWidget(QString path, QString colour, QSize size, QString replacedColour, QWidget* parent)
    : QWidget(parent)
    , m_connections(QStringLiteral("IconWidget"))
{
    setIcon(path, colour, replacedColour);
    if (size.width() > 0 && size.height() > 0)
        setFixedSize(size);
}

IconWidget::~IconWidget() = default;

void IconWidget::setIcon(QString path, QString colour, QString replacedColour)
{
    // Dropping the old connections first keeps the previous renderer's repaintNeeded from reaching
    // this widget once it is replaced.
    m_connections.clear();
    if (m_renderer) {
        // The pointer is cleared at once so nothing here draws with the old renderer again; the
        // object itself goes later.
        m_renderer->deleteLater();
        m_renderer = nullptr;
    }
    m_image = QImage();
    m_animatedSvg = false;
    m_iconWidth = 0;
    m_iconHeight = 0;

    path = MediaHelper::resourcePath(path);
    if (!QFile::exists(path)) {
        qCDebug(lcWidgets) << "ICON NOT FOUND" << path;
        update();
        return;
    }

    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        m_renderer = new QSvgRenderer(this);
        if (colour.isEmpty()) {
            m_renderer->load(path);
        } else {
            const QString replaced = replacedColour.isEmpty() ? MediaHelper::defaultColor() : replacedColour;
            m_renderer->load(MediaHelper::recolorSVG(path, colour, replaced).toUtf8());
        }
        m_animatedSvg = m_renderer->animated();
        const QSize size = m_renderer->defaultSize();
        // A drawing without a usable default size keeps width and height at 0, which paintEvent
        // takes as nothing to draw.
        if (size.width() >= 1 && size.height() != 0) {
            m_iconWidth = size.width();
            m_iconHeight = size.height();
            QImage image(size, QImage::Format_RGBA8888);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            m_renderer->render(&painter);
            painter.end();
            m_image = image;
        } else {
            qCDebug(lcWidgets) << "ICON NOT READABLE" << path;
        }
        if (m_animatedSvg) {
            // The repaint is queued, and it happens only while animation is on and the widget is
            // active; otherwise the cached first frame keeps showing.
            m_connections << connect(m_renderer, &QSvgRenderer::repaintNeeded, this, [this]() {
                if (m_animate && isActive())
                    update();
            }, Qt::QueuedConnection);
        }
    } else {
        m_image = QImage(path);
        if (m_image.isNull())
            qCDebug(lcWidgets) << "ICON NOT READABLE" << path;
        m_iconWidth = m_image.width();
        m_iconHeight = m_image.height();
    }
    update();
}

void IconWidget::animate(bool on)
{
    m_animate = on;
}

bool IconWidget::isAnimated() const
{
    return m_animatedSvg;
}

void IconWidget::setInvertedEnabledBehavior(bool inverted)
{
    m_invertedEnabled = inverted;
    update();
}

QSize IconWidget::iconSize() const
{
    return QSize(m_iconWidth, m_iconHeight);
}

bool IconWidget::isActive() const
{
    // Enabled and not inverted gives true, disabled and inverted gives true, and the other two
    // pairs give false.
    return isEnabled() != m_invertedEnabled;
}

void IconWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!painter.isActive())
        return;
    // Whatever lies behind the widget shows around the drawing.
    painter.fillRect(rect(), Qt::transparent);
    if (m_iconWidth == 0 || m_iconHeight == 0)
        return;
    if (!isEnabled())
        painter.setOpacity(0.5);

    const double W = width();
    const double H = height();
    const double w = m_iconWidth;
    const double h = m_iconHeight;
    double scale = 1;
    QPointF offset;
    // Example: a 100 x 50 widget and a 20 x 20 icon give W/H 2 ≥ w/h 1, so the height limits it:
    // scale 2.5, x offset int((100 − 50) × 0.5) = 25, and a 50 x 50 target at (25, 0). A widget of
    // zero height takes the width branch.
    if (H > 0 && W / H >= w / h) {
        scale = H / h;
        offset.setX(int((W - H * w / h) * 0.5));
    } else {
        scale = W / w;
        offset.setY(int((H - W * h / w) * 0.5));
    }
    const QRectF target(offset, QSizeF(w * scale, h * scale));

    // Only the live renderer shows the animation's current frame; the cached image always holds
    // the first one.
    if (m_animate && m_renderer && isActive()) {
        m_renderer->render(&painter, target);
    } else if (!m_image.isNull()) {
        // The cached image is rescaled on every paint and drawn with the offset as its top left
        // corner.
        const QImage scaled = m_image.scaled(int(target.width()), int(target.height()), Qt::KeepAspectRatio,
                                             Qt::SmoothTransformation);
        painter.drawImage(offset, scaled);
    }
}

// The label is made without a parent, so the caller must place it in a layout or delete it.
QLabel* IconWidget::PlainIconWidget(QString path, QSize size, QString colour)
{
    auto* label = new QLabel;
    label->setFixedSize(size);
    path = MediaHelper::resourcePath(path);
    if (!QFile::exists(path))
        qCDebug(lcWidgets) << "ICON NOT FOUND" << path;
    QImage image;
    if (colour == QLatin1String("none"))
        image = QImage(path);
    else if (colour.isEmpty())
        image = StyleHelper::ColoredIcon(path, QStringLiteral("#FFF"), QStringLiteral("#303030"))
                    .pixmap(size, QIcon::Normal, QIcon::Off)
                    .toImage();
    else
        image = MediaHelper::svgColored(path, colour, QStringLiteral("#303030"));
    if (!image.isNull())
        label->setPixmap(QPixmap::fromImage(image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    return label;
}
