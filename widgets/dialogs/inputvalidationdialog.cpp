/*
 * Builds the validating confirmation dialog. The constructor stacks an optional caption, an editor
 * layout and an error label in the content area. A subclass puts its editor into editorLayout(),
 * names it with setEditor() and connects its edits to validation(). validation() reads getValue(),
 * lets validate() receivers write an error, shows it, and enables the positive button only when
 * the message is empty.
 */
#include "widgets/dialogs/inputvalidationdialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

InputValidationDialog::InputValidationDialog(QWidget* parent, QString caption, QString positiveText,
                                             QString cancelText)
    : ConfirmDialog(parent, positiveText, cancelText, QString())
{
    // The nested layout has no margins of its own, so the editor sits flush within the content
    // layout's margins like the caption and error label.
    m_editorLayout = new QVBoxLayout;
    m_editorLayout->setContentsMargins(0, 0, 0, 0);
    if (!caption.isEmpty()) {
        m_caption = new QLabel(caption, this);
        m_caption->setWordWrap(true);
        contentLayout()->addWidget(m_caption);
    }
    contentLayout()->addLayout(m_editorLayout);
    // The error label is always made, and stays empty until validation() writes a message; only
    // the caption is optional.
    m_error = new QLabel(this);
    m_error->setStyleSheet(QStringLiteral("color: #C30"));
    m_error->setWordWrap(true);
    contentLayout()->addWidget(m_error);
}

InputValidationDialog::~InputValidationDialog() = default;

QLabel* InputValidationDialog::captionLabel() const
{
    return m_caption;
}

QLabel* InputValidationDialog::errorLabel() const
{
    return m_error;
}

QVBoxLayout* InputValidationDialog::editorLayout() const
{
    return m_editorLayout;
}

void InputValidationDialog::setEditor(QWidget* editor)
{
    m_editor = editor;
}

QWidget* InputValidationDialog::editor() const
{
    return m_editor;
}

void InputValidationDialog::validation()
{
    const QVariant value = getValue();
    QString error;
    // Relies on direct connections: receivers fill `error` before it is read here. With no
    // receiver it stays empty, and the button is enabled.
    emit validate(value, error);
    m_error->setText(error);
    positiveButton()->setEnabled(error.isEmpty());
}

TextInputValidationDialog::TextInputValidationDialog(QWidget* parent, QString text, QString caption,
                                                     QString positiveText, QString cancelText)
    : InputValidationDialog(parent, caption, positiveText, cancelText)
{
    m_lineEdit = new QLineEdit(text, this);
    setEditor(m_lineEdit);
    // The initial text is set before this connection exists, so it raises no check of its own.
    connect(m_lineEdit, &QLineEdit::textChanged, this, [this] { validation(); });
    editorLayout()->addWidget(m_lineEdit);
    m_lineEdit->setFocus();
}

TextInputValidationDialog::~TextInputValidationDialog() = default;

QVariant TextInputValidationDialog::getValue()
{
    return m_lineEdit->text();
}

QLineEdit* TextInputValidationDialog::lineEdit() const
{
    return m_lineEdit;
}
