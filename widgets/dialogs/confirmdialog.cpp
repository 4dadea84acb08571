/*
 * A confirmation dialog: the caller's content goes into contentLayout(), above a row of two or
 * three buttons. The positive button starts disabled, so the caller enables it when the content
 * allows. Each button ends in close(), and so does Escape, through reject(). The closeEvent
 * override keeps the result a button has set rather than letting QDialog overwrite it.
 */
#include "widgets/dialogs/confirmdialog.h"

#include "widgets/helpers/cursorhelper.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

ConfirmDialog::ConfirmDialog(QWidget* parent, QString positiveText, QString cancelText, QString declineText)
    : QDialog(parent)
{
    m_buttonLayout = new QHBoxLayout;
    m_buttonLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout = new QVBoxLayout;
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(4);

    if (positiveText.isEmpty())
        positiveText = QCoreApplication::translate("Generic", "OK");
    if (cancelText.isEmpty())
        cancelText = QCoreApplication::translate("Generic", "Cancel");

    m_positive = new QPushButton(positiveText, this);
    // The theme's style sheet colours the button by this name.
    m_positive->setObjectName(QStringLiteral("positive"));
    // Return in an editor presses it (while it is enabled).
    m_positive->setDefault(true);
    if (!declineText.isEmpty())
        m_decline = new QPushButton(declineText, this);
    m_cancel = new QPushButton(cancelText, this);

    QList<QPushButton*> buttons{m_positive, m_cancel};
    if (m_decline)
        buttons.append(m_decline);
    // All buttons get the widest size hint, at least 32; hints of 60, 75 and 68 pixels give every
    // button 75.
    int width = 32;
    for (QPushButton* button : buttons) {
        CursorHelper::setCursor(button, Qt::PointingHandCursor);
        width = std::max(width, button->sizeHint().width());
    }
    for (QPushButton* button : buttons)
        button->setMinimumWidth(width);

    // With a decline button all three buttons sit together at the right. Without it the positive
    // button sits at the left and cancel at the right.
    if (m_decline) {
        m_buttonLayout->addStretch(100);
        m_buttonLayout->addWidget(m_positive);
        m_buttonLayout->addSpacing(10);
        m_buttonLayout->addWidget(m_decline);
        m_buttonLayout->addSpacing(10);
        m_buttonLayout->addWidget(m_cancel);
    } else {
        m_buttonLayout->addWidget(m_positive);
        m_buttonLayout->addStretch(100);
        m_buttonLayout->addSpacing(10);
        m_buttonLayout->addWidget(m_cancel);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    layout->addLayout(m_contentLayout);
    layout->addLayout(m_buttonLayout);

    m_positive->setEnabled(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    connect(m_positive, &QPushButton::clicked, this, [this] { positiveClicked(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancelClicked(); });
    if (m_decline)
        connect(m_decline, &QPushButton::clicked, this, [this] { declineClicked(); });
}

ConfirmDialog::~ConfirmDialog() = default;

QVBoxLayout* ConfirmDialog::contentLayout() const
{
    return m_contentLayout;
}

QPushButton* ConfirmDialog::positiveButton() const
{
    return m_positive;
}

QPushButton* ConfirmDialog::declineButton() const
{
    return m_decline;
}

QPushButton* ConfirmDialog::cancelButton() const
{
    return m_cancel;
}

int ConfirmDialog::exec()
{
    return QDialog::exec();
}

void ConfirmDialog::reject()
{
    // Escape and other rejections become a cancel, so canceled() is sent for them too.
    cancelClicked();
}

void ConfirmDialog::positiveClicked()
{
    // The dialog closes only if the flag is still true once the receivers of the accepted signal
    // have run.
    bool accept = true;
    emit accepted(accept);
    if (!accept)
        return;
    setResult(QDialog::Accepted);
    // close() hides the dialog, which ends a running exec() with the result set just above.
    close();
}

void ConfirmDialog::cancelClicked()
{
    emit canceled();
    setResult(QDialog::Rejected);
    close();
}

void ConfirmDialog::declineClicked()
{
    emit declined();
    close();
}

void ConfirmDialog::closeEvent(QCloseEvent* event)
{
    // QDialog would reject here and overwrite the result a button has set.
    emit closed();
    event->accept();
}
