#include "widgets/controls/uihelper.h"

#include "core/helpers/apphelper.h"

#include "widgets/controls/zpushbutton.h"
#include "widgets/helpers/cursorhelper.h"
#include "widgets/helpers/mediahelper.h"
#include "widgets/logcategories.h"
#include "widgets/theme/stylehelper.h"

#include <QDebug>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLayoutItem>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>
#include <QUrl>
#include <QWidget>

#include <algorithm>

namespace {

// Empties `layout` like ClearLayout, but leaves `keep` alive (and detached).
void clearLayoutKeeping(QLayout* layout, QWidget* keep)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QLayout* nested = item->layout()) {
            clearLayoutKeeping(nested, keep);
            delete nested; // a nested layout is its own item
            continue;
        }
        QWidget* widget = item->widget();
        if (widget && widget != keep)
            delete widget;
        delete item;
    }
}

// Whether the icon file is there; a missing one is worth a line for the
// developer, who otherwise only sees an empty button.
bool iconFileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (QFile::exists(MediaHelper::resourcePath(path)))
        return true;
    qCDebug(lcWidgets) << "ICON NOT FOUND" << path;
    return false;
}

QIcon fileIcon(const QString& path)
{
    return iconFileExists(path) ? MediaHelper::icon(path) : QIcon();
}

bool bothPositive(const QSize& size)
{
    return size.width() > 0 && size.height() > 0;
}

} // namespace

void UIHelper::ChangeBackground(QWidget* widget, QColor colour)
{
    if (!widget)
        return;
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(colour, Qt::SolidPattern));
    widget->setAutoFillBackground(true);
    widget->setPalette(palette);
}

void UIHelper::ChangeBorders(QFrame* frame, int width, QColor colour)
{
    if (!frame)
        return;
    QPalette palette = frame->palette();
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(colour, Qt::SolidPattern));
    frame->setPalette(palette);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(width);
}

QString UIHelper::CssColor(const QColor& colour)
{
    if (colour == QColor(Qt::transparent) || (colour.isValid() && colour.alpha() == 0))
        return QStringLiteral("transparent");
    return colour.name(QColor::HexRgb);
}

QString UIHelper::CssColor(const QString& text, bool* ok)
{
    const QColor colour(text.trimmed());
    if (ok)
        *ok = colour.isValid();
    if (!colour.isValid()) {
        qCDebug(lcWidgets) << "INVALID COLOR" << text;
        return QString();
    }
    return CssColor(colour);
}

void UIHelper::ClearLayout(QLayout* layout, bool deleteLayout)
{
    if (!layout)
        return;
    clearLayoutKeeping(layout, nullptr);
    if (deleteLayout)
        delete layout;
}

void UIHelper::Delete(QLayoutItem* item)
{
    if (!item)
        return;
    if (QLayout* nested = item->layout()) {
        ClearLayout(nested, true);
        return;
    }
    delete item->widget();
    delete item;
}

void UIHelper::Delete(QWidget* widget)
{
    if (!widget)
        return;
    ClearLayout(widget->layout(), true);
    delete widget;
}

void UIHelper::InsertToWidget(QWidget* parent, QWidget* child, int margin, Qt::Alignment alignment)
{
    if (!parent)
        return;
    if (QLayout* old = parent->layout()) {
        // The child may already sit in the old layout (a second call with the
        // same child); it moves into the new grid instead of being deleted.
        clearLayoutKeeping(old, child);
        delete old;
    }
    auto* grid = new QGridLayout(parent);
    if (child)
        grid->addWidget(child, 0, 0, 1, 1, alignment);
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setVerticalSpacing(0);
    grid->setHorizontalSpacing(0);
}

void UIHelper::ChainTabOrder(const QList<QWidget*>& parts)
{
    QWidget* window = nullptr;
    QList<QWidget*> order;
    for (QWidget* part : parts) {
        if (!part)
            continue;
        if (!window)
            window = part->window();
        if (part->window() != window)
            continue;
        // Compound widgets met so far: what they hold moves with them.
        QList<QWidget*> compounds;
        for (QWidget* widget = window->nextInFocusChain(); widget && widget != window;
             widget = widget->nextInFocusChain()) {
            if (widget->focusPolicy() == Qt::NoFocus || (widget != part && !part->isAncestorOf(widget)))
                continue;
            const bool inside = std::any_of(compounds.cbegin(), compounds.cend(),
                                            [widget](QWidget* compound) { return compound->isAncestorOf(widget); });
            if (inside)
                continue;
            order << widget;
            QWidget* proxy = widget->focusProxy();
            while (proxy && proxy->focusProxy())
                proxy = proxy->focusProxy();
            if (proxy && widget->isAncestorOf(proxy))
                compounds << widget;
        }
    }
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

void UIHelper::SetGridMargins(QGridLayout* grid, int margin, int verticalSpacing, int horizontalSpacing)
{
    if (!grid)
        return;
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setVerticalSpacing(verticalSpacing);
    grid->setHorizontalSpacing(horizontalSpacing);
}

// ---- Widget factories -------------------------------------------------------

QLabel* UIHelper::GenerateLabel(QString text, int fontSize, QColor colour, bool bold, QString fontFamily)
{
    auto* label = new QLabel(text);
    QString sheet = QStringLiteral("QLabel { ");
    if (fontSize > 0)
        sheet += QStringLiteral("font-size: ") + QString::number(fontSize) + QStringLiteral("px; ");
    sheet += QStringLiteral("color: ") + CssColor(colour) + QStringLiteral("; ");
    if (bold)
        sheet += QStringLiteral("font-weight: bold") + QStringLiteral("; ");
    if (!fontFamily.isEmpty())
        sheet += QStringLiteral("font-family: ") + fontFamily + QStringLiteral("; ");
    sheet += QStringLiteral("}");
    label->setStyleSheet(sheet);
    return label;
}

QLabel* UIHelper::GenerateBoldLabel(QString text, int fontSize, QColor colour, QString fontFamily)
{
    return GenerateLabel(text, fontSize, colour, true, fontFamily);
}

QLabel* UIHelper::GenerateLabelWithName(QString text, QString objectName, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    return label;
}

QLabel* UIHelper::GenerateIconWidget(QIcon icon, QSize size)
{
    auto* label = new QLabel;
    label->setFixedSize(size);
    label->setPixmap(icon.pixmap(size, QIcon::Normal, QIcon::Off));
    return label;
}

QLabel* UIHelper::GenerateIconWidget(QIcon icon, int width, int height)
{
    return GenerateIconWidget(icon, QSize(width, height));
}

QPushButton* UIHelper::GenerateLinkButton(QString link, QString text, QString tooltip, QString objectName)
{
    auto* button = new ZPushButton(text.isEmpty() ? link : text, nullptr);
    // A link reads as text, not as a raised button.
    button->setFlat(true);
    if (!objectName.isEmpty())
        button->setObjectName(objectName);
    button->setToolTip(tooltip.isEmpty() ? link : tooltip);
    QObject::connect(button, &QPushButton::clicked, button,
                     [link]() { AppHelper::openUrl(QUrl(link, QUrl::TolerantMode)); });
    return button;
}

QPushButton* UIHelper::GenerateSvgButton(QString text, QString path, QSize iconSize, QSize fixedSize,
                                         QString styleSheet, QString)
{
    auto* button = new ZPushButton(text, nullptr);
    button->setIcon(fileIcon(path));
    button->setIconSize(iconSize);
    if (bothPositive(fixedSize))
        button->setFixedSize(fixedSize);
    button->setFlat(true);
    if (!styleSheet.isEmpty())
        button->setStyleSheet(styleSheet);
    return button;
}

QPushButton* UIHelper::GenerateSvgButton(QString path, QSize iconSize, QSize fixedSize, QString styleSheet,
                                         QString)
{
    auto* button = new ZPushButton;
    if (bothPositive(fixedSize))
        button->setFixedSize(fixedSize);
    button->setIcon(fileIcon(path));
    button->setIconSize(iconSize);
    if (!styleSheet.isEmpty())
        button->setStyleSheet(styleSheet);
    return button;
}

QPushButton* UIHelper::FixedSizeSvg(QString path, QSize size, QString fill)
{
    auto* button = new ZPushButton;
    button->setFlat(true);
    button->setContentsMargins(0, 0, 0, 0);
    if (fill.isEmpty()) {
        button->setIcon(fileIcon(path));
    } else if (iconFileExists(path)) {
        const QString svg = SvgWithRootFill(path, fill);
        if (!svg.isEmpty()) {
            const QImage image = QImage::fromData(svg.toUtf8(), "SVG");
            if (!image.isNull())
                button->setIcon(QIcon(QPixmap::fromImage(image)));
        }
    }
    if (bothPositive(size)) {
        button->setFixedSize(size);
        button->setIconSize(size);
    }
    return button;
}

ZPushButton* UIHelper::GenerateSmartSvgButton(QString path, QSize iconSize, QSize fixedSize, QString hoveredPath,
                                              QString disabledPath, QString)
{
    auto* button = new ZPushButton;
    if (bothPositive(fixedSize))
        button->setFixedSize(fixedSize);
    button->setContentsMargins(0, 0, 0, 0);
    if (bothPositive(iconSize))
        button->setIconSize(iconSize);
    const QIcon normal = fileIcon(path);
    const QIcon hovered = hoveredPath.isEmpty() ? normal : fileIcon(hoveredPath);
    const QIcon disabled = disabledPath.isEmpty() ? normal : fileIcon(disabledPath);
    auto pick = [button, normal, hovered, disabled]() {
        if (!button->isEnabled())
            button->setIcon(disabled);
        else if (button->isHovered())
            button->setIcon(hovered);
        else
            button->setIcon(normal);
    };
    pick();
    QObject::connect(button, &ZPushButton::mouseHoverChanged, button, pick);
    QObject::connect(button, &ZPushButton::enabledStateChanged, button, pick);
    return button;
}

ZPushButton* UIHelper::simpleBtn(const QString& text, const QString& tooltip, const QString& objectName,
                                 const QString& styleSheet)
{
    auto* button = new ZPushButton;
    if (!text.isEmpty())
        button->setText(text);
    CursorHelper::setCursor(button, Qt::PointingHandCursor);
    button->setToolTip(tooltip);
    if (!objectName.isEmpty())
        button->setObjectName(objectName);
    if (!styleSheet.isEmpty())
        button->setStyleSheet(styleSheet);
    return button;
}

ZPushButton* UIHelper::btn(const QString& iconPath, const QString& text, const QString& tooltip, QSize iconSize,
                           const QString& objectName, const QString& styleSheet, const QString& colour)
{
    ZPushButton* button = simpleBtn(text, tooltip, objectName, styleSheet);
    button->setIconSize(iconSize);
    if (!iconFileExists(iconPath))
        return button;
    if (colour.isEmpty())
        StyleHelper::SetButtonIcon(button, iconPath, QStringLiteral("#FFF"));
    else if (colour.startsWith(QLatin1String("--")))
        StyleHelper::Instance()->setButtonIconThemeColor(button, MediaHelper::resourcePath(iconPath), colour);
    else
        button->setIcon(MediaHelper::iconColored(iconPath, colour, QStringLiteral("#303030")));
    return button;
}

ZPushButton* UIHelper::btn(QIcon icon, const QString& text, const QString& tooltip, QSize iconSize,
                           const QString& objectName, const QString& styleSheet)
{
    ZPushButton* button = simpleBtn(text, tooltip, objectName, styleSheet);
    button->setIcon(icon);
    button->setIconSize(iconSize);
    return button;
}

ZPushButton* UIHelper::imageButton(const QString& iconPath, const QString& tooltip, QSize iconSize,
                                   QSize fixedSize, const QString& objectName, const QString& styleSheet)
{
    ZPushButton* button = btn(iconPath, QString(), tooltip, iconSize, objectName, styleSheet, QString());
    if (bothPositive(fixedSize))
        button->setFixedSize(fixedSize);
    return button;
}

ZPushButton* UIHelper::imageButton(QIcon icon, const QString& tooltip, QSize iconSize, QSize fixedSize,
                                   const QString& objectName, const QString& styleSheet)
{
    ZPushButton* button = btn(QString(), QString(), tooltip, iconSize, objectName, styleSheet, QString());
    if (bothPositive(fixedSize))
        button->setFixedSize(fixedSize);
    button->setIcon(icon);
    return button;
}

// ---- SVG conversion -----------------------------------------------------------

QPixmap UIHelper::SvgToPixmap(QString path, QSize size)
{
    return QIcon(MediaHelper::resourcePath(path)).pixmap(size.width(), size.height(), QIcon::Normal, QIcon::Off);
}

QString UIHelper::SvgWithRootFill(QString path, QString fill)
{
    QFile file(MediaHelper::resourcePath(path));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString svg = QString::fromUtf8(file.readAll());
    static const QString marker = QStringLiteral("svg fill=");
    const qsizetype at = svg.indexOf(marker, 0, Qt::CaseSensitive);
    if (!fill.isEmpty() && at > 0) {
        const qsizetype start = at + marker.size() + 1; // past the opening quote
        const qsizetype end = svg.indexOf(QLatin1Char('"'), start);
        if (end >= start)
            svg.replace(start, end - start, fill);
    }
    return svg;
}

QPixmap UIHelper::PixmapFromSvg(QString path, QString fill, QSize size)
{
    const QString svg = SvgWithRootFill(path, fill);
    if (svg.isEmpty())
        return QPixmap();
    QSvgRenderer renderer(svg.toUtf8());
    if (!renderer.isValid())
        return QPixmap();
    const QSize pixmapSize = bothPositive(size) ? size : renderer.defaultSize();
    if (pixmapSize.isEmpty())
        return QPixmap();
    QPixmap pixmap(pixmapSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixmapSize)));
    painter.end();
    return pixmap;
}

QIcon UIHelper::IconFromSvg(QString path, QString fill, QSize size)
{
    QIcon icon;
    const QPixmap pixmap = PixmapFromSvg(path, fill, size);
    if (!pixmap.isNull())
        icon.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
    return icon;
}

// ---- Resources ------------------------------------------------------------------

QString UIHelper::findValidResource(QList<QString> paths)
{
    for (const QString& path : std::as_const(paths)) {
        if (QFile::exists(path))
            return path;
    }
    return QString();
}
