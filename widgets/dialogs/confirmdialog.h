#pragma once

#include <QDialog>

class QCloseEvent;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

// A modal question with a free content area above a row of buttons: a
// positive button, an optional decline button and a cancel button. It reports
// which button was pressed; a receiver of accepted() may keep it open.
//
// The positive button starts disabled: the owner (or a subclass that
// validates its input) enables it. Escape acts as the cancel button.
//
// The buttons close the dialog rather than finish it through done(), so
// QDialog's accepted(), rejected() and finished() stay silent: listen to the
// signals below, or read exec()'s result.
class ConfirmDialog : public QDialog
{
    Q_OBJECT

public:
    // Empty texts give the translated "OK" and "Cancel"; the decline button
    // exists only with a text of its own.
    ConfirmDialog(QWidget* parent = nullptr, QString positiveText = QString(), QString cancelText = QString(),
                  QString declineText = QString());
    ~ConfirmDialog() override;

    // Where callers and subclasses put their widgets.
    QVBoxLayout* contentLayout() const;

    QPushButton* positiveButton() const;
    QPushButton* declineButton() const; // null without a decline text
    QPushButton* cancelButton() const;

    // Runs the dialog modally as QDialog does; 1 after the positive button,
    // 0 after cancel, unchanged after decline or a plain close.
    int exec() override;

public slots:
    // Escape and other rejections go the way of the cancel button.
    void reject() override;

signals:
    // The positive button was pressed; a receiver that sets `accept` to false
    // keeps the dialog open and its result unchanged. Direct connections only.
    void accepted(bool& accept);
    void canceled();
    void declined();
    // The dialog closed, in any way.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void positiveClicked();
    void cancelClicked();
    void declineClicked();

    QHBoxLayout* m_buttonLayout = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QPushButton* m_positive = nullptr;
    QPushButton* m_decline = nullptr;
    QPushButton* m_cancel = nullptr;
};
