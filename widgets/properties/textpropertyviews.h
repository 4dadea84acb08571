#pragma once

#include "widgets/properties/basepropertyview.h"

#include <QLineEdit>
#include <QList>

class QGridLayout;
class QPlainTextEdit;
class QPushButton;

// A line edit only as wide as its text (plus a little room), at least its
// minimum width and at most its maximum width; it widens while the user types.
class EditableLabel : public QLineEdit
{
    Q_OBJECT

public:
    explicit EditableLabel(QWidget* parent = nullptr);

    // Below 1: no maximum.
    void setMaxWidth(int width);
    int getMaxWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // Fixes the width to the text's; also called by the view after it showed a
    // value, so that a shorter text gives a narrower label.
    void resizeByContents();

private:
    int maxWidth = -100;
    int floorWidth = -1; // the minimum width before the first fit
};

// Counts the user's edits whose queued write has not run yet. While one is
// pending, the editor holds text typed after the value a queued refresh was
// sent for, so that refresh must leave the editor alone: the pending write
// stores the newer text and its own refresh follows.
class PendingEdits
{
public:
    void edited() { ++count; }
    void written()
    {
        if (count > 0)
            --count;
    }
    bool pending() const { return count > 0; }

private:
    int count = 0;
};

// One line of text. Special type "Stretch" gives a line edit that grows with
// the row; otherwise an EditableLabel. "Maximum" limits the length of what the
// user types (a longer stored text is shown cut but kept until edited).
class StringPropertyView : public BasePropertyView
{
    Q_OBJECT

public:
    explicit StringPropertyView(AbstractMetaDescription* description, QWidget* parent = nullptr);

    QWidget* getEditor() override;
    void nullifyEditor() override;

protected slots:
    void metaValueChanged(QVariant value) override;

private:
    QLineEdit* editor = nullptr;
    PendingEdits edits;
};

// Special type "Multiline": plain text without line wrapping.
class MultilinePropertyView : public BasePropertyView
{
    Q_OBJECT

public:
    explicit MultilinePropertyView(AbstractMetaDescription* description, QWidget* parent = nullptr);

    QWidget* getEditor() override;
    void nullifyEditor() override;

protected slots:
    void metaValueChanged(QVariant value) override;

private:
    QPlainTextEdit* editor = nullptr;
    PendingEdits edits;
};

// A list of strings: one line edit per item with remove, up and down buttons,
// and "+" to append an empty item. Every change rebuilds all rows.
class StringListPropertyView : public BasePropertyView
{
    Q_OBJECT

public:
    explicit StringListPropertyView(AbstractMetaDescription* description, QWidget* parent = nullptr);

    QWidget* getEditor() override;

protected slots:
    void metaValueChanged(QVariant value) override;

protected:
    void rebuild();

private:
    QStringList currentList() const;
    void writeList(const QStringList& list);

    QWidget* container = nullptr;
    QGridLayout* grid = nullptr;
    QList<QLineEdit*> lineEdits;
    QList<QPushButton*> buttons;
    ConnectionHelper rowConnections;
};
