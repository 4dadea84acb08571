#include "widgets/properties/basepropertyview.h"

#include "core/metadescription.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMetaEnum>
#include <QPushButton>

namespace {

// The default as the editor shows it: an enumeration's key as its entry in
// the list (translated in the enumeration's context), a switch's state in
// words; any other default as it is written.
QString defaultDisplayText(AbstractMetaDescription* description)
{
    const QString& text = description->defaultText;
    if (auto* meta = qobject_cast<MetaDescription*>(description); meta && meta->isEnumType()) {
        const QMetaEnum enumeration = meta->enumerator();
        if (enumeration.isValid())
            return QCoreApplication::translate(enumeration.name(), text.toUtf8().constData());
    }
    if (description->typeName == QLatin1String("bool")) {
        if (text == QLatin1String("true"))
            return QCoreApplication::translate("Generic", "true");
        if (text == QLatin1String("false"))
            return QCoreApplication::translate("Generic", "false");
    }
    return text;
}

} // namespace

BasePropertyView::BasePropertyView(AbstractMetaDescription* description, QWidget* parent)
    : QWidget(parent)
    , description(description)
{
    Q_ASSERT(description);
    connections << connect(description, &AbstractMetaDescription::valueChanged, this,
                           &BasePropertyView::metaValueChanged, Qt::QueuedConnection);

    editingLayout = new QHBoxLayout(this);
    editingLayout->setContentsMargins(0, 0, 0, 0);
    editingLayout->setSpacing(2);

    if (description->hasDefault && description->showDefault && !description->readOnly) {
        defaultButton = new QPushButton(this);
        defaultButton->setFixedSize(10, 10);
        defaultButton->setCheckable(true);
        // Reached by Tab and pressed by Space like any button.
        defaultButton->setFocusPolicy(Qt::StrongFocus);
        defaultButton->setToolTip(tr("Set default to") + QStringLiteral(" '")
                                  + translatedSuffixOrPrefix(description->prefix) + defaultDisplayText(description)
                                  + translatedSuffixOrPrefix(description->suffix) + QStringLiteral("'"));
        defaultButton->setAccessibleName(defaultButton->toolTip());
        editingLayout->addWidget(defaultButton, 100, Qt::AlignLeft);
        connect(defaultButton, &QPushButton::clicked, this, [this] {
            if (!this->description)
                return;
            const QVariant before = this->description->getValue();
            this->description->setDefault();
            // A press toggles the marker. A default that was there already
            // changes nothing, so no change comes back to set the marker
            // right: it is put back here.
            if (this->description->getValue() == before)
                defaultButton->setChecked(false);
        });
    }

    if (auto* meta = qobject_cast<MetaDescription*>(description)) {
        bool ok = false;
        const int width = meta->getClassInfo(QStringLiteral("MinWidth")).toInt(&ok);
        if (ok)
            setMinimumWidth(width);
    }
}

BasePropertyView::~BasePropertyView()
{
    connections.clear();
}

QWidget* BasePropertyView::getEditor()
{
    return nullptr;
}

void BasePropertyView::nullifyEditor()
{
}

void BasePropertyView::up()
{
}

void BasePropertyView::down()
{
}

void BasePropertyView::showDefaultButton(bool show)
{
    if (defaultButton)
        defaultButton->setVisible(show);
}

QPushButton* BasePropertyView::getDefaultButton() const
{
    return defaultButton;
}

QHBoxLayout* BasePropertyView::getEditingLayout() const
{
    return editingLayout;
}

void BasePropertyView::setEditorAccessibleText(const QString& name, const QString& description)
{
    QWidget* editor = getEditor();
    if (!editor)
        return;
    QList<QWidget*> named{editor};
    if (editor->focusPolicy() == Qt::NoFocus) {
        for (QWidget* part : editor->findChildren<QWidget*>()) {
            if (part->focusPolicy() != Qt::NoFocus && part->accessibleName().isEmpty())
                named.append(part);
        }
    }
    for (QWidget* widget : std::as_const(named)) {
        widget->setAccessibleName(name);
        const bool choice = qobject_cast<QComboBox*>(widget) != nullptr;
        widget->setAccessibleDescription(description.isEmpty() && choice ? name : description);
    }
}

AbstractMetaDescription* BasePropertyView::metaDescription() const
{
    return description.data();
}

void BasePropertyView::setDefaultButtonChecked(bool isDefault)
{
    if (defaultButton)
        defaultButton->setChecked(!isDefault);
}

bool BasePropertyView::writeValue(const QVariant& value)
{
    if (!description)
        return false;
    return description->setValue(value);
}

QVariant BasePropertyView::currentValue() const
{
    if (!description)
        return QVariant();
    return description->getValue();
}

QString BasePropertyView::translatedSuffixOrPrefix(QString value)
{
    if (value.isEmpty())
        return QString();
    if (value.startsWith(QLatin1String("!-")))
        return value.mid(2);
    if (value.startsWith(QLatin1Char(' ')))
        return QLatin1Char(' ') + QCoreApplication::translate("Generic", value.mid(1).toUtf8().constData());
    return QCoreApplication::translate("Generic", value.toUtf8().constData());
}

void BasePropertyView::removeEditorWidget(QWidget* editor)
{
    if (!editor)
        return;
    disconnect(editor, nullptr, this, nullptr);
    editingLayout->removeWidget(editor);
    delete editor;
}
