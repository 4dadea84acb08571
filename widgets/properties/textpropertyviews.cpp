/*
 * Text property editors: a one-line editor, which may be an EditableLabel that sizes itself to its
 * text, a multi-line plain text editor, and a list of strings with per-item editing and
 * reordering. The one-line and multi-line views write each change through a queued connection and
 * count the edits not yet written in PendingEdits, so a refresh arriving in between leaves text
 * typed after it alone. The list view instead rebuilds all its rows from the stored value on every
 * refresh, and each row's handler reads the list again before changing and writing it.
 */
#include "widgets/properties/textpropertyviews.h"

#include "core/settings/metadescription.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

EditableLabel::EditableLabel(QWidget* parent)
    : QLineEdit(parent)
{
    // Click focus only, so keyboard tabbing does not move focus into the label.
    setFocusPolicy(Qt::ClickFocus);
    connect(this, &QLineEdit::textEdited, this, &EditableLabel::resizeByContents);
}

void EditableLabel::setMaxWidth(int width)
{
    maxWidth = width;
}

int EditableLabel::getMaxWidth() const
{
    return maxWidth;
}

QSize EditableLabel::sizeHint() const
{
    const QMargins margins = textMargins();
    // Example: a text 80 pixels wide with margins of 2 and 2 needs 94; with a floor of 50 the hint
    // is 94, and a maximum width of 60 cuts it to 60. A maximum below 1, as the default, sets no
    // cap.
    const int textWidth = fontMetrics().boundingRect(text()).width() + margins.left() + margins.right() + 10;
    int width = qMax(floorWidth >= 0 ? floorWidth : minimumWidth(), textWidth);
    if (maxWidth >= 1 && width >= maxWidth)
        width = maxWidth;
    return QSize(width, QLineEdit::sizeHint().height());
}

QSize EditableLabel::minimumSizeHint() const
{
    // Equal to sizeHint, so a layout never squeezes the label below its text width.
    return sizeHint();
}

void EditableLabel::resizeByContents()
{
    // A fixed width raises the minimum width; the first one is remembered so
    // that deleting text can narrow the label again.
    if (floorWidth < 0)
        floorWidth = minimumWidth();
    // The parent is resized at once so that the row around the label follows its new width.
    setFixedWidth(sizeHint().width());
    if (parentWidget())
        parentWidget()->adjustSize();
}

// ---------------------------------------------------------------------------

StringPropertyView::StringPropertyView(AbstractMetaDescription* description, QWidget* parent)
    : BasePropertyView(description, parent)
{
    // Stretch gets a plain QLineEdit, which the layout stretch widens; any other type gets a label
    // only as wide as its text.
    if (description->specialType == QLatin1String("Stretch")) {
        editor = new QLineEdit();
    } else {
        auto* label = new EditableLabel();
        if (description->hasMaxWidth)
            label->setMaxWidth(description->maxWidth);
        editor = label;
    }
    const QString placeholder = description->hints.value(QStringLiteral("Placeholder"));
    if (!placeholder.isEmpty())
        editor->setPlaceholderText(QCoreApplication::translate("Generic", placeholder.toUtf8().constData()));
    if (description->hasMaximum)
        editor->setMaxLength(static_cast<int>(qBound(0.0, description->maximum, 2147483647.0)));

    // Queued: the text written is the one the editor holds when the write runs.
    connect(editor, &QLineEdit::textChanged, this, [this] { edits.edited(); });
    connect(
        editor, &QLineEdit::textChanged, this,
        [this] {
            edits.written();
            // The editor may have been dropped by nullifyEditor before this queued call runs.
            if (editor)
                writeValue(editor->text());
        },
        Qt::QueuedConnection);

    editor->setMinimumWidth(50);
    editingLayout->insertWidget(0, editor, 100);
    if (editingLayout->count() > 1)
        editingLayout->setStretch(1, 0);

    // Showing the stored text must not write it back: a text longer than the
    // maximum length would otherwise be stored cut.
    const QString text = description->getValue().toString();
    {
        const QSignalBlocker blocker(editor);
        editor->setText(text);
    }
    if (auto* label = qobject_cast<EditableLabel*>(editor))
        label->resizeByContents();
    setDefaultButtonChecked(text == description->defaultText);
}

QWidget* StringPropertyView::getEditor()
{
    return editor;
}

void StringPropertyView::nullifyEditor()
{
    if (!editor)
        return;
    // Connections are cut before the editor is deleted later, so its last signals reach nothing;
    // the null editor makes any queued write that still runs do nothing.
    connections.clear();
    disconnect(editor, nullptr, this, nullptr);
    editingLayout->removeWidget(editor);
    editor->deleteLater();
    editor = nullptr;
}

void StringPropertyView::metaValueChanged(QVariant value)
{
    // The value at the time of the refresh, not the one it was sent with: a
    // later write may have followed it. Keys typed since then win.
    if (edits.pending())
        return;
    if (description)
        value = currentValue();
    const QString text = value.toString();
    // Text is set only when it differs and with signals blocked, so an equal text keeps the cursor
    // where it is and a refresh triggers no write of its own.
    if (editor && editor->text() != text) {
        {
            const QSignalBlocker blocker(editor);
            editor->setText(text);
        }
        if (auto* label = qobject_cast<EditableLabel*>(editor))
            label->resizeByContents();
    }
    if (description)
        setDefaultButtonChecked(text == description->defaultText);
}

// ---------------------------------------------------------------------------

MultilinePropertyView::MultilinePropertyView(AbstractMetaDescription* description, QWidget* parent)
    : BasePropertyView(description, parent)
{
    editor = new QPlainTextEdit();
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    const QString placeholder = description->hints.value(QStringLiteral("Placeholder"));
    if (!placeholder.isEmpty())
        editor->setPlaceholderText(QCoreApplication::translate("Generic", placeholder.toUtf8().constData()));
    connect(editor, &QPlainTextEdit::textChanged, this, [this] { edits.edited(); });
    connect(
        editor, &QPlainTextEdit::textChanged, this,
        [this] {
            edits.written();
            if (editor)
                writeValue(editor->toPlainText());
        },
        Qt::QueuedConnection);
    editingLayout->insertWidget(0, editor, 0);
    // Reuses the refresh to show the stored text; nothing is pending yet and signals are blocked
    // while it is set, so nothing is written back.
    metaValueChanged(description->getValue());
}

QWidget* MultilinePropertyView::getEditor()
{
    return editor;
}

void MultilinePropertyView::nullifyEditor()
{
    dropEditor(editor);
}

void MultilinePropertyView::metaValueChanged(QVariant value)
{
    // A refresh arriving while a typed change is still queued is ignored, as in
    // StringPropertyView.
    if (edits.pending())
        return;
    if (description)
        value = currentValue();
    const QString text = value.toString();
    if (editor && editor->toPlainText() != text) {
        const QSignalBlocker blocker(editor);
        editor->setPlainText(text);
    }
    if (description)
        setDefaultButtonChecked(text == description->defaultText);
}

// ---------------------------------------------------------------------------

StringListPropertyView::StringListPropertyView(AbstractMetaDescription* description, QWidget* parent)
    : BasePropertyView(description, parent)
{
    container = new QWidget();
    container->setContentsMargins(0, 0, 0, 0);
    grid = new QGridLayout(container);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(1);
    editingLayout->insertWidget(0, container, 100);
    if (editingLayout->count() > 1)
        editingLayout->setStretch(1, 0);
    rebuild();
}

QWidget* StringListPropertyView::getEditor()
{
    return container;
}

void StringListPropertyView::metaValueChanged(QVariant)
{
    rebuild();
}

QStringList StringListPropertyView::currentList() const
{
    return currentValue().toStringList();
}

void StringListPropertyView::writeList(const QStringList& list)
{
    writeValue(list);
}

void StringListPropertyView::rebuild()
{
    rowConnections.clear();
    // Old rows leave the grid at once and are deleted later, so a row whose signal is being
    // handled is not destroyed under it.
    for (QWidget* widget : lineEdits) {
        widget->hide();
        widget->setParent(nullptr);
        widget->deleteLater();
    }
    for (QWidget* widget : buttons) {
        widget->hide();
        widget->setParent(nullptr);
        widget->deleteLater();
    }
    lineEdits.clear();
    buttons.clear();

    const QStringList list = currentList();
    const int n = list.size();
    for (int i = 0; i < n; ++i) {
        auto* line = new QLineEdit(list.at(i));
        grid->addWidget(line, i, 0);
        lineEdits.append(line);
        // Handlers hold the row index, not the text; each checks it against the list read afresh,
        // since the stored list may be shorter than the rows shown.
        rowConnections << connect(line, &QLineEdit::editingFinished, this, [this, line, i] {
            QStringList current = currentList();
            if (i >= current.size() || current.at(i) == line->text())
                return;
            current[i] = line->text();
            writeList(current);
        });

        auto* remove = new QPushButton(QStringLiteral("\u0425"));
        remove->setFlat(true);
        remove->setStyleSheet(QStringLiteral("QPushButton { color: #C30 } "));
        grid->addWidget(remove, i, 1);
        buttons.append(remove);
        rowConnections << connect(remove, &QPushButton::clicked, this, [this, i] {
            QStringList current = currentList();
            if (i >= current.size())
                return;
            current.removeAt(i);
            writeList(current);
        });

        auto* upButton = new QPushButton(QStringLiteral("\u2191"));
        upButton->setFlat(true);
        // Example with three items: up is enabled on rows 1 and 2, down on rows 0 and 1, so the
        // first row cannot move up nor the last down.
        upButton->setEnabled(i >= 1);
        grid->addWidget(upButton, i, 2);
        buttons.append(upButton);
        rowConnections << connect(upButton, &QPushButton::clicked, this, [this, i] {
            QStringList current = currentList();
            if (i < 1 || i >= current.size())
                return;
            current.swapItemsAt(i, i - 1);
            writeList(current);
        });

        auto* downButton = new QPushButton(QStringLiteral("\u2193"));
        downButton->setFlat(true);
        downButton->setEnabled(i < n - 1);
        grid->addWidget(downButton, i, 3);
        buttons.append(downButton);
        rowConnections << connect(downButton, &QPushButton::clicked, this, [this, i] {
            QStringList current = currentList();
            if (i + 1 >= current.size())
                return;
            current.swapItemsAt(i, i + 1);
            writeList(current);
        });
    }

    auto* add = new QPushButton(QStringLiteral("+"));
    // The add button sits below the last row, spanning the text and remove columns; with an empty
    // list it is in row 0.
    grid->addWidget(add, n, 0, 1, 2, Qt::AlignLeft);
    buttons.append(add);
    rowConnections << connect(add, &QPushButton::clicked, this, [this] {
        if (!description)
            return;
        QStringList current = currentList();
        current.append(QString());
        writeList(current);
    });
    grid->setColumnStretch(0, 100);

    if (description && description->hasDefault) {
        // An empty default means an empty list; a non-empty one becomes, through QVariant, a list
        // holding that single text, so "a" matches only the list ["a"].
        const QStringList defaultList = description->defaultText.isEmpty()
            ? QStringList()
            : QVariant(description->defaultText).toStringList();
        setDefaultButtonChecked(list == defaultList);
    }
    nameEditorParts();
}
