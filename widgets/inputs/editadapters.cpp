/*
 * Overrides the line and text editors' focus handlers, and the text editor's resize handler. Each
 * lets the base class handle the event first, then emits the matching signal; the text editor also
 * gets a constructor taking initial text.
 */
#include "widgets/inputs/editadapters.h"

LineEditAdapter::LineEditAdapter(QWidget* parent) : QLineEdit(parent) {}

void LineEditAdapter::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    emit focusGained();
}

void LineEditAdapter::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    emit focusLost();
}

TextEditAdapter::TextEditAdapter(const QString& text, QWidget* parent) : QTextEdit(text, parent) {}

TextEditAdapter::TextEditAdapter(QWidget* parent) : QTextEdit(parent) {}

void TextEditAdapter::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    emit focusGained();
}

void TextEditAdapter::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    emit focusLost();
}

void TextEditAdapter::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    emit resized();
}
