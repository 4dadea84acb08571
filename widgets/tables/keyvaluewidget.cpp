#include "widgets/tables/keyvaluewidget.h"

#include "core/files/keyvaluefile.h"
#include "core/helpers/connectionhelper.h"
#include "widgets/controls/uihelper.h"
#include "widgets/inputs/editadapters.h"
#include "widgets/logcategories.h"
#include "widgets/theme/stylehelper.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>

namespace {

constexpr int MinimumRowHeight = 30;
const QString RedText = QStringLiteral("color: red");

void makeUnwrapped(TextEditAdapter* editor)
{
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setLineWrapMode(QTextEdit::NoWrap);
    editor->setWordWrapMode(QTextOption::NoWrap);
}

int contentHeight(const QTextEdit* editor)
{
    const QScrollBar* bar = editor->horizontalScrollBar();
    return int(editor->document()->size().height() + 6 + (bar->isVisible() ? bar->height() : 0));
}

void setStyleIfChanged(QWidget* widget, const QString& styleSheet)
{
    if (widget->styleSheet() != styleSheet)
        widget->setStyleSheet(styleSheet);
}

} // namespace

struct KeyValueWidget::Private
{
    KeyValueWidget* q = nullptr;
    QPointer<KeyValueFile> file;
    QTableWidget* table = nullptr;
    QList<TextEditAdapter*> keyEditors;
    QList<TextEditAdapter*> valueEditors;
    QList<QPushButton*> deleteButtons;
    // The key each row is stored under in the file. It differs from the key
    // editor's text while that text is another row's key.
    QList<QString> storedKeys;
    TextEditAdapter* newKeyEditor = nullptr;
    QPushButton* addButton = nullptr;
    ConnectionHelper connections{QString()};

    QMap<QString, QString> fileMap() const
    {
        QMap<QString, QString> map;
        const QList<QString> keys = file->keys();
        for (const QString& key : keys)
            map.insert(key, file->getValue(key));
        return map;
    }

    void showDeleteButtonOf(int row)
    {
        for (int i = 0; i < deleteButtons.size(); ++i)
            deleteButtons.at(i)->setVisible(i == row);
    }

    void fitRow(int row)
    {
        if (row < 0 || row >= keyEditors.size())
            return;
        TextEditAdapter* key = keyEditors.at(row);
        TextEditAdapter* value = valueEditors.at(row);
        const int height = std::max({contentHeight(key), contentHeight(value), MinimumRowHeight});
        key->setFixedHeight(height);
        value->setFixedHeight(height);
        table->resizeRowToContents(row);
    }

    void fitNewRow()
    {
        if (!newKeyEditor)
            return;
        newKeyEditor->setFixedHeight(std::max(contentHeight(newKeyEditor), MinimumRowHeight));
        table->resizeRowToContents(table->rowCount() - 1);
    }

    void keyEdited(TextEditAdapter* editor)
    {
        const int row = int(keyEditors.indexOf(editor));
        if (row < 0 || !file)
            return;
        fitRow(row);
        const QString text = editor->toPlainText();
        const QString stored = storedKeys.at(row);
        if (text == stored) {
            setStyleIfChanged(editor, QString());
            return;
        }
        if (file->containsKey(text)) {
            setStyleIfChanged(editor, RedText);
            return;
        }
        setStyleIfChanged(editor, QString());
        // One replacement of the whole map renames the entry; with the file's
        // signals blocked the rows are not rebuilt under the typing.
        QMap<QString, QString> map = fileMap();
        const QString value = map.take(stored);
        map.insert(text, value);
        storedKeys[row] = text;
        const QSignalBlocker blocker(file.data());
        file->setMap(map);
    }

    void valueEdited(TextEditAdapter* editor)
    {
        const int row = int(valueEditors.indexOf(editor));
        if (row < 0 || !file)
            return;
        fitRow(row);
        const QSignalBlocker blocker(file.data());
        file->setValue(storedKeys.at(row), editor->toPlainText());
    }

    bool isNewKey(const QString& text) const
    {
        const QString trimmed = text.trimmed();
        return !trimmed.isEmpty() && file && !file->containsKey(trimmed) && !file->containsKey(text);
    }

    void newKeyEdited()
    {
        const QString text = newKeyEditor->toPlainText();
        const bool existing = file && !text.trimmed().isEmpty()
                              && (file->containsKey(text.trimmed()) || file->containsKey(text));
        setStyleIfChanged(newKeyEditor, existing ? RedText : QString());
        addButton->setVisible(isNewKey(text));
        fitNewRow();
    }

    void addNewKey()
    {
        const QString text = newKeyEditor->toPlainText();
        if (!isNewKey(text))
            return;
        // The file's own signals rebuild the rows.
        file->setValue(text, QString());
        const int row = int(storedKeys.indexOf(text));
        if (row >= 0)
            valueEditors.at(row)->setFocus();
    }

    void fileValueChanged(const QString& key)
    {
        if (!file)
            return;
        const int row = int(storedKeys.indexOf(key));
        if (row < 0 || row >= valueEditors.size())
            return;
        const QString value = file->getValue(key);
        TextEditAdapter* editor = valueEditors.at(row);
        // Setting the same text again would only move the cursor of someone typing.
        if (editor->toPlainText() != value)
            editor->setPlainText(value);
    }

    void addKeyRow(const QString& key, const QString& value)
    {
        const int row = table->rowCount();
        table->insertRow(row);

        auto* keyEditor = new TextEditAdapter;
        keyEditor->setPlainText(key);
        makeUnwrapped(keyEditor);
        auto* valueEditor = new TextEditAdapter;
        valueEditor->setPlainText(value);
        makeUnwrapped(valueEditor);

        QPushButton* button =
            UIHelper::GenerateSvgButton(QStringLiteral(":/icons/delete.svg"), QSize(24, 24), QSize(30, 30));
        StyleHelper::SetButtonIcon(button, QStringLiteral(":/icons/delete.svg"));
        button->setToolTip(KeyValueWidget::tr("Delete"));
        // An icon alone: the name says what it does.
        button->setAccessibleName(button->toolTip());
        auto* holder = new QWidget;
        UIHelper::InsertToWidget(holder, button, 0, Qt::AlignLeft | Qt::AlignTop);
        button->hide();

        connections << QObject::connect(button, &QPushButton::clicked, q, [this, button] {
            const int index = int(deleteButtons.indexOf(button));
            if (index >= 0 && file)
                file->removeKey(storedKeys.at(index));
        });
        connections << QObject::connect(keyEditor, &QTextEdit::textChanged, q,
                                        [this, keyEditor] { keyEdited(keyEditor); });
        connections << QObject::connect(keyEditor, &TextEditAdapter::focusGained, q, [this, keyEditor] {
            const int index = int(keyEditors.indexOf(keyEditor));
            table->selectRow(index);
            showDeleteButtonOf(index);
        });
        connections << QObject::connect(valueEditor, &TextEditAdapter::focusGained, q, [this, valueEditor] {
            showDeleteButtonOf(int(valueEditors.indexOf(valueEditor)));
        });
        connections << QObject::connect(valueEditor, &TextEditAdapter::resized, q,
                                        [this, valueEditor] { fitRow(int(valueEditors.indexOf(valueEditor))); });
        connections << QObject::connect(valueEditor, &QTextEdit::textChanged, q,
                                        [this, valueEditor] { valueEdited(valueEditor); });

        table->setCellWidget(row, 0, keyEditor);
        table->setCellWidget(row, 1, valueEditor);
        table->setCellWidget(row, 2, holder);
        keyEditors.append(keyEditor);
        valueEditors.append(valueEditor);
        deleteButtons.append(button);
        storedKeys.append(key);
        fitRow(row);
    }

    void addNewKeyRow()
    {
        const int row = table->rowCount();
        table->insertRow(row);
        table->setVerticalHeaderItem(row, new QTableWidgetItem(QString()));

        newKeyEditor = new TextEditAdapter;
        newKeyEditor->setPlaceholderText(KeyValueWidget::tr("Новый"));
        makeUnwrapped(newKeyEditor);

        auto* holder = new QWidget;
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        addButton = new QPushButton(QStringLiteral("+"));
        addButton->setFixedSize(30, 30);
        addButton->setToolTip(KeyValueWidget::tr("Add the key"));
        // A sign, which assistive technology would read out as "plus".
        addButton->setAccessibleName(addButton->toolTip());
        layout->addWidget(addButton, 0, Qt::AlignLeft | Qt::AlignTop);
        addButton->hide();

        connections << QObject::connect(newKeyEditor, &QTextEdit::textChanged, q, [this] { newKeyEdited(); });
        connections << QObject::connect(addButton, &QPushButton::clicked, q, [this] { addNewKey(); });

        table->setCellWidget(row, 0, newKeyEditor);
        table->setCellWidget(row, 1, holder);
        fitNewRow();
    }
};

KeyValueWidget::KeyValueWidget(KeyValueFile* file, QWidget* parent) : QWidget(parent), d(new Private)
{
    d->q = this;
    d->file = file;

    d->table = new QTableWidget(0, 3);
    d->table->verticalHeader()->hide();
    d->table->setWordWrap(true);
    QHeaderView* header = d->table->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Interactive);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->table);

    // The editors sit on the field colour of the theme; in a light theme
    // that is white.
    StyleHelper::Link(this, [this] {
        const QString field = StyleHelper::ThemeValue(QStringLiteral("--z-field-bg"), QStringLiteral("#FFF"));
        setStyleSheet(QStringLiteral("QTextEdit { border: 1px solid %1; background: %1; margin: 2px; } "
                                     "QTextEdit:focus { border: 1px solid #258}")
                          .arg(field));
    });

    if (file) {
        connect(file, &KeyValueFile::valueChanged, this, [this](QString key) { d->fileValueChanged(key); },
                Qt::QueuedConnection);
        connect(file, &KeyValueFile::itemsChanged, this, &KeyValueWidget::rebuild);
        connect(file, &KeyValueFile::loaded, this, &KeyValueWidget::rebuild);
    }
    rebuild();
}

KeyValueWidget::~KeyValueWidget() = default;

QMap<QString, QString> KeyValueWidget::getMapFromTable() const
{
    QMap<QString, QString> map;
    const qsizetype rows = std::min(d->keyEditors.size(), d->valueEditors.size());
    for (qsizetype i = 0; i < rows; ++i)
        map.insert(d->keyEditors.at(i)->toPlainText(), d->valueEditors.at(i)->toPlainText());
    return map;
}

KeyValueFile* KeyValueWidget::getKeyValueFile() const
{
    return d->file.data();
}

void KeyValueWidget::rebuild()
{
    qCDebug(lcWidgets) << "Rebuilding";
    d->connections.clear();
    d->table->clear();
    d->table->setRowCount(0);
    d->keyEditors.clear();
    d->valueEditors.clear();
    d->deleteButtons.clear();
    d->storedKeys.clear();
    d->newKeyEditor = nullptr;
    d->addButton = nullptr;

    d->table->setHorizontalHeaderLabels({tr("Ключ"), tr("Значение"), QString()});
    d->table->setBaseSize(30, 30);
    d->table->horizontalHeader()->resizeSection(2, 30);

    if (!d->file)
        return;
    const QList<QString> keys = d->file->keys();
    for (const QString& key : keys)
        d->addKeyRow(key, d->file->getValue(key));
    d->addNewKeyRow();
}
