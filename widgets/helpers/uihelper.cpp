/*
 * Carries out UIHelper's palette, colour-text and layout helpers. The layout helpers all rely on
 * one recursive walk that takes items out of a layout one at a time and deletes them, so
 * ClearLayout, both Delete overloads and InsertToWidget empty nested layouts the same way. Each
 * helper that takes a widget, frame, layout or grid pointer returns at once when it is null.
 */
#include "widgets/helpers/uihelper.h"

#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QLayout>
#include <QLayoutItem>
#include <QPalette>
#include <QWidget>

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

void UIHelper::ChangeBackground(QWidget* widget, QColor colour)
{
    if (!widget)
        return;
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(colour, Qt::SolidPattern));
    // Without autoFillBackground the palette's Window brush is not painted behind the widget.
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
    // A plain box is drawn in the WindowText colour, which is why that brush is set above.
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(width);
}

QString UIHelper::CssColor(const QColor& colour)
{
    if (colour == QColor(Qt::transparent) || (colour.isValid() && colour.alpha() == 0))
        return QStringLiteral("transparent");
    // HexRgb drops the alpha, so a half-transparent red such as QColor(255, 0, 0, 128) gives
    // "#ff0000".
    return colour.name(QColor::HexRgb);
}

QString UIHelper::CssColor(const QString& text, bool* ok)
{
    // Spaces around the text are cut first: " #fff " gives "#ffffff".
    const QColor colour(text.trimmed());
    if (ok)
        *ok = colour.isValid();
    if (!colour.isValid()) {
        qDebug() << "INVALID COLOR" << text;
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

void UIHelper::SetGridMargins(QGridLayout* grid, int margin, int verticalSpacing, int horizontalSpacing)
{
    if (!grid)
        return;
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setVerticalSpacing(verticalSpacing);
    grid->setHorizontalSpacing(horizontalSpacing);
}
