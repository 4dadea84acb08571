/*
 * Edits a map of texts as a grid with one row per entry in key order, rebuilt from the stored
 * value on every refresh. Each row's key edit, value edit and remove button reads the current map
 * afresh, changes one entry and writes the whole map back through writeMap. A trailing pair of
 * empty edits adds an entry. The row widgets and their connections are kept so that the next
 * rebuild can drop them first.
 */
#include "widgets/properties/stringmappropertyview.h"

#include "core/settings/metadescription.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

StringMapPropertyView::StringMapPropertyView(AbstractMetaDescription* description, QWidget* parent)
    : BasePropertyView(description, parent)
{
    container = new QWidget();
    container->setContentsMargins(0, 0, 0, 0);
    grid = new QGridLayout(container);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(1);
    // Index 0 places the grid before the items the base layout already holds; stretch 100 against
    // 0 for the next item gives the grid the free width.
    editingLayout->insertWidget(0, container, 100);
    if (editingLayout->count() > 1)
        editingLayout->setStretch(1, 0);
    rebuild();
}

QWidget* StringMapPropertyView::getEditor()
{
    return container;
}

void StringMapPropertyView::metaValueChanged(QVariant)
{
    rebuild();
}

QMap<QString, QString> StringMapPropertyView::currentMap() const
{
    const QVariant value = currentValue();
    // A stored StringMap is taken as is; anything else goes through toMap, so an invalid or
    // non-map value gives an empty map.
    if (value.metaType() == QMetaType::fromType<StringMap>())
        return value.value<StringMap>();
    QMap<QString, QString> map;
    const QVariantMap variants = value.toMap();
    for (auto it = variants.cbegin(); it != variants.cend(); ++it)
        map.insert(it.key(), it.value().toString());
    return map;
}

void StringMapPropertyView::writeMap(const QMap<QString, QString>& map)
{
    writeValue(QVariant::fromValue(StringMap(map)));
}

void StringMapPropertyView::rebuild()
{
    // Connections are cut first so the old widgets fire nothing while they go; deletion is
    // deferred, so a widget whose signal is still being handled is not destroyed under it.
    rowConnections.clear();
    for (QWidget* widget : std::as_const(rowWidgets)) {
        widget->hide();
        widget->setParent(nullptr);
        widget->deleteLater();
    }
    rowWidgets.clear();

    const QMap<QString, QString> map = currentMap();
    int row = 0;
    for (auto it = map.cbegin(); it != map.cend(); ++it, ++row) {
        const QString key = it.key();
        auto* keyEdit = new QLineEdit(key);
        auto* valueEdit = new QLineEdit(it.value());
        auto* remove = new QPushButton(QStringLiteral("\u0425"));
        remove->setFlat(true);
        remove->setStyleSheet(QStringLiteral("QPushButton { color: #C30 } "));
        grid->addWidget(keyEdit, row, 0);
        grid->addWidget(valueEdit, row, 1);
        grid->addWidget(remove, row, 2);
        rowWidgets << keyEdit << valueEdit << remove;

        // Example: with {a: 1, b: 2}, renaming a to b or to an empty text puts a back in the edit
        // and writes nothing; renaming a to c stores {b: 2, c: 1}.
        rowConnections << connect(keyEdit, &QLineEdit::editingFinished, this, [this, key, keyEdit] {
            const QString renamed = keyEdit->text();
            QMap<QString, QString> current = currentMap();
            if (renamed == key || !current.contains(key))
                return;
            if (renamed.isEmpty() || current.contains(renamed)) {
                keyEdit->setText(key);
                return;
            }
            current.insert(renamed, current.take(key));
            writeMap(current);
        });
        rowConnections << connect(valueEdit, &QLineEdit::editingFinished, this, [this, key, valueEdit] {
            QMap<QString, QString> current = currentMap();
            if (!current.contains(key) || current.value(key) == valueEdit->text())
                return;
            current.insert(key, valueEdit->text());
            writeMap(current);
        });
        rowConnections << connect(remove, &QPushButton::clicked, this, [this, key] {
            QMap<QString, QString> current = currentMap();
            if (current.remove(key) > 0)
                writeMap(current);
        });
    }

    // The new entry: nothing is written until it has a key of its own.
    auto* newKey = new QLineEdit();
    newKey->setPlaceholderText(QCoreApplication::translate("StringMapPropertyView", "Key"));
    auto* newValue = new QLineEdit();
    newValue->setPlaceholderText(QCoreApplication::translate("StringMapPropertyView", "Value"));
    grid->addWidget(newKey, row, 0);
    grid->addWidget(newValue, row, 1);
    rowWidgets << newKey << newValue;
    // Bound to both new edits, so a value typed first waits in its edit until a non-empty, unused
    // key is given.
    auto add = [this, newKey, newValue] {
        const QString key = newKey->text();
        QMap<QString, QString> current = currentMap();
        if (key.isEmpty() || current.contains(key))
            return;
        current.insert(key, newValue->text());
        writeMap(current);
    };
    rowConnections << connect(newKey, &QLineEdit::editingFinished, this, add);
    rowConnections << connect(newValue, &QLineEdit::editingFinished, this, add);
    grid->setColumnStretch(0, 40);
    grid->setColumnStretch(1, 60);
    nameEditorParts();
}
