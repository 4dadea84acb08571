/*
 * Builds small parentless ZPushButton objects for links and icons. Every path-based icon passes
 * through iconFileExists, which logs a debug line and yields an empty QIcon when the resource is
 * missing. The factories set fixed size, icon size and style sheet only when the argument is
 * positive or non-empty, so a default QSize or empty string keeps Qt's defaults. The smart SVG
 * button holds three icons in a lambda and picks one again on each hover or enabled change the
 * button reports. btn and imageButton build on simpleBtn and hand the colouring to MediaHelper or
 * StyleHelper.
 */
#include "widgets/controls/uihelper.h"

#include "core/helpers/apphelper.h"

#include "widgets/controls/zpushbutton.h"
#include "widgets/helpers/cursorhelper.h"
#include "widgets/helpers/mediahelper.h"
#include "widgets/logcategories.h"
#include "widgets/theme/stylehelper.h"

#include <QDebug>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QUrl>

namespace {

// Whether the icon file is there; a missing one is worth a line for the
// developer, who otherwise only sees an empty button.
bool iconFileExists(const QString& path)
{
    // An empty path counts as missing without a log line, so a caller passing no icon produces no
    // debug output.
    if (path.isEmpty())
        return false;
    // The check runs on the path MediaHelper::resourcePath returns, not on the raw argument.
    if (QFile::exists(MediaHelper::resourcePath(path)))
        return true;
    qCDebug(lcWidgets) << "ICON NOT FOUND" << path;
    return false;
}

QIcon fileIcon(const QString& path)
{
    // A missing file gives a null QIcon, so the button simply shows no icon.
    return iconFileExists(path) ? MediaHelper::icon(path) : QIcon();
}

bool bothPositive(const QSize& size)
{
    // A default QSize is (-1, -1), so QSize() or QSize(0, 24) fails this test and the caller
    // leaves the widget's size unconstrained.
    return size.width() > 0 && size.height() > 0;
}

} // namespace

QPushButton* UIHelper::GenerateLinkButton(QString link, QString text, QString tooltip, QString objectName)
{
    // An empty text makes the link itself the caption; the null parent leaves ownership with the
    // caller.
    auto* button = new ZPushButton(text.isEmpty() ? link : text, nullptr);
    // A link reads as text, not as a raised button.
    button->setFlat(true);
    if (!objectName.isEmpty())
        button->setObjectName(objectName);
    button->setToolTip(tooltip.isEmpty() ? link : tooltip);
    // The lambda holds its own copy of the link, and the button is the context object, so the
    // connection ends when the button is destroyed. TolerantMode lets QUrl accept slightly
    // malformed input instead of rejecting it.
    QObject::connect(button, &QPushButton::clicked, button,
                     [link]() { AppHelper::openUrl(QUrl(link, QUrl::TolerantMode)); });
    return button;
}

// The last, unnamed QString is accepted and ignored.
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
    // Unlike the captioned overload, this button is not made flat.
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
    // Without a fill the file's icon is used as is. With a fill the drawing is rewritten by
    // SvgWithRootFill and decoded through QImage's SVG reader. Empty text or a failed decode
    // leaves the button without an icon.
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
    // One size serves as both the fixed size and the icon size, so the drawing fills the button. A
    // non-positive size sets neither.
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
    // An empty hovered or disabled path reuses the normal icon. A non-empty path to a missing file
    // gives an empty icon for that state.
    const QIcon normal = fileIcon(path);
    const QIcon hovered = hoveredPath.isEmpty() ? normal : fileIcon(hoveredPath);
    const QIcon disabled = disabledPath.isEmpty() ? normal : fileIcon(disabledPath);
    // The three icons are captured by value. The disabled state wins over hover, so a disabled
    // button under the pointer shows the disabled drawing.
    auto pick = [button, normal, hovered, disabled]() {
        if (!button->isEnabled())
            button->setIcon(disabled);
        else if (button->isHovered())
            button->setIcon(hovered);
        else
            button->setIcon(normal);
    };
    // Called once so the icon is right before either signal fires.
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
    // The tooltip is set unconditionally, so an empty one clears it. Text, object name and style
    // sheet are only set when non-empty.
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
    // With a missing or empty path the button keeps its icon size but gets no icon.
    if (!iconFileExists(iconPath))
        return button;
    // An empty colour hands the drawing to StyleHelper::SetButtonIcon with "#FFF". A "--" name
    // goes to the StyleHelper instance with the resolved resource path. Any other colour is baked
    // in at once through MediaHelper::iconColored, with "#303030" as its second colour.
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
    // The empty colour selects btn's theme-following branch.
    ZPushButton* button = btn(iconPath, QString(), tooltip, iconSize, objectName, styleSheet, QString());
    if (bothPositive(fixedSize))
        button->setFixedSize(fixedSize);
    return button;
}

ZPushButton* UIHelper::imageButton(QIcon icon, const QString& tooltip, QSize iconSize, QSize fixedSize,
                                   const QString& objectName, const QString& styleSheet)
{
    // The empty path makes btn skip its icon quietly; the given QIcon is set afterwards instead.
    ZPushButton* button = btn(QString(), QString(), tooltip, iconSize, objectName, styleSheet, QString());
    if (bothPositive(fixedSize))
        button->setFixedSize(fixedSize);
    button->setIcon(icon);
    return button;
}
