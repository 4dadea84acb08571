#pragma once

#include <QPushButton>

// A checkable push button that brings a page to the front: a window's
// navigation button. Assistive technology meets it as a page tab, selected
// and checked while the button is checked, whose default action presses it,
// rather than as the check box a checkable push button is reported as. A
// button with a custom context menu offers it to assistive technology as its
// ShowMenu action, which asks for it as the keyboard's context-menu key does.
//
// GUI thread only. The first button installs, for the whole process, the
// accessibility factory that makes the interface of every such button.
class PageTabButton : public QPushButton
{
    Q_OBJECT

public:
    explicit PageTabButton(QWidget* parent = nullptr);
};
