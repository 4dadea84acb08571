#pragma once

#include <QColor>
#include <QString>
#include <Qt>

class QFrame;
class QGridLayout;
class QLayout;
class QLayoutItem;
class QWidget;

// Small static helpers the toolkit's widgets share instead of repeating the
// same few lines: plain backgrounds and borders through a widget's palette,
// and emptying or replacing layouts.
class UIHelper
{
public:
    // ---- Palette ---------------------------------------------------------

    // Fills the widget's background with `colour` in every colour group
    // (autoFillBackground on; Qt::transparent gives a transparent fill).
    static void ChangeBackground(QWidget* widget, QColor colour);
    // A plain box of `width` pixels in `colour` around the frame.
    static void ChangeBorders(QFrame* frame, int width, QColor colour);

    // A colour as style sheets take it: "#rrggbb", or "transparent" for a
    // fully transparent colour.
    static QString CssColor(const QColor& colour);
    // A colour text checked with QColor before it goes into a style sheet:
    // its CssColor form, or an empty text (and a debug line) when QColor
    // cannot read it.
    static QString CssColor(const QString& text, bool* ok = nullptr);

    // ---- Layouts ---------------------------------------------------------

    // Takes every item out of the layout and deletes its widget (nested
    // layouts are emptied the same way and deleted); deletes the layout
    // itself when `deleteLayout` is true. Null is ignored.
    static void ClearLayout(QLayout* layout, bool deleteLayout = false);
    // A layout item with its widget or nested layout. Null is ignored.
    static void Delete(QLayoutItem* item);
    // A widget with everything in its layout. Null is ignored.
    static void Delete(QWidget* widget);
    // Replaces the parent's layout with a one-cell grid holding `child`. The
    // former layout and its widgets are deleted, except `child` itself when
    // it was already in it.
    static void InsertToWidget(QWidget* parent, QWidget* child, int margin = 0,
                               Qt::Alignment alignment = Qt::Alignment());
    static void SetGridMargins(QGridLayout* grid, int margin, int verticalSpacing, int horizontalSpacing);

    // ---- Widget factories ------------------------------------------------
};
