#include "widgets/properties/basepropertyview.h"

#include "core/settings/metadescription.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaEnum>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace {

// The default as the editor shows it: an enumeration's key as its entry in
// the list (translated in the enumeration's context), a switch's state in
// words; any other default as it is written. Views that format their values
// name the marker again once their editor is made.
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

// Marks the parts of a compound editor that a view named, so that a later
// name replaces its own and never one the part was given elsewhere.
const char* const namedByView = "vasomerNamedByView";
const char* const nameLabelObject = "accessibleNameLabel";

// The controls of a compound editor that take the keyboard, outermost only
// (a spin box, not the line edit inside it); a button with a caption of its
// own says what it does and keeps it.
QList<QWidget*> inputParts(QWidget* editor)
{
    QList<QWidget*> parts;
    if (editor->focusPolicy() != Qt::NoFocus)
        return {editor};
    const QList<QWidget*> children = editor->findChildren<QWidget*>();
    for (QWidget* part : children) {
        if (part->focusPolicy() == Qt::NoFocus || part->isWindow())
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(part); button && !button->text().isEmpty())
            continue;
        const bool inside =
            std::any_of(parts.cbegin(), parts.cend(), [part](QWidget* outer) { return outer->isAncestorOf(part); });
        if (!inside)
            parts.append(part);
    }
    return parts;
}

// A hidden label beside the part, naming it as its buddy. Qt on Linux tells
// assistive technology a widget's label through the labelled-by relation,
// which it finds only among the widget's siblings; the row's visible header
// sits in the list's grid, a level above. A combo box needs it most: there
// its name is the entry it shows, and only the label says what it chooses.
void labelPart(QWidget* part, const QString& name)
{
    QWidget* parent = part->parentWidget();
    if (!parent)
        return;
    QLabel* label = nullptr;
    const auto candidates = parent->findChildren<QLabel*>(QLatin1String(nameLabelObject), Qt::FindDirectChildrenOnly);
    for (QLabel* candidate : candidates) {
        if (candidate->buddy() == part)
            label = candidate;
    }
    if (!label) {
        label = new QLabel(parent);
        label->setObjectName(QLatin1String(nameLabelObject));
        label->setTextFormat(Qt::PlainText);
        label->hide();
        label->setBuddy(part);
        QObject::connect(part, &QObject::destroyed, label, &QObject::deleteLater);
    }
    // No mnemonic of its own: the visible header has the same text.
    label->setText(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
    label->setAccessibleName(name);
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
        // The theme draws the mark in the middle of a target of the least
        // size a pointer needs (24 x 24 px), the focus ring around it.
        defaultButton->setObjectName(QStringLiteral("defaultMarker"));
        defaultButton->setFixedSize(24, 24);
        // A plain button, not a checkable one: checked, a screen reader would
        // say "checked" while the default is not set. What it does is its
        // name; whether the value differs is its description.
        showDefaultState(false);
        // Reached by Tab and pressed by Space like any button.
        defaultButton->setFocusPolicy(Qt::StrongFocus);
        nameDefaultButton(translatedSuffixOrPrefix(description->prefix) + defaultDisplayText(description)
                          + translatedSuffixOrPrefix(description->suffix));
        editingLayout->addWidget(defaultButton, 100, Qt::AlignLeft);
        connect(defaultButton, &QPushButton::clicked, this, [this] {
            if (this->description)
                this->description->setDefault();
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
    partsName = name;
    partsDescription = description;
    nameEditorParts();
}

void BasePropertyView::nameEditorParts()
{
    QWidget* editor = getEditor();
    if (!editor || partsName.isNull())
        return;
    for (QWidget* part : inputParts(editor)) {
        if (part != editor && !part->accessibleName().isEmpty() && !part->property(namedByView).toBool())
            continue;
        part->setProperty(namedByView, true);
        part->setAccessibleName(partsName);
        part->setAccessibleDescription(partsDescription);
        labelPart(part, partsName);
    }
}

AbstractMetaDescription* BasePropertyView::metaDescription() const
{
    return description.data();
}

void BasePropertyView::nameDefaultButton(const QString& shown)
{
    if (!defaultButton)
        return;
    defaultButton->setToolTip(tr("Set default to") + QStringLiteral(" '") + shown + QStringLiteral("'"));
    defaultButton->setAccessibleName(defaultButton->toolTip());
}

void BasePropertyView::setDefaultButtonChecked(bool isDefault)
{
    if (defaultButton && defaultButton->property(DefaultMarkerDiffers).toBool() == isDefault)
        showDefaultState(!isDefault);
}

void BasePropertyView::showDefaultState(bool differs)
{
    defaultButton->setProperty(DefaultMarkerDiffers, differs);
    defaultButton->setAccessibleDescription(differs ? tr("The value differs from the default")
                                                    : tr("The value is the default"));
    // The style sheet fills the mark by the property: it is read again only
    // when the button is polished anew.
    defaultButton->style()->unpolish(defaultButton);
    defaultButton->style()->polish(defaultButton);
    defaultButton->update();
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
