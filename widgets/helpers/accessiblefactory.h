#pragma once

class QAccessibleInterface;
class QWidget;

// The one accessibility factory of the toolkit and of the application: a
// widget class that assistive technology must meet as something other than
// Qt's default for its base (a group, an alert, a page tab) names here, by its
// class name, how its interface is built. Qt asks for each class of a widget
// from the most derived one up, so a subclass without an interface of its
// own gets its base's.
//
// GUI thread only.
namespace AccessibleFactory {

// Builds the interface of `widget`, a widget of the class it was installed
// for.
using Make = QAccessibleInterface* (*)(QWidget* widget);

// Widgets of the class named `className` (its meta-object's name) get the
// interface `make` builds. The first `make` given for a name holds; later
// calls change nothing, so that a constructor may call this for every
// widget it makes.
void install(const char* className, Make make);

// The same for the class `Widget`.
template <typename Widget>
void install(Make make)
{
    install(Widget::staticMetaObject.className(), make);
}

} // namespace AccessibleFactory
