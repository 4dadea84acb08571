#pragma once

#include "core/helpers/connectionhelper.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

class AbstractMetaDescription;
class QHBoxLayout;
class QPushButton;

// The editor of one described property in a row of a property list. A user's
// change is written into the description at once; a change of the description
// comes back through a queued connection, so the view shows it after the
// current event, also when the view caused it itself.
//
// The description is held through a guarded pointer: a settings object (and
// with it its descriptions) may go away while the page that edits it is still
// on screen, and then the view simply stops writing.
class BasePropertyView : public QWidget
{
    Q_OBJECT

public:
    // `description` must not be null.
    explicit BasePropertyView(AbstractMetaDescription* description, QWidget* parent = nullptr);
    ~BasePropertyView() override;

    virtual QWidget* getEditor();
    // Removes and deletes the editor, so that a substituted widget can take its place.
    virtual void nullifyEditor();
    virtual void up();
    virtual void down();

    void showDefaultButton(bool show);
    // The set-default marker, or null when the property shows no default: a
    // push button named after the default, whose dynamic property
    // DefaultMarkerDiffers (read by the theme, which fills the mark) and
    // accessible description say whether the shown value differs from it.
    QPushButton* getDefaultButton() const;
    static constexpr const char* DefaultMarkerDiffers = "differsFromDefault";
    QHBoxLayout* getEditingLayout() const;
    // Names the editor for assistive technology: `name` as its accessible
    // name and as the text of the label it is the buddy of (the labelled-by
    // relation, by which AT-SPI names a combo box, whose own name there is
    // the entry it shows), `description` as its description. A compound
    // editor passes them on to its parts that take the keyboard and have no
    // name of their own, also to parts it makes later.
    void setEditorAccessibleText(const QString& name, const QString& description);
    // The description, or null once it has been destroyed.
    AbstractMetaDescription* metaDescription() const;

protected slots:
    virtual void metaValueChanged(QVariant value) = 0;
    static QString translatedSuffixOrPrefix(QString value);

protected:
    // Marks the set-default marker as differing exactly while the shown value
    // differs from the default.
    void setDefaultButtonChecked(bool isDefault);
    // Names the set-default marker (its tooltip and what assistive
    // technology reads) after the default as the editor shows it, in the
    // interface language: `shown` holds the prefix and suffix as the editor
    // shows them. The base names it from the description; a view whose
    // editor formats its values (a number in the locale's form, an entry of
    // a list) names it again once the editor is made. Nothing without a
    // marker.
    void nameDefaultButton(const QString& shown);
    // Writes a user's change; nothing once the description is gone.
    bool writeValue(const QVariant& value);
    // The current value; invalid once the description is gone.
    QVariant currentValue() const;
    // Takes an editor out of the editing row and deletes it. Its connections to
    // this view go first, so its destruction cannot write a value.
    template <typename Editor>
    void dropEditor(Editor*& editor)
    {
        removeEditorWidget(editor);
        editor = nullptr;
    }
    void removeEditorWidget(QWidget* editor);
    // Gives the editor's parts the name and description last set; a view
    // whose editor makes new parts calls it after making them.
    void nameEditorParts();

    QHBoxLayout* editingLayout = nullptr;
    QPointer<AbstractMetaDescription> description;
    QPushButton* defaultButton = nullptr;
    ConnectionHelper connections;

private:
    void showDefaultState(bool differs);

    QString partsName;
    QString partsDescription;
};
