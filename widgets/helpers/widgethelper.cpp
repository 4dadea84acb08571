/*
 * Carries out WidgetHelper: the same palette, colour-text and layout helpers as UIHelper, plus Tab
 * ordering, label factories and SVG rendering. The layout helpers share one recursive walk that
 * takes items out of a layout and deletes them, and each palette or layout helper returns at once
 * on a null pointer. On the SVG side, SvgWithRootFill reads the file and rewrites its root fill,
 * PixmapFromSvg renders that text, and IconFromSvg wraps the result in an icon; paths pass through
 * MediaHelper::resourcePath so "qrc:/" names open as ":/" resources.
 */
#include "widgets/helpers/widgethelper.h"

#include "widgets/helpers/mediahelper.h"
#include "widgets/logcategories.h"

#include <QDebug>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLayoutItem>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>
#include <QWidget>

#include <algorithm>

namespace {

// Empties `layout` like ClearLayout, but leaves `keep` alive (and detached).
void clearLayoutKeeping(QLayout* layout, QWidget* keep)
{
    // takeAt(0) removes the first item each round, so the loop ends when the layout is empty and
    // takeAt returns null.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QLayout* nested = item->layout()) {
            clearLayoutKeeping(nested, keep);
            delete nested; // a nested layout is its own item
            continue;
        }
        QWidget* widget = item->widget();
        // A kept widget is only detached from the layout; it stays a child of its parent widget.
        if (widget && widget != keep)
            delete widget;
        delete item;
    }
}

} // namespace

void WidgetHelper::ChangeBackground(QWidget* widget, QColor colour)
{
    if (!widget)
        return;
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(colour, Qt::SolidPattern));
    // Without autoFillBackground the palette's Window brush is not painted.
    widget->setAutoFillBackground(true);
    widget->setPalette(palette);
}

void WidgetHelper::ChangeBorders(QFrame* frame, int width, QColor colour)
{
    if (!frame)
        return;
    QPalette palette = frame->palette();
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(colour, Qt::SolidPattern));
    frame->setPalette(palette);
    // A plain box is drawn in the WindowText colour set above.
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(width);
}

QString WidgetHelper::CssColor(const QColor& colour)
{
    if (colour == QColor(Qt::transparent) || (colour.isValid() && colour.alpha() == 0))
        return QStringLiteral("transparent");
    // HexRgb drops the alpha: QColor(255, 0, 0, 128) gives "#ff0000".
    return colour.name(QColor::HexRgb);
}

QString WidgetHelper::CssColor(const QString& text, bool* ok)
{
    // Spaces are cut first: " #fff " gives "#ffffff".
    const QColor colour(text.trimmed());
    if (ok)
        *ok = colour.isValid();
    if (!colour.isValid()) {
        qCDebug(lcWidgets) << "INVALID COLOR" << text;
        return QString();
    }
    return CssColor(colour);
}

void WidgetHelper::ClearLayout(QLayout* layout, bool deleteLayout)
{
    if (!layout)
        return;
    clearLayoutKeeping(layout, nullptr);
    if (deleteLayout)
        delete layout;
}

void WidgetHelper::Delete(QLayoutItem* item)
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

void WidgetHelper::Delete(QWidget* widget)
{
    if (!widget)
        return;
    ClearLayout(widget->layout(), true);
    delete widget;
}

void WidgetHelper::InsertToWidget(QWidget* parent, QWidget* child, int margin, Qt::Alignment alignment)
{
    if (!parent)
        return;
    if (QLayout* old = parent->layout()) {
        // The child may already sit in the old layout (a second call with the
        // same child); it moves into the new grid instead of being deleted.
        clearLayoutKeeping(old, child);
        // The old layout must be gone before the grid is made, since a widget that already has a
        // layout does not take another.
        delete old;
    }
    auto* grid = new QGridLayout(parent);
    if (child)
        grid->addWidget(child, 0, 0, 1, 1, alignment);
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setVerticalSpacing(0);
    grid->setHorizontalSpacing(0);
}

void WidgetHelper::ChainTabOrder(const QList<QWidget*>& parts)
{
    // The window of the first non-null part fixes which window the order is built in.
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
        // The window's whole focus chain is walked from its start for each part, so a part's
        // widgets come out in the window's current Tab order; the walk stops when the chain comes
        // back round to the window.
        for (QWidget* widget = window->nextInFocusChain(); widget && widget != window;
             widget = widget->nextInFocusChain()) {
            // Only the part itself and its descendants that take focus count; visibility and
            // enabled state are not checked.
            if (widget->focusPolicy() == Qt::NoFocus || (widget != part && !part->isAncestorOf(widget)))
                continue;
            const bool inside = std::any_of(compounds.cbegin(), compounds.cend(),
                                            [widget](QWidget* compound) { return compound->isAncestorOf(widget); });
            // A widget inside a compound taken earlier is left out, so the compound enters the
            // order once instead of its inner pieces one by one.
            if (inside)
                continue;
            order << widget;
            QWidget* proxy = widget->focusProxy();
            // Proxies are followed to the last one, as a proxy may itself have a proxy.
            while (proxy && proxy->focusProxy())
                proxy = proxy->focusProxy();
            // When that last proxy lies inside the widget, as a spin box's line edit does, the
            // widget counts as a compound for the rest of this part only.
            if (proxy && widget->isAncestorOf(proxy))
                compounds << widget;
        }
    }
    // Each call puts the later widget right after the earlier one, and the first widget is not
    // moved: order [a1, a2, b1] gives setTabOrder(a1, a2), then setTabOrder(a2, b1). With fewer
    // than two widgets nothing is set.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

void WidgetHelper::SetGridMargins(QGridLayout* grid, int margin, int verticalSpacing, int horizontalSpacing)
{
    if (!grid)
        return;
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setVerticalSpacing(verticalSpacing);
    grid->setHorizontalSpacing(horizontalSpacing);
}

// ---- Widget factories -------------------------------------------------------

QLabel* WidgetHelper::GenerateLabel(QString text, int fontSize, QColor colour, bool bold, QString fontFamily)
{
    auto* label = new QLabel(text);
    QString sheet = QStringLiteral("QLabel { ");
    // Example: fontSize 14, Qt::red, bold gives "QLabel { font-size: 14px; color: #ff0000;
    // font-weight: bold; }".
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

QLabel* WidgetHelper::GenerateBoldLabel(QString text, int fontSize, QColor colour, QString fontFamily)
{
    return GenerateLabel(text, fontSize, colour, true, fontFamily);
}

QLabel* WidgetHelper::GenerateLabelWithName(QString text, QString objectName, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    return label;
}

QLabel* WidgetHelper::GenerateIconWidget(QIcon icon, QSize size)
{
    auto* label = new QLabel;
    // The fixed size keeps the label from growing or shrinking with its layout, matching the
    // pixmap taken at the same size.
    label->setFixedSize(size);
    label->setPixmap(icon.pixmap(size, QIcon::Normal, QIcon::Off));
    return label;
}

QLabel* WidgetHelper::GenerateIconWidget(QIcon icon, int width, int height)
{
    return GenerateIconWidget(icon, QSize(width, height));
}

// ---- SVG conversion -----------------------------------------------------------

QPixmap WidgetHelper::SvgToPixmap(QString path, QSize size)
{
    // resourcePath turns a "qrc:/" name into the ":/" form that QIcon opens.
    return QIcon(MediaHelper::resourcePath(path)).pixmap(size.width(), size.height(), QIcon::Normal, QIcon::Off);
}

QString WidgetHelper::SvgWithRootFill(QString path, QString fill)
{
    QFile file(MediaHelper::resourcePath(path));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString svg = QString::fromUtf8(file.readAll());
    static const QString marker = QStringLiteral("svg fill=");
    const qsizetype at = svg.indexOf(marker, 0, Qt::CaseSensitive);
    if (!fill.isEmpty() && at > 0) {
        // Example: in <svg fill="#303030" ...> with fill "#ffffff", start points just past the
        // opening quote and end at the closing one, so the value becomes "#ffffff". Only the first
        // match counts, and case must agree.
        const qsizetype start = at + marker.size() + 1; // past the opening quote
        const qsizetype end = svg.indexOf(QLatin1Char('"'), start);
        // end >= start lets an empty fill="" be replaced as well; with no closing quote, indexOf
        // gives -1 and the text stays unchanged.
        if (end >= start)
            svg.replace(start, end - start, fill);
    }
    return svg;
}

QPixmap WidgetHelper::PixmapFromSvg(QString path, QString fill, QSize size)
{
    const QString svg = SvgWithRootFill(path, fill);
    if (svg.isEmpty())
        return QPixmap();
    QSvgRenderer renderer(svg.toUtf8());
    if (!renderer.isValid())
        return QPixmap();
    // A size with a zero or negative side falls back to the drawing's default size; if that is
    // empty too, no pixmap is made.
    const QSize pixmapSize = !size.isEmpty() ? size : renderer.defaultSize();
    if (pixmapSize.isEmpty())
        return QPixmap();
    QPixmap pixmap(pixmapSize);
    // A new pixmap's contents are undefined, so it is cleared to transparent before rendering.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixmapSize)));
    // Painting is ended before the pixmap is returned, so the copy handed out holds the finished
    // drawing.
    painter.end();
    return pixmap;
}

QIcon WidgetHelper::IconFromSvg(QString path, QString fill, QSize size)
{
    QIcon icon;
    const QPixmap pixmap = PixmapFromSvg(path, fill, size);
    // A failed render leaves the icon null rather than holding a null pixmap.
    if (!pixmap.isNull())
        icon.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
    return icon;
}

// ---- Resources ------------------------------------------------------------------

QString WidgetHelper::findValidResource(QList<QString> paths)
{
    // The first existing path in list order wins; each is checked as written.
    for (const QString& path : std::as_const(paths)) {
        if (QFile::exists(path))
            return path;
    }
    return QString();
}
