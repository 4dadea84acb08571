#pragma once

#include "widgets/properties/basepropertyview.h"

#include <QDate>
#include <QPointer>

class QColorDialog;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// A file or folder path with a button that opens the system's dialog. Special
// type "PickFolder" picks a folder; anything else picks a file, filtered by
// the text after the first ":" ("Image", "Video", a pattern, or nothing for
// any file).
class SpecialPropertyView : public BasePropertyView
{
    Q_OBJECT

public:
    explicit SpecialPropertyView(AbstractMetaDescription* description, QWidget* parent = nullptr);

    QWidget* getEditor() override;
    void nullifyEditor() override;

protected slots:
    void metaValueChanged(QVariant value) override;

private:
    void pick();

    QPushButton* pickButton = nullptr;
    QLineEdit* editor = nullptr;
};

// A colour swatch with its hex text; a click opens a colour dialog (with the
// alpha channel when the special type says "Alpha"). A transparent colour
// shows a checkerboard through the swatch.
class ColorPropertyView : public BasePropertyView
{
    Q_OBJECT

public:
    explicit ColorPropertyView(AbstractMetaDescription* description, QWidget* parent = nullptr);

    QWidget* getEditor() override;
    void nullifyEditor() override;

protected slots:
    void metaValueChanged(QVariant value) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openDialog();

    QPushButton* swatch = nullptr;
    QLabel* hexLabel = nullptr;
    QPointer<QColorDialog> lastDialog;
};

// QDate and QDateTime properties: a date edit with a calendar pop-up. A
// date-time keeps its time of day when its date is edited.
class DatePropertyView : public BasePropertyView
{
    Q_OBJECT

public:
    explicit DatePropertyView(AbstractMetaDescription* description, QWidget* parent = nullptr);

    QWidget* getEditor() override;
    void nullifyEditor() override;

protected slots:
    void metaValueChanged(QVariant value) override;

private:
    void writeDate(const QDate& date);
    // The declared default as a date; invalid without one.
    QDate defaultDate() const;
    bool isDefault(const QVariant& value) const;

    QDateEdit* editor = nullptr;
};
