/*
 * Builds the property editors for numbers: a spin box for integers, a double spin box that can
 * step through written suggestions, a pair of double spin boxes for points, sizes and ranges, and
 * a slider paired with a spin box. Each view reads its limits, step, prefix, suffix and default
 * from the description and sends the user's edits through writeValue. Values that come from
 * elsewhere arrive in metaValueChanged, which sets them with the editor's signals blocked so that
 * showing a value never writes it back. Each constructor ends by calling metaValueChanged so the
 * default button's checked state matches the starting value. Doubles from the description pass
 * through truncated before they reach any int widget.
 */
#include "widgets/properties/numericpropertyviews.h"

#include "core/settings/metadescription.h"
#include "core/text/texthelper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPoint>
#include <QPointF>
#include <QSignalBlocker>
#include <QSize>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <cmath>
#include <limits>

namespace {

// The bounds of a 32-bit int as doubles; a side the description leaves without a limit falls back
// to them.
constexpr double lowestLimit = -2147483648.0;
constexpr double highestLimit = 2147483647.0;

// The description's lower limit, or the lowest int when it has none, so that int editors keep
// their full range.
double minimumOf(const AbstractMetaDescription* description)
{
    return description->hasMinimum ? description->minimum : lowestLimit;
}

double maximumOf(const AbstractMetaDescription* description)
{
    return description->hasMaximum ? description->maximum : highestLimit;
}

// Doubles of the description truncated toward zero, kept inside int.
int truncated(double value)
{
    // The negated test also catches NaN, which maps to the int minimum, so static_cast only ever
    // sees values inside int. For example, 3e10 gives the int maximum and -2.7 gives -2.
    if (!(value >= lowestLimit))
        return std::numeric_limits<int>::min();
    if (value > highestLimit)
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

// Sets only the limits and the step; the decimals come from setPrecision, called separately.
void setDoubleLimits(QDoubleSpinBox* box, const AbstractMetaDescription* description)
{
    box->setMinimum(minimumOf(description));
    box->setMaximum(maximumOf(description));
    if (description->hasStep)
        box->setSingleStep(description->step);
}

void setPrecision(QDoubleSpinBox* box, const AbstractMetaDescription* description)
{
    // Reads the "Precision" hint as a base-10 integer; a missing or non-numeric hint leaves the
    // spin box's decimals as they are.
    const QString precision = description->hints.value(QStringLiteral("Precision"));
    bool ok = false;
    const int decimals = precision.toInt(&ok, 10);
    if (ok)
        box->setDecimals(decimals);
}

// A whole number as the spin box shows it, in its locale's digits and
// without group separators unless it shows them, its prefix and suffix
// included.
QString shownInteger(const QSpinBox* box, int value)
{
    QLocale locale = box->locale();
    if (!box->isGroupSeparatorShown())
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    // For a box with the suffix " px" and the value 1234 in an English locale, with group
    // separators hidden, this gives "1234 px".
    return box->prefix() + locale.toString(value) + box->suffix();
}

} // namespace

// ---------------------------------------------------------------------------

DoubleSpinBoxWithSuggestions::DoubleSpinBoxWithSuggestions(QWidget* parent)
    : QDoubleSpinBox(parent)
{
}

void DoubleSpinBoxWithSuggestions::setSuggestions(QList<double> suggestions)
{
    // Kept in the given order. stepBy moves by position in the list, not by size, so an unsorted
    // list steps in its written order.
    this->suggestions = suggestions;
}

QList<double> DoubleSpinBoxWithSuggestions::getSuggestions() const
{
    return suggestions;
}

void DoubleSpinBoxWithSuggestions::stepBy(int steps)
{
    // Without suggestions, the ordinary fixed-step behaviour applies.
    if (suggestions.isEmpty()) {
        QDoubleSpinBox::stepBy(steps);
        return;
    }
    const double current = value();
    // Finds the suggestion closest to the current value. On a tie the earlier one wins, because
    // only a strictly smaller distance replaces it.
    int nearest = 0;
    double distance = std::abs(suggestions.first() - current);
    for (int i = 1; i < suggestions.size(); ++i) {
        const double d = std::abs(suggestions.at(i) - current);
        if (d < distance) {
            distance = d;
            nearest = i;
        }
    }
    // Steps move by index from the nearest entry and stop at the ends. With suggestions 0.5, 1, 2
    // and the value 1.2, the nearest is index 1, so one step up gives 2, and ten steps up still
    // give 2; setValue then still clamps to the box's own limits.
    const int target = qBound(0, nearest + steps, int(suggestions.size()) - 1);
    setValue(suggestions.at(target));
}

// ---------------------------------------------------------------------------

DirectJumpSlider::DirectJumpSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
}

void DirectJumpSlider::disableMouseWheel(bool disable)
{
    wheelDisabled = disable;
}

void DirectJumpSlider::mousePressEvent(QMouseEvent* event)
{
    // The handle's rectangle is used only to tell whether a right press lands on the handle.
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const QPoint position = event->position().toPoint();

    if (event->button() == Qt::LeftButton) {
        // A vertical slider measures along its height, and Qt draws its
        // minimum at the bottom unless the appearance is inverted.
        const bool vertical = orientation() == Qt::Vertical;
        const double along = vertical ? position.y() : position.x();
        const double length = vertical ? height() : width();
        const bool fromFar = vertical ? !invertedAppearance() : invertedAppearance();
        // The span is computed in double so that a range covering all of int cannot overflow. For
        // a horizontal slider 200 wide with range 0 to 100, a press at x 50 gives offset 25 and a
        // jump to 25. The same press at y 50 on a vertical, non-inverted slider counts from the
        // top and gives 75.
        const double span = double(maximum()) - double(minimum());
        const double offset = length > 0 ? span * along / length : 0.0;
        const double exact = fromFar ? maximum() - offset : minimum() + offset;
        // truncated rounds the exact position toward zero, and qBound keeps it in range even when
        // the press lies past either end.
        const int jump = qBound(minimum(), truncated(exact), maximum());
        // The base handling would page towards the press or set a value by its
        // own reckoning; the jump alone decides, and is reported once.
        const int before = value();
        {
            // Blocked so that the base press, which marks the slider down and may move the value,
            // emits nothing. The repeat action is then stopped and the old value restored, so only
            // the jump below counts.
            const QSignalBlocker blocker(this);
            QSlider::mousePressEvent(event);
            setRepeatAction(SliderNoAction);
            setValue(before);
        }
        // sliderPressed is emitted by hand because the blocker swallowed the base's own one.
        if (isSliderDown())
            emit sliderPressed();
        // Listeners see, within this one press, the pressed signal, a single value change (when
        // the value differs), the jump and the release.
        setValue(jump);
        emit sliderJump(jump);
        emit sliderReleased();
        return;
    }
    // A right press off the handle gets the base handling and then rightButtonPressed. Other
    // buttons, and right presses on the handle, are ignored so that they pass on to the parent.
    if (event->button() == Qt::RightButton && !handle.contains(position)) {
        QSlider::mousePressEvent(event);
        emit rightButtonPressed();
        return;
    }
    event->ignore();
}

void DirectJumpSlider::wheelEvent(QWheelEvent* event)
{
    // Accepting without calling the base swallows the wheel, so the wheel never changes the value
    // either way; ignoring it lets the parent have it.
    if (wheelDisabled)
        event->ignore();
    else
        event->accept();
}

// ---------------------------------------------------------------------------

IntPropertyView::IntPropertyView(AbstractMetaDescription* description, QWidget* parent)
    : BasePropertyView(description, parent)
{
    editor = new QSpinBox();
    // Both limits pass through truncated, so a limit of 2.9 becomes 2 and a missing limit becomes
    // the int extreme.
    editor->setMinimum(truncated(minimumOf(description)));
    editor->setMaximum(truncated(maximumOf(description)));
    if (description->hasStep)
        editor->setSingleStep(truncated(description->step));
    // The value is set before the connect below, so building the editor writes nothing back.
    editor->setValue(description->getValue().toInt());
    if (!description->suffix.isEmpty())
        editor->setSuffix(translatedSuffixOrPrefix(description->suffix));
    if (!description->prefix.isEmpty())
        editor->setPrefix(translatedSuffixOrPrefix(description->prefix));
    connect(editor, &QSpinBox::valueChanged, this, [this](int value) { writeValue(value); });
    editingLayout->insertWidget(0, editor, 0);
    // The default button shows the default as the box would, for example "1234 px"; a defaultText
    // that is not a number reads as 0.
    nameDefaultButton(shownInteger(editor, description->defaultText.toInt(nullptr, 10)));
    // Runs the shared update once so the default button's checked state matches the starting
    // value.
    metaValueChanged(description->getValue());
}

QWidget* IntPropertyView::getEditor()
{
    return editor;
}

void IntPropertyView::nullifyEditor()
{
    dropEditor(editor);
}

void IntPropertyView::up()
{
    // Stepping from outside is offered only when the description gives a step.
    if (editor && description && description->hasStep)
        editor->stepUp();
}

void IntPropertyView::down()
{
    if (editor && description && description->hasStep)
        editor->stepDown();
}

void IntPropertyView::metaValueChanged(QVariant value)
{
    if (!editor)
        return;
    {
        // Blocked so that a value shown from the description does not come back through
        // valueChanged as a write.
        const QSignalBlocker blocker(editor);
        editor->setValue(value.toInt());
    }
    // Compared as ints, so the value 5 against defaultText "5" checks the button.
    if (description)
        setDefaultButtonChecked(value.toInt() == description->defaultText.toInt(nullptr, 10));
}

// ---------------------------------------------------------------------------

DoublePropertyView::DoublePropertyView(AbstractMetaDescription* description, QWidget* parent)
    : BasePropertyView(description, parent)
{
    editor = new DoubleSpinBoxWithSuggestions();
    setDoubleLimits(editor, description);
    // Decimals first: the spin box rounds its value to them.
    setPrecision(editor, description);
    editor->setValue(description->getValue().toDouble());
    if (!description->suffix.isEmpty())
        editor->setSuffix(translatedSuffixOrPrefix(description->suffix));
    if (!description->prefix.isEmpty())
        editor->setPrefix(translatedSuffixOrPrefix(description->prefix));

    // The "Suggestions" hint is a comma-separated list; parts that don't parse as doubles are
    // dropped, so "0.5, x, 2" gives 0.5 and 2.
    const QString written = description->hints.value(QStringLiteral("Suggestions"));
    if (!written.isEmpty()) {
        QList<double> suggestions;
        for (const QString& part : TextHelper::splitAndTrim(written, QStringLiteral(","))) {
            bool ok = false;
            const double number = part.toDouble(&ok);
            if (ok)
                suggestions.append(number);
        }
        // A hint whose parts all fail sets an empty list, which stepBy treats as having no
        // suggestions.
        editor->setSuggestions(suggestions);
    }

    connect(editor, &QDoubleSpinBox::valueChanged, this, [this](double value) { writeValue(value); });
    editingLayout->insertWidget(0, editor, 0);
    // In the locale's form and at the editor's precision ("0,40", not "0.4").
    nameDefaultButton(editor->prefix() + editor->textFromValue(description->defaultText.toDouble())
                      + editor->suffix());
    metaValueChanged(description->getValue());
}

QWidget* DoublePropertyView::getEditor()
{
    return editor;
}

void DoublePropertyView::nullifyEditor()
{
    dropEditor(editor);
}

void DoublePropertyView::up()
{
    // Unlike the int view, this steps whether or not the description gives a step.
    if (editor)
        editor->stepUp();
}

void DoublePropertyView::down()
{
    if (editor)
        editor->stepDown();
}

void DoublePropertyView::metaValueChanged(QVariant value)
{
    if (!editor)
        return;
    {
        const QSignalBlocker blocker(editor);
        editor->setValue(value.toDouble());
    }
    if (description)
        setDefaultButtonChecked(std::abs(value.toDouble() - description->defaultText.toDouble()) <= 0.00001);
}

// ---------------------------------------------------------------------------

DualDoubleSpinBox::DualDoubleSpinBox(AbstractMetaDescription* description, DualMode mode, QWidget* parent)
    : BasePropertyView(description, parent)
    , mode(mode)
{
    double a = 0;
    double b = 0;
    // Read before the spin boxes exist; getValueD uses mode, which the initialiser list has
    // already set.
    getValueD(a, b);

    container = new QWidget();
    auto* layout = new QHBoxLayout(container);
    container->setContentsMargins(0, 0, 0, 0);
    layout->setContentsMargins(0, 0, 0, 0);

    first = new QDoubleSpinBox();
    setDoubleLimits(first, description);
    second = new QDoubleSpinBox();
    setDoubleLimits(second, description);
    // The decimals come after the limits and before setValue, so the starting values are rounded
    // to them.
    setPrecision(first, description);
    setPrecision(second, description);
    first->setValue(a);
    second->setValue(b);
    // In range mode the second box can't go below the first. This is set before the connects, so
    // it writes nothing.
    if (mode == DualMode_Range)
        second->setMinimum(first->value());
    connect(first, &QDoubleSpinBox::valueChanged, this, &DualDoubleSpinBox::pairChanged);
    connect(second, &QDoubleSpinBox::valueChanged, this, &DualDoubleSpinBox::pairChanged);

    // When the default can't be parsed as a pair, the default button is neither named nor ever
    // checked.
    if (description->hasDefault)
        hasDefaultPair = MetaDescription::parsePointOrSize(description->defaultText, defaultFirst, defaultSecond);

    if (!description->prefix.isEmpty())
        layout->addWidget(new QLabel(translatedSuffixOrPrefix(description->prefix)), 0);
    layout->addWidget(first, 0);
    const bool point = mode == DualMode_Point || mode == DualMode_PointF;
    // A semicolon for points and an em dash for sizes and ranges. The joint makes a point default
    // read like "3; 4" and a size like "3 — 4", each at the boxes' decimals.
    const QString separator = point ? QStringLiteral(";") : QStringLiteral("\u2014");
    layout->addWidget(new QLabel(separator), 0);
    layout->addWidget(second, 0);
    if (!description->suffix.isEmpty())
        layout->addWidget(new QLabel(translatedSuffixOrPrefix(description->suffix)), 0);
    if (hasDefaultPair) {
        const QString joint = point ? QString(separator + QLatin1Char(' '))
                                    : QString(QLatin1Char(' ') + separator + QLatin1Char(' '));
        nameDefaultButton(translatedSuffixOrPrefix(description->prefix) + first->textFromValue(defaultFirst) + joint
                          + second->textFromValue(defaultSecond) + translatedSuffixOrPrefix(description->suffix));
    }

    editingLayout->insertWidget(0, container, 0);
    metaValueChanged(description->getValue());
}

void DualDoubleSpinBox::getValueD(double& a, double& b)
{
    const QVariant value = currentValue();
    switch (mode) {
    // A range shares the storage of PointF: its two ends are the x and y of a QPointF.
    case DualMode_PointF:
    case DualMode_Range: {
        const QPointF point = value.toPointF();
        a = point.x();
        b = point.y();
        break;
    }
    case DualMode_Point: {
        const QPoint point = value.toPoint();
        a = point.x();
        b = point.y();
        break;
    }
    case DualMode_Size: {
        const QSize size = value.toSize();
        a = size.width();
        b = size.height();
        break;
    }
    }
}

QWidget* DualDoubleSpinBox::getEditor()
{
    return container;
}

void DualDoubleSpinBox::nullifyEditor()
{
    // Each box is disconnected first so that it can no longer reach pairChanged, then detached and
    // deleted later. The pointers are cleared so that pairChanged and metaValueChanged return
    // early; the container stays.
    for (QDoubleSpinBox** box : {&first, &second}) {
        if (!*box)
            continue;
        disconnect(*box, nullptr, this, nullptr);
        (*box)->setParent(nullptr);
        (*box)->deleteLater();
        *box = nullptr;
    }
}

void DualDoubleSpinBox::pairChanged()
{
    if (!first || !second)
        return;
    const double a = first->value();
    const double b = second->value();
    if (mode == DualMode_Range) {
        // Raising the minimum lifts the second value when needed; its own
        // change then comes back here and writes the pair once.
        second->setMinimum(a);
        // With the first value at 5 and the second at 3, raising the minimum moves the second to
        // 5. That change re-enters here and writes (5, 5); this outer call then returns, so the
        // stale 3 is never written.
        if (a > b)
            return;
    }
    switch (mode) {
    case DualMode_Point:
        // Point and Size truncate toward zero, so 2.9 becomes 2.
        writeValue(QPoint(truncated(a), truncated(b)));
        break;
    case DualMode_Size:
        writeValue(QSize(truncated(a), truncated(b)));
        break;
    case DualMode_PointF:
    case DualMode_Range:
        writeValue(QPointF(a, b));
        break;
    }
}

// Ignores the passed value and reads the current value through getValueD instead.
void DualDoubleSpinBox::metaValueChanged(QVariant)
{
    if (!description || !first || !second)
        return;
    double a = 0;
    double b = 0;
    getValueD(a, b);
    {
        const QSignalBlocker blockFirst(first);
        const QSignalBlocker blockSecond(second);
        first->setValue(a);
        // The minimum is raised before the second value is set, so a stored range of (5, 3) shows
        // its second value as 5.
        if (mode == DualMode_Range)
            second->setMinimum(first->value());
        second->setValue(b);
    }
    if (hasDefaultPair)
        setDefaultButtonChecked(a == defaultFirst && b == defaultSecond);
}

// ---------------------------------------------------------------------------

SliderPropertyView::SliderPropertyView(AbstractMetaDescription* description, QWidget* parent)
    : BasePropertyView(description, parent)
{
    container = new QWidget();
    auto* layout = new QHBoxLayout(container);
    slider = new DirectJumpSlider();
    // The wheel stays enabled, so wheelEvent accepts it without stepping and the parent doesn't
    // scroll.
    slider->disableMouseWheel(false);
    spinBox = new QSpinBox();

    // A slider over the whole int range is of no use: without limits it
    // covers 0 to 100 in steps of 1.
    const int minimum = description->hasMinimum ? truncated(description->minimum) : 0;
    const int maximum = description->hasMaximum ? truncated(description->maximum) : 100;
    // The step is truncated toward zero like the limits.
    const int step = description->hasStep ? truncated(description->step) : 1;
    slider->setRange(minimum, maximum);
    slider->setSingleStep(step);
    spinBox->setRange(minimum, maximum);
    spinBox->setSingleStep(step);
    if (!description->suffix.isEmpty())
        spinBox->setSuffix(translatedSuffixOrPrefix(description->suffix));
    if (!description->prefix.isEmpty())
        spinBox->setPrefix(translatedSuffixOrPrefix(description->prefix));
    {
        // Both are set with signals blocked, and the connects come later, so construction writes
        // nothing.
        const QSignalBlocker blockSlider(slider);
        const QSignalBlocker blockSpin(spinBox);
        slider->setValue(description->getValue().toInt());
        spinBox->setValue(description->getValue().toInt());
    }

    layout->addWidget(slider, 0);
    layout->addWidget(spinBox, 100, Qt::AlignLeft);
    editingLayout->insertWidget(0, container, 0);
    nameDefaultButton(shownInteger(spinBox, description->defaultText.toInt(nullptr, 10)));

    // Slider and spin box each write the value on their own; they are not connected to each other
    // here.
    connect(slider, &QSlider::valueChanged, this, [this](int value) { writeValue(value); });
    connect(spinBox, &QSpinBox::valueChanged, this, [this](int value) { writeValue(value); });
    metaValueChanged(description->getValue());
}

QWidget* SliderPropertyView::getEditor()
{
    return container;
}

void SliderPropertyView::nullifyEditor()
{
    if (!container)
        return;
    disconnect(slider, nullptr, this, nullptr);
    disconnect(spinBox, nullptr, this, nullptr);
    disconnect(container, nullptr, this, nullptr);
    editingLayout->removeWidget(container);
    // Deleting the container also deletes the slider and the spin box, which its layout made its
    // children.
    delete container;
    container = nullptr;
    slider = nullptr;
    spinBox = nullptr;
}

void SliderPropertyView::metaValueChanged(QVariant value)
{
    if (slider && spinBox) {
        const QSignalBlocker blockSlider(slider);
        const QSignalBlocker blockSpin(spinBox);
        slider->setValue(value.toInt());
        spinBox->setValue(value.toInt());
    }
    if (description)
        setDefaultButtonChecked(value.toString() == description->defaultText);
}
