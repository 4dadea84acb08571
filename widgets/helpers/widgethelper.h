#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <Qt>

class QFrame;
class QGridLayout;
class QLabel;
class QLayout;
class QLayoutItem;
class QWidget;

// Small static helpers the toolkit's widgets share instead of repeating the
// same few lines: plain backgrounds and borders through a widget's palette,
// emptying or replacing layouts, the Tab order, factories of labels and icon
// labels, and SVG pixmaps. None of them needs a control of the toolkit or
// its theme, so that the shapes and the theme, on which the controls are
// built, use them as well; UIHelper (widgets/controls/uihelper.h) adds the
// factories of buttons, and the rooms above the controls call them all by
// that one name.
//
// Created widgets have no parent unless one is passed; they belong to the
// caller.
class WidgetHelper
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

    // ---- Keyboard ----------------------------------------------------------

    // Makes Tab go through `parts` in the order given: each part with the
    // widgets it holds that take the focus, in their own order among
    // themselves, hidden and disabled ones included (they keep their place
    // for when they show). A widget whose focus proxy lies inside it (a spin
    // box) moves with what it holds. The order of the first part's first
    // widget with the rest of the window stays. A window's Tab order is the
    // order its widgets joined it in: a part put back into the window (a
    // panel laid out anew) would go to its end, whatever it stands beside.
    // Null parts and parts in another window than the first are left out.
    static void ChainTabOrder(const QList<QWidget*>& parts);

    // ---- Widget factories ------------------------------------------------

    // A label with a style sheet of its own: font size in pixels (left out
    // when not positive), colour, bold, font family (left out when empty).
    static QLabel* GenerateLabel(QString text, int fontSize, QColor colour, bool bold = false,
                                 QString fontFamily = QString());
    static QLabel* GenerateBoldLabel(QString text, int fontSize, QColor colour, QString fontFamily = QString());
    // A label the style sheets colour through its object name.
    static QLabel* GenerateLabelWithName(QString text, QString objectName, QWidget* parent = nullptr);
    // A fixed-size label showing the icon at that size.
    static QLabel* GenerateIconWidget(QIcon icon, QSize size);
    static QLabel* GenerateIconWidget(QIcon icon, int width, int height);

    // ---- SVG conversion --------------------------------------------------

    // The file's icon rendered at the size.
    static QPixmap SvgToPixmap(QString path, QSize size);
    // The drawing with the value of its root fill replaced by `fill` (only
    // for a root tag written with fill as its first attribute; nothing is
    // inserted otherwise), rendered over transparent at its default size, or
    // scaled to `size` when both dimensions are positive. Null when the file
    // cannot be read.
    static QPixmap PixmapFromSvg(QString path, QString fill, QSize size = QSize());
    static QIcon IconFromSvg(QString path, QString fill, QSize size = QSize());
    // The SVG text of the file with its root fill replaced as above; empty
    // when the file cannot be read.
    static QString SvgWithRootFill(QString path, QString fill);

    // ---- Resources -------------------------------------------------------

    // The first path that exists; empty when none does.
    static QString findValidResource(QList<QString> paths);
};
