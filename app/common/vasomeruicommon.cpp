/*
 * Static factories for the application's header panels, buttons and framed pages. createFrame
 * stacks a header panel above the frame's vertical layout, and createPageFrame fills that header
 * with items or stretches before adding the content underneath. Apart from createButton with a
 * parent, every widget is made without a parent and takes one only when its caller, or the frame,
 * lays it out.
 */
#include "vasomeruicommon.h"

#include "widgets/theme/stylehelper.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

VasomerUICommon::VasomerUICommon(QObject* parent)
    : QObject(parent)
{
}

QWidget* VasomerUICommon::createPanel(const QString& themeVariable)
{
    // Made without a parent, so the caller must add it to a layout or parent it.
    auto* panel = new QWidget;
    panel->setContentsMargins(8, 8, 8, 8);
    panel->setMinimumHeight(50);
    if (!themeVariable.isEmpty())
        StyleHelper::Instance()->setStyledBackground(panel, themeVariable, Qt::transparent);
    return panel;
}

QPushButton* VasomerUICommon::createButton(const QString& iconPath, const QString& toolTip, const QString& caption,
                                           const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    if (!objectName.isEmpty())
        button->setObjectName(objectName);
    StyleHelper::SetButtonIcon(button, iconPath, QStringLiteral("#FFF"));
    button->setIconSize(iconSize());
    button->setToolTip(toolTip);
    // It shows nothing but its icon: a screen reader says what it does.
    if (caption.isEmpty())
        button->setAccessibleName(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QPushButton* VasomerUICommon::createIconButton(const QString& iconPath, const QString& toolTip,
                                               const QString& objectName)
{
    // Passes no parent, so this button is unowned until its caller lays it out.
    QPushButton* button = createButton(iconPath, toolTip, QString(), objectName);
    button->setFlat(true);
    button->setFixedSize(32, 32);
    return button;
}

QSize VasomerUICommon::iconSize()
{
    return QSize(24, 24);
}

VasomerUICommon::Frame VasomerUICommon::createFrame(const QString& themeVariable)
{
    Frame result;
    result.frame = new QWidget;
    result.frame->setContentsMargins(0, 0, 0, 0);
    result.layout = new QVBoxLayout(result.frame);
    result.layout->setContentsMargins(0, 0, 0, 0);
    result.layout->setSpacing(0);

    // Adding the header to the frame's layout makes it the frame's child, and being first, it
    // stays above anything added later.
    QWidget* header = createPanel(themeVariable);
    result.headerLayout = new QHBoxLayout(header);
    result.headerLayout->setContentsMargins(0, 0, 0, 0);
    result.headerLayout->setSpacing(2);
    result.layout->addWidget(header);
    return result;
}

QWidget* VasomerUICommon::createPageFrame(QWidget* content, const QList<QWidget*>& headerItems,
                                          const QString& themeVariable)
{
    Frame frame = createFrame(themeVariable);
    // The header's items join the frame before the content, so that Tab
    // reaches them first, as they are read: a widget takes its place in the
    // Tab order when it joins the window.
    for (QWidget* item : headerItems) {
        if (item)
            frame.headerLayout->addWidget(item);
        else
            frame.headerLayout->addStretch(1);
    }
    // A stretch of 100 lets the content take nearly all the height the header leaves, and a null
    // content leaves the header alone in the frame.
    if (content)
        frame.layout->addWidget(content, 100);
    return frame.frame;
}
