#pragma once

#include "widgets/properties/basepropertyview.h"

class QCheckBox;
class QComboBox;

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

protected:
    bool event(QEvent* event) override;

protected slots:
    void metaValueChanged(QVariant value) override;

private:
    QComboBox* editor = nullptr;
    bool m_delegateSet = false;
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
    QComboBox* editor = nullptr;
    bool positionMode = true;
};
