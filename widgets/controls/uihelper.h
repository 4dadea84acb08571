#pragma once

#include "widgets/helpers/widgethelper.h"

#include <QIcon>
#include <QSize>
#include <QString>

class QPushButton;
class ZPushButton;

// WidgetHelper's functions and the factories of small styled buttons (link
// and icon buttons) that the toolkit's widgets and the application's views
// share. The buttons are ZPushButton objects (pointing-hand cursor) whose
// icons may follow the theme, so their factories stand with the controls,
// above the theme; what they build on lies a floor lower, in WidgetHelper.
//
// Created buttons have no parent; they belong to the caller. An icon file
// that does not exist gives an empty icon and a debug line.
class UIHelper : public WidgetHelper
{
public:
    // ---- Button factories -------------------------------------------------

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
};
