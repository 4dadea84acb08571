#pragma once

#include "widgets/properties/basepropertyview.h"

#include <QComboBox>
#include <QFont>

class QCheckBox;

// Bool properties: a check box without text. It shares the base's meta-object.
class BoolPropertyView : public BasePropertyView
{
public:
    explicit BoolPropertyView(AbstractMetaDescription* description, QWidget* parent = nullptr);

    QWidget* getEditor() override;
    void nullifyEditor() override;

protected:
    void metaValueChanged(QVariant value) override;

private:
    QCheckBox* editor = nullptr;
};

// A combo box whose choice counts when it is made, not at each step. The
// arrow, page, Home/End and letter keys on the closed box only move the entry
// it shows, so that a person or a screen reader can go through the entries;
// the entry shown is chosen by Enter or Return, by the focus leaving the box
// (other than into its own list), or at once by picking an entry from the open
// list. Escape brings back the entry shown before the steps. A turn of the
// mouse wheel over the box chooses at once: it has no later moment of choice.
//
// choiceMade is emitted for each choice, also of the entry chosen before;
// showChoice (for values that come from elsewhere) emits nothing and drops
// steps not yet chosen.
class ChoiceComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ChoiceComboBox(QWidget* parent = nullptr);

    void showChoice(int index);
    // Whether the entry shown was reached by steps and is not chosen yet.
    bool hasPendingStep() const;
    // The open list sizes each entry by its text and icon (a plain item
    // delegate), also where the style draws the list as a menu, whose
    // entries take the list's width plus the menu's margins and so reach
    // past the popup as assistive technology reports it. Set when the list
    // first opens: setting it makes the list, which the box otherwise makes
    // (and styles with itself) only then.
    void listEntriesPlainly();

    void showPopup() override;

signals:
    void choiceMade(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void choose();
    bool hasList() const;

    bool m_stepping = false;
    bool m_pending = false;
    int m_beforeSteps = -1;
    bool m_plainEntries = false;
    bool m_plainDelegateSet = false;
    // The font the box was measured and drawn with.
    QFont m_font;
};

// Enumerations: one item per key of the meta enum, the key translated in the
// context named after the enum; "Icon" followed by a key gives that item an
// icon, "IconSize" the icons' size.
class EnumPropertyView : public BasePropertyView
{
    Q_OBJECT

public:
    explicit EnumPropertyView(AbstractMetaDescription* description, QWidget* parent = nullptr);

    QWidget* getEditor() override;
    void nullifyEditor() override;

protected slots:
    void metaValueChanged(QVariant value) override;

private:
    // The entry that shows the value, or -1.
    int shownEntry(int value) const;

    ChoiceComboBox* editor = nullptr;
};

// A choice among the description's list of strings. A property of type
// QString stores the chosen string itself, any other type its position.
class EnumStringListPropertyView : public BasePropertyView
{
    Q_OBJECT

public:
    explicit EnumStringListPropertyView(AbstractMetaDescription* description, QWidget* parent = nullptr);

    QWidget* getEditor() override;
    void nullifyEditor() override;

protected slots:
    void metaValueChanged(QVariant value) override;

private:
    ChoiceComboBox* editor = nullptr;
    bool positionMode = true;
};
