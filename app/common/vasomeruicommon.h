#pragma once

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The application's small widget factories, shared by the device panels and
// the records page so that their header strips and buttons look alike.
class VasomerUICommon : public QObject
{
public:
    explicit VasomerUICommon(QObject* parent = nullptr);

    struct Frame
    {
        QWidget* frame = nullptr;
        QVBoxLayout* layout = nullptr;      // the frame's own, the header panel first
        QHBoxLayout* headerLayout = nullptr; // inside the header panel
    };

    // A header strip; an empty theme variable name leaves its background
    // alone (transparent, unbound to the theme).
    static QWidget* createPanel(const QString& themeVariable);
    // What the application's buttons share: a white-tinted icon of iconSize(),
    // the tooltip, the pointing hand, and the object name when one is given.
    // One without a caption shows nothing but its icon and is named by its
    // tooltip for a screen reader. Made in `parent` when one is given.
    static QPushButton* createButton(const QString& iconPath, const QString& toolTip,
                                     const QString& caption = QString(), const QString& objectName = QString(),
                                     QWidget* parent = nullptr);
    // A flat, caption-less 32 x 32 button with a white-tinted 24 x 24 icon.
    static QPushButton* createIconButton(const QString& iconPath, const QString& toolTip,
                                         const QString& objectName = QString());
    static QSize iconSize();
    static Frame createFrame(const QString& themeVariable);
    // The content (when given) fills the frame under the header; a null header
    // item becomes a stretch, pushing the items after it to the right. Tab
    // reaches the header's items before the content.
    static QWidget* createPageFrame(QWidget* content, const QList<QWidget*>& headerItems,
                                    const QString& themeVariable);
};
