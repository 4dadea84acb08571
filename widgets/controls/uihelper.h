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
class QPushButton;
class QWidget;
class ZPushButton;

// Small static helpers the toolkit's widgets share instead of repeating the
// same few lines: plain backgrounds and borders through a widget's palette,
// emptying or replacing layouts, and factories of small styled widgets
// (labels, link and icon buttons, icon labels) and SVG pixmaps.
//
// Created widgets have no parent unless one is passed; they belong to the
// caller. Buttons are ZPushButton objects (pointing-hand cursor). An icon
// file that does not exist gives an empty icon and a debug line.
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

    // A flat button that opens `link` through the desktop services when
    // clicked. The caption and tooltip fall back to the link; the object name
    // (set when not empty) lets the style sheets show it as a link.
    static QPushButton* GenerateLinkButton(QString link, QString text = QString(), QString tooltip = QString(),
                                           QString objectName = QStringLiteral("linkButton"));

    // A flat button with a caption and the icon of an SVG file.
    static QPushButton* GenerateSvgButton(QString text, QString path, QSize iconSize, QSize fixedSize,
                                          QString styleSheet = QString(), QString unused = QString());
    // A button with the icon of an SVG file and no caption.
    static QPushButton* GenerateSvgButton(QString path, QSize iconSize, QSize fixedSize,
                                          QString styleSheet = QString(), QString unused = QString());
    // A flat button whose icon is the drawing, with its root fill replaced by
    // `fill` when that is not empty (see PixmapFromSvg). A size with both
    // dimensions positive is its fixed size and icon size.
    static QPushButton* FixedSizeSvg(QString path, QSize size, QString fill = QString());
    // A fixed-size button that shows the disabled drawing while disabled
    // (ZPushButton::disable), else the hovered drawing while the pointer is
    // over it, else the normal one. An empty hovered or disabled path means
    // the normal drawing. The last text is not used.
    static ZPushButton* GenerateSmartSvgButton(QString path, QSize iconSize, QSize fixedSize,
                                               QString hoveredPath = QString(), QString disabledPath = QString(),
                                               QString unused = QString());

    // A caption button; tooltip, object name and style sheet each when given.
    static ZPushButton* simpleBtn(const QString& text, const QString& tooltip = QString(),
                                  const QString& objectName = QString(), const QString& styleSheet = QString());
    // A button with an icon: with an empty colour the drawing follows the
    // theme (as drawn in a light theme, white in a dark one); a colour
    // starting with "--" names the theme variable the drawing is shown in,
    // also following the theme; any other colour gives a fixed icon.
    static ZPushButton* btn(const QString& iconPath, const QString& text, const QString& tooltip = QString(),
                            QSize iconSize = QSize(24, 24), const QString& objectName = QString(),
                            const QString& styleSheet = QString(), const QString& colour = QString());
    static ZPushButton* btn(QIcon icon, const QString& text, const QString& tooltip = QString(),
                            QSize iconSize = QSize(24, 24), const QString& objectName = QString(),
                            const QString& styleSheet = QString());
    // A fixed-size icon button without caption; the drawing follows the theme.
    static ZPushButton* imageButton(const QString& iconPath, const QString& tooltip, QSize iconSize,
                                    QSize fixedSize, const QString& objectName = QString(),
                                    const QString& styleSheet = QString());
    static ZPushButton* imageButton(QIcon icon, const QString& tooltip, QSize iconSize, QSize fixedSize,
                                    const QString& objectName = QString(), const QString& styleSheet = QString());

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
