#include "widgets/properties/choicepropertyviews.h"

#include "core/settings/metadescription.h"
#include "widgets/theme/stylehelper.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QMap>
#include <QMetaEnum>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>

ChoiceComboBox::ChoiceComboBox(QWidget* parent)
    : QComboBox(parent)
    , m_font(font())
{
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (m_stepping)
            m_pending = true;
    });
    // The box emits it for its key steps too (inside keyPressEvent); outside
    // of them it is a pick from the open list or a turn of the wheel.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (m_stepping)
            return;
        m_pending = false;
        emit choiceMade(index);
    });
}

void ChoiceComboBox::showChoice(int index)
{
    // The value the steps started from comes back late when it was written
    // just before them (its refresh is queued): the steps stay.
    if (m_pending && index == m_beforeSteps)
        return;
    {
        const QSignalBlocker blocker(this);
        setCurrentIndex(index);
    }
    m_pending = false;
}

bool ChoiceComboBox::hasPendingStep() const
{
    return m_pending;
}

void ChoiceComboBox::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (m_pending && plain) {
        switch (event->key()) {
        case Qt::Key_Enter:
        case Qt::Key_Return:
            event->accept();
            choose();
            return;
        case Qt::Key_Escape:
            event->accept();
            m_pending = false;
            showChoice(m_beforeSteps);
            return;
        default:
            break;
        }
    }
    const int before = currentIndex();
    const bool wasPending = m_pending;
    {
        const QScopedValueRollback<bool> stepping(m_stepping, true);
        QComboBox::keyPressEvent(event);
    }
    if (m_pending && !wasPending)
        m_beforeSteps = before;
}

void ChoiceComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // Opening its own list takes the focus for a while: that is no leaving.
    if (!m_pending || event->reason() == Qt::PopupFocusReason)
        return;
    // Once the focus has settled: a choice may open a dialog.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_pending)
                choose();
        },
        Qt::QueuedConnection);
}

void ChoiceComboBox::listEntriesPlainly()
{
    m_plainEntries = true;
}

void ChoiceComboBox::showPopup()
{
    if (m_plainEntries && !m_plainDelegateSet) {
        m_plainDelegateSet = true;
        setItemDelegate(new QStyledItemDelegate(this));
    }
    QComboBox::showPopup();
}

void ChoiceComboBox::changeEvent(QEvent* event)
{
    // The application style sheet gives every widget a font when it first
    // styles it: in this program's themes the application's own. QComboBox
    // answers every font change by making its list (a window of several
    // widgets, styled in turn) to give the font to it. A change that leaves
    // the font as it was, before the list is made, has nothing to tell the
    // box or the list, which the style sheet gives the font when it is made.
    if (event->type() == QEvent::FontChange) {
        const bool same = font() == m_font;
        m_font = font();
        if (same && !hasList()) {
            QWidget::changeEvent(event);
            return;
        }
    }
    QComboBox::changeEvent(event);
}

bool ChoiceComboBox::hasList() const
{
    const QList<QWidget*> children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    return std::any_of(children.cbegin(), children.cend(),
                       [](const QWidget* child) { return child->inherits("QComboBoxPrivateContainer"); });
}

void ChoiceComboBox::choose()
{
    m_pending = false;
    emit choiceMade(currentIndex());
}

// ---------------------------------------------------------------------------

BoolPropertyView::BoolPropertyView(AbstractMetaDescription* description, QWidget* parent)
    : BasePropertyView(description, parent)
{
    editor = new QCheckBox();
    // The box has no text of its own (the row's header names it on screen):
    // assistive technology gets the same name.
    editor->setAccessibleName(
        QCoreApplication::translate("Generic", description->displayName.toLocal8Bit().constData()));
    // The box acts on its state however it changed (a click, the space bar,
    // the accessibility bus's toggle, which is no click); a value shown
    // turns it with its signals blocked, so showing never writes.
    connect(editor, &QCheckBox::toggled, this, [this](bool checked) {
        if (editor)
            writeValue(checked);
    });
    editingLayout->insertWidget(0, editor, 0);
    metaValueChanged(description->getValue());
}

QWidget* BoolPropertyView::getEditor()
{
    return editor;
}

void BoolPropertyView::nullifyEditor()
{
    if (!editor)
        return;
    disconnect(editor, nullptr, this, nullptr);
    editingLayout->removeWidget(editor);
    editor->deleteLater();
    editor = nullptr;
}

void BoolPropertyView::metaValueChanged(QVariant value)
{
    if (editor) {
        const QSignalBlocker quiet(editor);
        editor->setChecked(value.toBool());
    }
    if (description)
        setDefaultButtonChecked(value.toString() == description->defaultText);
}

// ---------------------------------------------------------------------------

EnumPropertyView::EnumPropertyView(AbstractMetaDescription* description, QWidget* parent)
    : BasePropertyView(description, parent)
{
    const QMetaEnum meta = description->enumerator();
    // Made in its place: a combo box moved to a new parent is styled again
    // with its popup, which the first such move makes.
    editor = new ChoiceComboBox(this);
    editor->listEntriesPlainly();
    auto* metaDescription = qobject_cast<MetaDescription*>(description);
    QMap<int, QString> icons;
    for (int i = 0; i < meta.keyCount(); ++i) {
        const char* key = meta.key(i);
        editor->addItem(QCoreApplication::translate(meta.name(), key), meta.value(i));
        if (!metaDescription)
            continue;
        bool ok = false;
        const int size = metaDescription->getClassInfo(QStringLiteral("IconSize")).toInt(&ok, 10);
        if (ok)
            editor->setIconSize(QSize(size, size));
        const QString icon = metaDescription->getClassInfo(QStringLiteral("Icon") + QString::fromLatin1(key));
        if (!icon.isEmpty())
            icons.insert(i, icon);
    }
    // The entries' drawings in the colour of the theme of the moment: made
    // once, they kept the first theme's and vanished on the other's field.
    if (!icons.isEmpty()) {
        ChoiceComboBox* box = editor;
        StyleHelper::Link(box, [box, icons] {
            for (auto it = icons.cbegin(); it != icons.cend(); ++it)
                box->setItemIcon(it.key(), StyleHelper::ColoredIcon(it.value(), QStringLiteral("#FFF"),
                                                                    QStringLiteral("#303030")));
        }, true);
    }
    editor->setCurrentIndex(meta.keyCount() > 0 ? meta.keyCount() - 1 : 0);
    // A choice, not each step through the entries: a step may pass over a
    // value that acts at once (a cuff limit sent to the devices, a language
    // that asks for a restart).
    connect(editor, &ChoiceComboBox::choiceMade, this, [this](int index) {
        if (!this->description || index < 0)
            return;
        // The enum is read again: the description knows it, the view does not keep it.
        const QMetaEnum meta = this->description->enumerator();
        if (index < meta.keyCount())
            writeValue(meta.value(index));
    });
    editingLayout->insertWidget(0, editor, 0);
    bool known = false;
    const int defaultValue = meta.keyToValue(description->defaultText.toLatin1().constData(), &known);
    const int defaultEntry = known ? shownEntry(defaultValue) : -1;
    if (defaultEntry >= 0)
        nameDefaultButton(editor->itemText(defaultEntry));
    metaValueChanged(description->getValue());
}

int EnumPropertyView::shownEntry(int value) const
{
    if (!description || !editor)
        return -1;
    const QMetaEnum meta = description->enumerator();
    // Keys that share a value: the last of them is shown.
    int shown = -1;
    for (int i = 0; i < meta.keyCount() && i < editor->count(); ++i) {
        if (meta.value(i) == value)
            shown = i;
    }
    return shown;
}

QWidget* EnumPropertyView::getEditor()
{
    return editor;
}

void EnumPropertyView::nullifyEditor()
{
    dropEditor(editor);
}

void EnumPropertyView::metaValueChanged(QVariant value)
{
    if (!description)
        return;
    const QMetaEnum meta = description->enumerator();
    const int number = value.toInt();
    if (editor) {
        const int shown = shownEntry(number);
        if (shown >= 0 && (editor->currentIndex() != shown || editor->hasPendingStep()))
            editor->showChoice(shown);
    }
    bool known = false;
    const int defaultValue = meta.keyToValue(description->defaultText.toLatin1().constData(), &known);
    setDefaultButtonChecked(known && number == defaultValue);
}

// ---------------------------------------------------------------------------

EnumStringListPropertyView::EnumStringListPropertyView(AbstractMetaDescription* description, QWidget* parent)
    : BasePropertyView(description, parent)
{
    positionMode = description->typeName != QLatin1String("QString");
    // Made in its place: a combo box moved to a new parent is styled again
    // with its popup, which the first such move makes.
    editor = new ChoiceComboBox(this);
    editor->listEntriesPlainly();
    editor->setView(new QListView());
    const QStringList strings = description->enumKeys;
    for (int i = 0; i < strings.size(); ++i)
        editor->addItem(QCoreApplication::translate("Generic", strings.at(i).toUtf8().constData()), i);

    const QVariant value = description->getValue();
    int initial = -1;
    if (positionMode) {
        bool ok = false;
        initial = value.toString().toInt(&ok);
        if (!ok || initial < -1 || initial > strings.size())
            initial = -1;
    } else {
        initial = strings.indexOf(value.toString());
    }
    editor->setCurrentIndex(initial);

    // A choice counts, not each step through the entries (as for enumerations).
    if (positionMode) {
        connect(editor, &ChoiceComboBox::choiceMade, this, [this](int index) { writeValue(index); });
    } else {
        // The untranslated string is stored, so that the stored value matches
        // the list whatever the interface language.
        connect(editor, &ChoiceComboBox::choiceMade, this, [this](int index) {
            if (!this->description || index < 0 || index >= this->description->enumKeys.size())
                return;
            writeValue(this->description->enumKeys.at(index));
        });
    }
    editingLayout->insertWidget(0, editor, 0);
    const int defaultEntry = positionMode ? description->defaultText.toInt(nullptr, 10)
                                          : int(strings.indexOf(description->defaultText));
    if (defaultEntry >= 0 && defaultEntry < editor->count())
        nameDefaultButton(editor->itemText(defaultEntry));
    metaValueChanged(value);
}

QWidget* EnumStringListPropertyView::getEditor()
{
    return editor;
}

void EnumStringListPropertyView::nullifyEditor()
{
    dropEditor(editor);
}

void EnumStringListPropertyView::metaValueChanged(QVariant value)
{
    if (!description)
        return;
    if (positionMode) {
        const int position = value.toInt();
        if (editor && position >= -1 && position < editor->count())
            editor->showChoice(position);
        if (description->hasDefault)
            setDefaultButtonChecked(position == description->defaultText.toInt(nullptr, 10));
        return;
    }
    const QString text = value.toString();
    const int position = description->enumKeys.indexOf(text);
    if (editor && position >= 0 && position < editor->count())
        editor->showChoice(position);
    if (description->hasDefault)
        setDefaultButtonChecked(text == description->defaultText);
}
