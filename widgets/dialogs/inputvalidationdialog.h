#pragma once

#include "widgets/dialogs/confirmdialog.h"

#include <QString>
#include <QVariant>

class QLabel;
class QLineEdit;

// A confirmation that asks for a value: an optional caption, an editor and an
// error line. On every change of the editor validate() lets receivers put an
// error message into `error`; the message is shown in the error line and the
// positive button is enabled exactly while there is none. Without a
// receiver any edit makes the value acceptable.
//
// The check runs on changes only: an initial value that is already valid
// still needs one edit before the positive button is enabled.
class InputValidationDialog : public ConfirmDialog
{
    Q_OBJECT

public:
    InputValidationDialog(QWidget* parent = nullptr, QString caption = QString(), QString positiveText = QString(),
                          QString cancelText = QString());
    ~InputValidationDialog() override;

    // The editor's value.
    virtual QVariant getValue() = 0;

    QLabel* captionLabel() const; // null without a caption
    QLabel* errorLabel() const;

signals:
    // Direct connections only: the receiver writes into `error`.
    void validate(QVariant value, QString& error);

protected slots:
    void validation();

protected:
    // Where a subclass puts its editor, which it also names with setEditor.
    QVBoxLayout* editorLayout() const;
    void setEditor(QWidget* editor);
    QWidget* editor() const;

private:
    QVBoxLayout* m_editorLayout = nullptr;
    QLabel* m_caption = nullptr;
    QLabel* m_error = nullptr;
    QWidget* m_editor = nullptr;
};

// Asks for a line of text.
class TextInputValidationDialog : public InputValidationDialog
{
    Q_OBJECT

public:
    TextInputValidationDialog(QWidget* parent = nullptr, QString text = QString(), QString caption = QString(),
                              QString positiveText = QString(), QString cancelText = QString());
    ~TextInputValidationDialog() override;

    // The line edit's text.
    QVariant getValue() override;

    QLineEdit* lineEdit() const;

private:
    QLineEdit* m_lineEdit = nullptr;
};
