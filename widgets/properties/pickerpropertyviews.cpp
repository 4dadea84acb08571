/*
 * Builds the property editors that pick a value rather than take a typed number: a path line with
 * a button that opens a folder or file dialog, a colour swatch with its text and a colour dialog,
 * and a date editor with a calendar popup. Each view sends edits through writeValue. Values from
 * elsewhere arrive in metaValueChanged, which updates the widget with signals blocked where needed
 * and checks the default button against defaultText. The colour view also paints a checkerboard
 * under the swatch, which shows through colours whose alpha is below 255.
 */
#include "widgets/properties/pickerpropertyviews.h"

#include "core/files/filedialogs.h"
#include "core/helpers/apphelper.h"
#include "core/settings/metadescription.h"
#include "widgets/helpers/mediaextensions.h"
#include "widgets/theme/stylehelper.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

const QString& folderIconPath()
{
    // Looked up once, on first use, and kept for the rest of the program's run.
    static const QString path = AppHelper::findInResources(QStringLiteral("folder.svg"));
    return path;
}

} // namespace

// ---------------------------------------------------------------------------

SpecialPropertyView::SpecialPropertyView(AbstractMetaDescription* description, QWidget* parent)
    : BasePropertyView(description, parent)
{
    pickButton = new QPushButton();
    pickButton->setCursor(Qt::PointingHandCursor);
    StyleHelper::SetButtonIcon(pickButton, folderIconPath(), QStringLiteral("#FFF"));
    pickButton->setMaximumSize(30, 30);
    // An icon alone says nothing to a screen reader.
    pickButton->setToolTip(tr("Open"));
    pickButton->setAccessibleName(pickButton->toolTip());
    connect(pickButton, &QPushButton::clicked, this, &SpecialPropertyView::pick);

    editor = new QLineEdit();
    // Queued, so the write happens after the edit's own handling of the change returns, once for
    // each text change.
    connect(
        editor, &QLineEdit::textChanged, this, [this](const QString& text) { writeValue(text); },
        Qt::QueuedConnection);

    auto* row = new QHBoxLayout();
    row->addWidget(pickButton, 0);
    row->addWidget(editor, 0);
    editingLayout->insertLayout(0, row);

    // Shown with signals blocked so that the starting text is not written back.
    const QString text = description->getValue().toString();
    {
        const QSignalBlocker blocker(editor);
        editor->setText(text);
    }
    setDefaultButtonChecked(text == description->defaultText);
}

QWidget* SpecialPropertyView::getEditor()
{
    return editor;
}

void SpecialPropertyView::nullifyEditor()
{
    if (!editor)
        return;
    // Detaches the line edit from any layout that holds it and deletes it at once; pickButton is
    // left in place.
    disconnect(editor, nullptr, this, nullptr);
    if (editor->parentWidget() && editor->parentWidget()->layout())
        editor->parentWidget()->layout()->removeWidget(editor);
    delete editor;
    editor = nullptr;
}

void SpecialPropertyView::metaValueChanged(QVariant value)
{
    const QString text = value.toString();
    // The text is set only when it differs, so an equal value does not reset the edit's cursor.
    if (editor && editor->text() != text) {
        const QSignalBlocker blocker(editor);
        editor->setText(text);
    }
    if (description)
        setDefaultButtonChecked(text == description->defaultText);
}

void SpecialPropertyView::pick()
{
    if (!description)
        return;
    const QString current = description->getValue().toString();
    const QString caption = tr("Open");

    if (description->pickOption == QLatin1String("PickFolder")) {
        const QFileInfo folder(current);
        // The dialog starts at the current value only when it names an existing folder; otherwise
        // the start passed is empty.
        const QString start = !current.isEmpty() && folder.isDir() ? folder.absoluteFilePath() : QString();
        const QString chosen =
            FileDialogs::getExistingDirectory(this, caption, start, QFileDialog::ShowDirsOnly);
        // An empty result writes nothing.
        if (!chosen.isEmpty())
            writeValue(chosen);
        return;
    }

    const QString extensions = description->pickExtensions;
    QString filter;
    // Image and Video use the shared extension lists. Any other non-empty text except *.* becomes
    // a filter in parentheses, so "*.txt *.md" gives "(*.txt *.md)"; an empty text or *.* gives
    // the any-file filter.
    if (extensions == QLatin1String("Image"))
        filter = AppHelper::getFileFilterString(QCoreApplication::translate("Generic", "Image"), ImageExtensions);
    else if (extensions == QLatin1String("Video"))
        filter = AppHelper::getFileFilterString(QCoreApplication::translate("Generic", "Video"), VideoExtensions);
    else if (!extensions.isEmpty() && extensions != QLatin1String("*.*"))
        filter = QLatin1Char('(') + extensions + QLatin1Char(')');
    else
        filter = tr("Любой файл") + QStringLiteral("(*.*)");

    const QFileInfo named(current);
    // The dialog starts in the folder of the current file, but only when that file exists.
    const QString start = !current.isEmpty() && named.exists() ? named.absoluteDir().absolutePath() : QString();
    const QString chosen = FileDialogs::getOpenFileName(nullptr, caption, start, filter);
    if (!chosen.isEmpty())
        writeValue(chosen);
}

// ---------------------------------------------------------------------------

ColorPropertyView::ColorPropertyView(AbstractMetaDescription* description, QWidget* parent)
    : BasePropertyView(description, parent)
{
    swatch = new QPushButton();
    swatch->setFixedSize(20, 20);
    swatch->setAutoFillBackground(true);
    connect(swatch, &QPushButton::clicked, this, &ColorPropertyView::openDialog);

    hexLabel = new QLabel();
    hexLabel->setTextFormat(Qt::PlainText);

    auto* grid = new QGridLayout();
    grid->addWidget(swatch, 0, 0);
    grid->addWidget(hexLabel, 0, 1);
    editingLayout->insertLayout(0, grid);
    // As the label beside the swatch shows a colour.
    nameDefaultButton(description->defaultText.toUpper());
    metaValueChanged(description->getValue());
}

QWidget* ColorPropertyView::getEditor()
{
    return swatch;
}

void ColorPropertyView::nullifyEditor()
{
    if (!swatch)
        return;
    disconnect(swatch, nullptr, this, nullptr);
    if (swatch->parentWidget() && swatch->parentWidget()->layout())
        swatch->parentWidget()->layout()->removeWidget(swatch);
    delete swatch;
    swatch = nullptr;
    // Repaints the view so that the checkerboard paintEvent drew at the swatch's place goes away.
    update();
}

void ColorPropertyView::openDialog()
{
    if (!description)
        return;
    // Parented to the view and shown without being modal; lastDialog holds the most recent one.
    auto* dialog = new QColorDialog(this);
    lastDialog = dialog;
    // "Alpha" anywhere in specialType adds the alpha channel to the dialog.
    if (description->specialType.contains(QLatin1String("Alpha")))
        dialog->setOption(QColorDialog::ShowAlphaChannel);
    dialog->setCurrentColor(description->getValue().value<QColor>());
    connect(dialog, &QColorDialog::colorSelected, this, [this](const QColor& colour) {
        writeValue(colour);
        // The swatch and label are refreshed with the chosen colour straight after the write.
        metaValueChanged(colour);
    });
    dialog->setModal(false);
    dialog->show();
}

void ColorPropertyView::metaValueChanged(QVariant value)
{
    const QString text = value.toString();
    // Only a valid colour, in a form of our own, enters the style sheet: the
    // stored text could hold anything.
    const QColor colour(text);
    if (swatch) {
        swatch->update();
        if (colour.isValid()) {
            // Opaque colours are written as #RRGGBB and others as #AARRGGBB, so a red with alpha
            // 128 gives #80FF0000.
            const QString name = colour.alpha() == 255 ? colour.name(QColor::HexRgb) : colour.name(QColor::HexArgb);
            swatch->setStyleSheet(QStringLiteral("border: 1px solid #000000; background-color:") + name
                                  + QStringLiteral(";"));
        } else {
            // A text that is not a valid colour clears the swatch's style.
            swatch->setStyleSheet(QString());
        }
    }
    if (hexLabel)
        hexLabel->setText(text.toUpper());
    if (description)
        setDefaultButtonChecked(colour == QColor(description->defaultText));
}

void ColorPropertyView::paintEvent(QPaintEvent* event)
{
    BasePropertyView::paintEvent(event);
    if (!swatch)
        return;
    // A 20×20 swatch gets two grey 10×10 squares, at top left and bottom right, on white. Using w
    // - w/2 covers the extra pixel when the size is odd.
    const QRect area(swatch->mapTo(this, QPoint(0, 0)), swatch->size());
    const int w = area.width();
    const int h = area.height();
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.fillRect(area, Qt::white);
    const QColor grey(0xCC, 0xCC, 0xCC);
    painter.fillRect(QRect(area.x(), area.y(), w / 2, h / 2), grey);
    painter.fillRect(QRect(area.x() + w / 2, area.y() + h / 2, w - w / 2, h - h / 2), grey);
}

// ---------------------------------------------------------------------------

DatePropertyView::DatePropertyView(AbstractMetaDescription* description, QWidget* parent)
    : BasePropertyView(description, parent)
{
    editor = new QDateEdit(description->getValue().toDate());
    editor->setCalendarPopup(true);
    connect(editor, &QDateEdit::dateChanged, this, &DatePropertyView::writeDate);
    editingLayout->insertWidget(0, editor, 0);
    // The default button is named only when the default parses as a date, and is shown in the
    // editor's own display format.
    if (const QDate day = defaultDate(); day.isValid())
        nameDefaultButton(editor->locale().toString(day, editor->displayFormat()));
    metaValueChanged(description->getValue());
}

QWidget* DatePropertyView::getEditor()
{
    return editor;
}

void DatePropertyView::nullifyEditor()
{
    dropEditor(editor);
}

void DatePropertyView::writeDate(const QDate& date)
{
    if (!description || !editor)
        return;
    // The editor's signals stay blocked while the value is written, so a change coming back to the
    // editor doesn't fire dateChanged again.
    const QSignalBlocker blocker(editor);
    const QVariant current = description->getValue();
    if (current.metaType().id() == QMetaType::QDateTime) {
        // Only the date was edited; the time of day stays.
        QDateTime changed = current.toDateTime();
        // An invalid stored date-time becomes the new date at midnight.
        if (!changed.isValid())
            changed = QDateTime(date, QTime(0, 0));
        else
            changed.setDate(date);
        writeValue(changed);
    } else {
        writeValue(date);
    }
}

QDate DatePropertyView::defaultDate() const
{
    if (!description || !description->hasDefault)
        return {};
    const QString text = description->defaultText;
    // Tries ISO first, then the text form, then the date part of a full date-time in text form; if
    // all three fail, the result is an invalid date.
    QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        date = QDate::fromString(text, Qt::TextDate);
    if (!date.isValid())
        date = QDateTime::fromString(text, Qt::TextDate).date();
    return date;
}

bool DatePropertyView::isDefault(const QVariant& value) const
{
    if (!description || !description->hasDefault)
        return false;
    // An exact text match counts first, so a value stored as that same text matches without
    // parsing.
    if (value.toString() == description->defaultText)
        return true;
    const QDate date = defaultDate();
    return date.isValid() && value.toDate() == date;
}

void DatePropertyView::metaValueChanged(QVariant value)
{
    if (editor) {
        const QSignalBlocker blocker(editor);
        editor->setDate(value.toDate());
    }
    setDefaultButtonChecked(isDefault(value));
}
