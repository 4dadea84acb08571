/*
 * Tests the property views that edit a ViewSettings object, driving them with simulated keys,
 * mouse clicks, wheel events and accessibility actions while QSignalSpy counts the writes. Each
 * test builds views through makeView, which picks a view class from the property name. The
 * fixture's view() creates one settings object on first use and shares it with every view built in
 * that test function. cleanup() then deletes the tracked views, drops the settings and resets the
 * file-dialog hook, so the next test starts fresh. shownValue and userEdit know how each editor
 * shows and takes a value, which lets data-driven tests loop over property names. A change made in
 * the settings reaches a view one event-loop pass later, so checks after a change either drain
 * posted events or wait with QTRY_.
 */
#include "core/files/filedialogs.h"
#include "core/helpers/apphelper.h"
#include "core/settings/metadescription.h"
#include "tests/support/accessibletesting.h"
#include "tests/support/testsupport.h"
#include "tests/support/themetesting.h"
#include "viewsettings.h"
#include "widgets/helpers/mediaextensions.h"
#include "widgets/properties/choicepropertyviews.h"
#include "widgets/properties/numericpropertyviews.h"
#include "widgets/properties/pickerpropertyviews.h"
#include "widgets/properties/textpropertyviews.h"
#include "widgets/theme/stylehelper.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Answers translate() from a table, so that tests can see which context and
// source text a view asks for.
class TableTranslator : public QTranslator
{
public:
    // Lookups of a pair missing from the table return a null QString, which the application takes
    // as no translation, so the view falls back to its source text.
    QHash<QString, QString> texts; // "context|source" -> translation

    // The translator loads no file, so it reports itself as holding texts rather than as an empty
    // translator.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        // The key joins context and source with '|'; for example context "Generic" and source
        // "mmHg" look up "Generic|mmHg".
        return texts.value(QString::fromUtf8(context) + QLatin1Char('|') + QString::fromUtf8(source));
    }
};

// Installs a table translator for as long as the object lives, so a translation holds only within
// the scope of one test function.
struct InstalledTranslator
{
    explicit InstalledTranslator(QHash<QString, QString> texts)
    {
        translator.texts = std::move(texts);
        // Qt searches the most recently installed translator first, so this table wins over any
        // translator installed before it.
        QCoreApplication::installTranslator(&translator);
    }
    // Removing it in the destructor keeps one test's texts from leaking into the tests that
    // follow.
    ~InstalledTranslator() { QCoreApplication::removeTranslator(&translator); }
    TableTranslator translator;
};

// Opens the protected helpers of the base to the tests.
class ProbeView : public BasePropertyView
{
public:
    using BasePropertyView::BasePropertyView;
    using BasePropertyView::translatedSuffixOrPrefix;
    // Gives the class a body for this method; the tests only call the inherited static
    // translatedSuffixOrPrefix through the class and build no ProbeView.
    void metaValueChanged(QVariant) override {}
};

// Looks up the settings' description of one property; the assertion only acts in debug builds, so
// a misspelled name yields a null pointer in a release build.
AbstractMetaDescription* describe(ViewSettings& settings, const QString& name)
{
    AbstractMetaDescription* description = settings.metaDescriptor()->propertyByName(name);
    Q_ASSERT(description);
    return description;
}

// The view the list's factory chooses for each test property.
BasePropertyView* makeView(ViewSettings& settings, const QString& name)
{
    // Each name maps to one view class, and the data-driven tests rely on this mapping: Count,
    // Unbounded and Locked are integer views, and the four dual modes cover range, integer point,
    // fractional point and size.
    AbstractMetaDescription* d = describe(settings, name);
    if (name == QLatin1String("Count") || name == QLatin1String("Unbounded") || name == QLatin1String("Locked"))
        return new IntPropertyView(d);
    if (name == QLatin1String("Ratio") || name == QLatin1String("Scale") || name == QLatin1String("Odd"))
        return new DoublePropertyView(d);
    if (name == QLatin1String("Limits"))
        return new DualDoubleSpinBox(d, DualDoubleSpinBox::DualMode_Range);
    if (name == QLatin1String("Cell"))
        return new DualDoubleSpinBox(d, DualDoubleSpinBox::DualMode_Point);
    if (name == QLatin1String("Origin"))
        return new DualDoubleSpinBox(d, DualDoubleSpinBox::DualMode_PointF);
    if (name == QLatin1String("Area"))
        return new DualDoubleSpinBox(d, DualDoubleSpinBox::DualMode_Size);
    if (name == QLatin1String("Level"))
        return new SliderPropertyView(d);
    if (name == QLatin1String("Enabled"))
        return new BoolPropertyView(d);
    if (name == QLatin1String("Mode") || name == QLatin1String("Quiet"))
        return new EnumPropertyView(d);
    if (name == QLatin1String("Choice") || name == QLatin1String("ChoiceIndex")) {
        // The choice key list is written into the shared description before the view is built, so
        // the combo box is filled with the three entries and shownValue can map an index back to
        // its key.
        d->enumKeys = {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
        return new EnumStringListPropertyView(d);
    }
    if (name == QLatin1String("Rodent") || name == QLatin1String("Label"))
        return new StringPropertyView(d);
    if (name == QLatin1String("Notes"))
        return new MultilinePropertyView(d);
    if (name == QLatin1String("Items"))
        return new StringListPropertyView(d);
    if (name == QLatin1String("Colour") || name == QLatin1String("Solid"))
        return new ColorPropertyView(d);
    if (name == QLatin1String("Day") || name == QLatin1String("Moment"))
        return new DatePropertyView(d);
    // Every other name becomes a SpecialPropertyView; the path properties Folder, Picture, Movie,
    // Table, AnyFile and LowerFolder reach this branch.
    return new SpecialPropertyView(d);
}

// Searches only the view's direct children, so buttons inside the editor, such as string-list row
// buttons, never match; returns nullptr for views built without a marker.
QPushButton* defaultButtonOf(BasePropertyView* view)
{
    // The marker is the button directly on the view that says whether the
    // value differs from the default, a pointer's 24 x 24 target.
    const auto buttons = view->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
    for (QPushButton* button : buttons) {
        // The marker property being present, even when false, identifies the button, and the 24 x
        // 24 size keeps any other direct child button from matching.
        if (button->property(BasePropertyView::DefaultMarkerDiffers).isValid() && button->size() == QSize(24, 24))
            return button;
    }
    return nullptr;
}

// The marker shows (filled, and in its description) that the value differs
// from the default.
bool differs(const QPushButton* marker)
{
    // A button without the property yields an invalid variant, which converts to false.
    return marker->property(BasePropertyView::DefaultMarkerDiffers).toBool();
}

// Searches the whole editor tree; the tests treat index 0 as the first number (from, x or width)
// and index 1 as the second, which relies on the order in which the editor creates the boxes.
QList<QDoubleSpinBox*> pairOf(BasePropertyView* view)
{
    return view->getEditor()->findChildren<QDoubleSpinBox*>();
}

// What the view shows, in the property's own type.
QVariant shownValue(BasePropertyView* view, const QString& name)
{
    // Single-widget editors are recognised by their type first; composite editors are then told
    // apart by the property name.
    QWidget* editor = view->getEditor();
    if (auto* spin = qobject_cast<QSpinBox*>(editor))
        return spin->value();
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor))
        return spin->value();
    if (auto* check = qobject_cast<QCheckBox*>(editor))
        return check->isChecked();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // Choice stores its key text, so the current index is mapped back to the untranslated key;
        // index -1 gives an empty string, and the other combo boxes give their item data.
        if (name == QLatin1String("Choice"))
            return combo->currentIndex() < 0 ? QString() : view->metaDescription()->enumKeys.value(combo->currentIndex());
        return combo->currentData();
    }
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line->text();
    if (auto* text = qobject_cast<QPlainTextEdit*>(editor))
        return text->toPlainText();
    if (auto* date = qobject_cast<QDateEdit*>(editor))
        return date->date();
    // Both the range and the fractional point are read as QPointF(first, second); for Limits the
    // data rows expect QPointF(3, 5) after one step up from the default.
    if (name == QLatin1String("Limits") || name == QLatin1String("Origin")) {
        const auto boxes = pairOf(view);
        return QPointF(boxes.at(0)->value(), boxes.at(1)->value());
    }
    if (name == QLatin1String("Cell")) {
        const auto boxes = pairOf(view);
        // The integer point truncates each box through int(), so a box holding 3.7 reads as 3.
        return QPoint(int(boxes.at(0)->value()), int(boxes.at(1)->value()));
    }
    // The slider view's number is read from the spin box that sits beside the slider.
    if (name == QLatin1String("Level"))
        return editor->findChild<QSpinBox*>()->value();
    // One line edit per row, in child order; a list with no rows gives an empty QStringList.
    if (name == QLatin1String("Items")) {
        QStringList items;
        for (QLineEdit* line : editor->findChildren<QLineEdit*>())
            items.append(line->text());
        return items;
    }
    // The colour comes back by parsing the label text; for example "#800000FF" parses as blue with
    // alpha 128.
    if (name == QLatin1String("Colour") || name == QLatin1String("Solid"))
        return QColor(view->findChild<QLabel*>()->text());
    // Names not handled above give an invalid QVariant.
    return QVariant();
}

// One user edit per view, made with keys and the mouse.
void userEdit(BasePropertyView* view, const QString& name)
{
    // Makes exactly one change per name; the results it must produce are listed in
    // userEditWritesOnce_data.
    QWidget* editor = view->getEditor();
    if (name == QLatin1String("Count") || name == QLatin1String("Ratio")) {
        // One step up from the defaults: Count goes from 1 to 2, and Ratio goes from 0.1 to 1.1
        // with its step of 1.
        QTest::keyClick(editor, Qt::Key_Up);
    } else if (name == QLatin1String("Mode") || name == QLatin1String("Choice") || name == QLatin1String("ChoiceIndex")) {
        // A choice: a step to the entry, then Return.
        const bool down = name == QLatin1String("Choice") || name == QLatin1String("ChoiceIndex");
        // Mode starts on its second entry, so Up reaches View_Grid; the string choices move Down
        // to their next entry. The Return is needed because steps alone only show an entry.
        QTest::keyClick(editor, down ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(editor, Qt::Key_Return);
    } else if (name == QLatin1String("Limits") || name == QLatin1String("Cell")) {
        // Steps the first box only: Limits goes from (2, 5) to (3, 5), and Cell from (0, 0) to (1,
        // 0).
        QTest::keyClick(pairOf(view).at(0), Qt::Key_Up);
    } else if (name == QLatin1String("Level")) {
        auto* slider = editor->findChild<DirectJumpSlider*>();
        // A press at three quarters of the width jumps the slider there; with the 0 to 100 range
        // this gives 75.
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() * 3 / 4, slider->height() / 2));
    } else if (name == QLatin1String("Enabled")) {
        // A click at the centre toggles the check box, so Enabled goes from true to false.
        QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(editor->width() / 2, editor->height() / 2));
    } else if (name == QLatin1String("Rodent") || name == QLatin1String("Label") || name == QLatin1String("Folder")
               || name == QLatin1String("Notes")) {
        // Text goes to the plain text edit's viewport, the same target
        // keysBetweenWriteAndRefreshStay uses; Label starts as "abc" and becomes "abcx", the empty
        // texts become "x".
        if (auto* text = qobject_cast<QPlainTextEdit*>(editor))
            QTest::keyClick(text->viewport(), Qt::Key_X);
        else
            QTest::keyClick(editor, Qt::Key_X);
    } else if (name == QLatin1String("Items")) {
        // The add button is found by its "+" text; if several match, the last one is used.
        QPushButton* add = nullptr;
        for (QPushButton* button : editor->findChildren<QPushButton*>())
            if (button->text() == QLatin1String("+"))
                add = button;
        // On an empty list this adds one row holding an empty text.
        QTest::mouseClick(add, Qt::LeftButton);
    } else if (name == QLatin1String("Colour")) {
        // The click opens a colour dialog that is a child of the view; if none appears, for
        // example once the settings object is gone, there is nothing more to do.
        QTest::mouseClick(editor, Qt::LeftButton);
        auto* dialog = view->findChild<QColorDialog*>();
        if (!dialog)
            return;
        // Return accepts the dialog with this colour, which the colour row of the edit data
        // expects.
        dialog->setCurrentColor(QColor(10, 20, 30));
        QTest::keyClick(dialog, Qt::Key_Return);
    } else if (name == QLatin1String("Day") || name == QLatin1String("Moment")) {
        auto* date = qobject_cast<QDateEdit*>(editor);
        // Selecting the day section makes Up add one day: Day goes from 2024-01-15 to 2024-01-16,
        // and Moment from 2024-03-10 to 2024-03-11 with its time of day kept.
        date->setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(date, Qt::Key_Up);
    }
}

// The names that userEdit knows how to change; buildingWritesNothing and
// settingsDestroyedWhileViewsLive extend this list with views that are only built.
QStringList editableViews()
{
    return {QStringLiteral("Count"),  QStringLiteral("Ratio"),       QStringLiteral("Limits"),
            QStringLiteral("Cell"),   QStringLiteral("Level"),       QStringLiteral("Enabled"),
            QStringLiteral("Mode"),   QStringLiteral("Choice"),      QStringLiteral("ChoiceIndex"),
            QStringLiteral("Rodent"), QStringLiteral("Label"),       QStringLiteral("Notes"),
            QStringLiteral("Items"),  QStringLiteral("Folder"),      QStringLiteral("Colour"),
            QStringLiteral("Day"),    QStringLiteral("Moment")};
}

// Enumerations compare as their numbers.
QVariant comparable(const QVariant& value)
{
    // A value held in its enum type does not compare equal to a plain int variant, so View_Grid is
    // turned into its number before comparing with the data rows.
    if (value.metaType().flags() & QMetaType::IsEnumeration)
        return value.toInt();
    return value;
}

// propertyChanged carries the property name first, so counting matches lets a spy on all
// properties tell a write of this property from writes of others.
int changesOf(const QSignalSpy& spy, const QString& name)
{
    int count = 0;
    for (const QList<QVariant>& arguments : spy)
        count += arguments.at(0).toString() == name ? 1 : 0;
    return count;
}

} // namespace

// Each slot is a Qt Test function; rows from a matching _data function run the slot once per row,
// and cleanup() runs after every row.
class TestPropertyViews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void suffixAndPrefixForms_data();
    void suffixAndPrefixForms();
    void defaultButtonToolTipAndPresence();
    void defaultButtonNamedAsShown_data();
    void defaultButtonNamedAsShown();
    void defaultButtonInTheLocale();
    void defaultButtonBySpace();
    void switchActsOnItsState_data();
    void switchActsOnItsState();

    void buildingWritesNothing_data();
    void buildingWritesNothing();
    void userEditWritesOnce_data();
    void userEditWritesOnce();
    void descriptionChangeArrivesQueued_data();
    void descriptionChangeArrivesQueued();
    void defaultMarker_data();
    void defaultMarker();
    void nullifiedEditorIsGone_data();
    void nullifiedEditorIsGone();
    void keysBetweenWriteAndRefreshStay_data();
    void keysBetweenWriteAndRefreshStay();

    void integerLimitsAndSteps();
    void doubleDefaultTolerance();
    void suggestionSteps_data();
    void suggestionSteps();
    void suggestionsSkipWhatIsNoNumber();
    void rangePairWrittenOnce();
    void pointPairsTruncateOrKeepFractions();
    void sliderJumps_data();
    void sliderJumps();
    void sliderRightPress();
    void sliderWheelLeftToParentOnlyWhenAsked();

    void enumItemsTranslatedWithoutDefaultButton();
    void enumIconSizeAndMissingIcon();
    void enumListMadeWhenFirstOpened_data();
    void enumListMadeWhenFirstOpened();
    void stringListChoiceOutsideListHasNoItem();
    void stringChoiceStoresUntranslatedText();
    void choiceCountsWhenMade_data();
    void choiceCountsWhenMade();

    void stretchAndLabelEditors();
    void labelWidensWhileTyping();
    void maximumLengthKeepsStoredText();
    void multilineShowsLinesUnwrapped();
    void stringListRowsAndActions();
    void stringListAddOnEmpty();

    void extensionLists();
    void pathDialogs_data();
    void pathDialogs();
    void cancelledDialogWritesNothing();
    void colourCheckerboard();
    void colourTextValidatedBeforeStyleSheet();
    void colourDefaultIgnoresLetterCase();
    void colourDialogAlpha();
    void dateTimeKeepsTimeOfDay();

    void settingsDestroyedWhileViewsLive();

    // Last: it installs a theme for the rest of the program.
    void pageInBothThemes_data();
    void pageInBothThemes();

private:
    // Created lazily by view(); tests that need values in place before a view is built create it
    // themselves first.
    std::unique_ptr<ViewSettings> settings;
    // Guarded pointers, so cleanup() skips widgets that are already gone, such as views deleted
    // with a host widget.
    QList<QPointer<QWidget>> views;

    // Builds one view on the shared settings, shows it as a window of its own and records it for
    // cleanup.
    BasePropertyView* view(const QString& name)
    {
        if (!settings)
            settings = std::make_unique<ViewSettings>();
        BasePropertyView* made = makeView(*settings, name);
        made->show();
        views.append(made);
        return made;
    }
};

void TestPropertyViews::initTestCase()
{
    // Numbers are typed with a decimal point, whatever the system's locale.
    QLocale::setDefault(QLocale::c());
}

void TestPropertyViews::cleanup()
{
    // Deleting through data() on a cleared guard is a delete of nullptr, which does nothing.
    for (const QPointer<QWidget>& widget : std::as_const(views))
        delete widget.data();
    views.clear();
    // The views go before the settings they describe; one test reverses this order on purpose.
    settings.reset();
    // The hook is reset so fake dialog answers installed by one test do not reach the next.
    FileDialogs::setHook({});
}

// --- base --------------------------------------------------------------------

void TestPropertyViews::suffixAndPrefixForms_data()
{
    // "written" is what a description holds; "shown" is what the helper returns under the
    // translator installed by the test.
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << QString() << QString();
    // A "!-" prefix asks for the rest to be shown untranslated: the prefix is dropped and the
    // table's entry for the whole marked text is not used.
    QTest::newRow("untranslated") << QStringLiteral("!-\u00B0C") << QStringLiteral("\u00B0C");
    // A leading blank is kept in front of the translation of the rest, which the table gives for
    // "mmHg".
    QTest::newRow("leading blank") << QStringLiteral(" mmHg") << QStringLiteral(" \u043C\u043C");
    QTest::newRow("whole") << QStringLiteral("mmHg") << QStringLiteral("\u043C\u043C");
    // Without a table entry the text comes back unchanged, blank included.
    QTest::newRow("no translation") << QStringLiteral(" pcs") << QStringLiteral(" pcs");
}

void TestPropertyViews::suffixAndPrefixForms()
{
    QFETCH(QString, written);
    QFETCH(QString, shown);
    InstalledTranslator translation({{QStringLiteral("Generic|mmHg"), QStringLiteral("\u043C\u043C")},
                                     {QStringLiteral("Generic|!-\u00B0C"), QStringLiteral("wrong")}});
    // Called on the class, with no view built: the helper is static and looks up texts under the
    // "Generic" context.
    QCOMPARE(ProbeView::translatedSuffixOrPrefix(written), shown);
}

void TestPropertyViews::defaultButtonToolTipAndPresence()
{
    // The tooltip joins the translated "Set default to" with the default in quotes, as the editor
    // would show it, suffix included.
    InstalledTranslator translation({{QStringLiteral("BasePropertyView|Set default to"), QStringLiteral("Reset to")},
                                     {QStringLiteral("Generic|mmHg"), QStringLiteral("mm Hg")}});
    QPushButton* count = defaultButtonOf(view(QStringLiteral("Count")));
    QVERIFY(count);
    QCOMPARE(count->toolTip(), QStringLiteral("Reset to '1 pcs'"));
    // Reached by Tab, and named by its tooltip.
    QCOMPARE(count->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(count->accessibleName(), count->toolTip());
    // The range default reads as its prefix, both numbers with two decimals and the dash, then the
    // translated suffix.
    QCOMPARE(defaultButtonOf(view(QStringLiteral("Limits")))->toolTip(),
             QStringLiteral("Reset to 'from 2.00 \u2014 5.00 mm Hg'"));

    BasePropertyView* locked = view(QStringLiteral("Locked"));
    QVERIFY2(!defaultButtonOf(locked), "a read-only property has no default button");
    // A read-only view gets no marker but still reserves a minimum width of 222.
    QCOMPARE(locked->minimumWidth(), 222);
    // Unbounded and Quiet are also built without a marker.
    QVERIFY(!defaultButtonOf(view(QStringLiteral("Unbounded"))));
    QVERIFY(!defaultButtonOf(view(QStringLiteral("Quiet"))));

    BasePropertyView* shown = view(QStringLiteral("Count"));
    // Hiding keeps the button as a child, so defaultButtonOf still finds it and only its
    // visibility changes.
    shown->showDefaultButton(false);
    QVERIFY(defaultButtonOf(shown)->isHidden());
    shown->showDefaultButton(true);
    QVERIFY(!defaultButtonOf(shown)->isHidden());
}

// The marker is named after the default as the editor shows it (not as the
// settings class writes it): the editor, showing the default, shows the text
// between the quotes.
void TestPropertyViews::defaultButtonNamedAsShown_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name : {"Count", "Ratio", "Scale", "Level", "Mode", "Choice", "ChoiceIndex", "Label", "Colour",
                             "Day"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestPropertyViews::defaultButtonNamedAsShown()
{
    QFETCH(QString, name);
    BasePropertyView* shown = view(name);
    QPushButton* marker = defaultButtonOf(shown);
    QVERIFY(marker);
    // Resets the description to its default; the view learns of it only once the posted events are
    // handled.
    shown->metaDescription()->setDefault();
    TestSupport::drainPostedEvents();
    QVERIFY(!differs(marker));
    QWidget* editor = shown->getEditor();
    QString text;
    // Reads the editor's text as the user sees it; a spin box's text includes its suffix, for
    // example "1 pcs".
    if (auto* box = qobject_cast<QAbstractSpinBox*>(editor))
        text = box->text();
    else if (auto* combo = qobject_cast<QComboBox*>(editor))
        text = combo->currentText();
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        text = line->text();
    else if (name == QLatin1String("Level"))
        text = editor->findChild<QSpinBox*>()->text();
    else if (name == QLatin1String("Colour"))
        text = shown->findChild<QLabel*>()->text();
    // Fails naming the property when no editor form matched.
    QVERIFY2(!text.isEmpty(), qPrintable(name));
    QCOMPARE(marker->accessibleName(), QStringLiteral("Set default to '") + text + QLatin1Char('\''));
    QCOMPARE(marker->toolTip(), marker->accessibleName());
}

// In the interface language and the locale's number form: a switch's
// state in words, a number with the locale's decimal comma.
void TestPropertyViews::defaultButtonInTheLocale()
{
    InstalledTranslator translation({{QStringLiteral("BasePropertyView|Set default to"), QStringLiteral("Установить")},
                                     {QStringLiteral("Generic|true"), QStringLiteral("включено")}});
    // The locale is in force only while the two views are built, then restored; the markers keep
    // the wording they received at construction.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    BasePropertyView* ratio = view(QStringLiteral("Ratio"));
    BasePropertyView* enabled = view(QStringLiteral("Enabled"));
    QLocale::setDefault(QLocale::c());
    // Ratio's default 0.1 is written with six decimals and the locale's decimal comma.
    QCOMPARE(defaultButtonOf(ratio)->accessibleName(), QStringLiteral("Установить '0,100000'"));
    // A true default is named through the "Generic|true" translation, not as a number.
    QCOMPARE(defaultButtonOf(enabled)->accessibleName(), QStringLiteral("Установить 'включено'"));
}

// A bool property's check box writes its value however the box turns: a
// click, the space bar, or assistive technology's toggle action (no click),
// once each; a value set elsewhere shows without being written back.
void TestPropertyViews::switchActsOnItsState_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("click") << QStringLiteral("click");
    QTest::newRow("space") << QStringLiteral("space");
    QTest::newRow("bus toggle") << QStringLiteral("bus");
}

void TestPropertyViews::switchActsOnItsState()
{
    QFETCH(QString, way);
    BasePropertyView* enabled = view(QStringLiteral("Enabled"));
    // An active window is needed for the space key and the accessibility toggle to reach the box.
    QVERIFY(QTest::qWaitForWindowActive(enabled));
    auto* box = qobject_cast<QCheckBox*>(enabled->getEditor());
    QVERIFY(box);
    const bool before = settings->getEnabled();
    QCOMPARE(box->isChecked(), before);
    QSignalSpy written(settings.get(), &ViewSettings::changedEnabled);
    if (way == QLatin1String("click")) {
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    } else if (way == QLatin1String("space")) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
    } else {
        // Toggles through the accessibility interface, which sends no mouse or key event.
        QVERIFY(AccessibleTesting::toggleByBus(box));
    }
    QCOMPARE(box->isChecked(), !before);
    QCOMPARE(settings->getEnabled(), !before);
    QCOMPARE(written.size(), 1);

    // An outside write emits once more; the exact count of 2 shows the view did not write the
    // value back when it showed it.
    settings->setEnabled(before);
    QTRY_COMPARE(box->isChecked(), before);
    QCOMPARE(settings->getEnabled(), before);
    QCOMPARE(written.size(), 2);
}

// --- behaviour every view shares ------------------------------------------------

// The marker works from the keyboard; a press while the value is the default
// already changes nothing. A screen reader hears a button that says what it
// does, and in its description whether the value differs from the default:
// never a check box whose "checked" would mean the opposite of its name.
void TestPropertyViews::defaultButtonBySpace()
{
    BasePropertyView* count = view(QStringLiteral("Count"));
    QVERIFY(QTest::qWaitForWindowActive(count));
    QPushButton* marker = defaultButtonOf(count);
    QVERIFY(marker);
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(marker);
    QVERIFY(heard);
    // Writes what a screen reader gets as "role|checkable|name|description", so one comparison
    // covers all four.
    auto says = [heard] {
        const QAccessible::State state = heard->state();
        return QStringLiteral("%1|%2|%3|%4")
            .arg(heard->role() == QAccessible::Button ? QStringLiteral("button") : QString::number(heard->role()))
            .arg(state.checkable || state.checked ? QStringLiteral("checkable") : QStringLiteral("-"))
            .arg(heard->text(QAccessible::Name), heard->text(QAccessible::Description));
    };
    const QString atDefault = QStringLiteral("button|-|Set default to '1 pcs'|The value is the default");
    const QString differing = QStringLiteral("button|-|Set default to '1 pcs'|The value differs from the default");
    QCOMPARE(says(), atDefault);
    marker->setFocus();
    QTRY_VERIFY(marker->hasFocus());
    QSignalSpy spy(settings.get(), &AbstractSettings::propertyChanged);
    // Space on a marker whose value is already the default writes nothing, as the spy count of 0
    // shows.
    QTest::keyClick(marker, Qt::Key_Space);
    TestSupport::drainPostedEvents();
    QVERIFY(!differs(marker));
    QCOMPARE(says(), atDefault);
    QCOMPARE(spy.count(), 0);

    // The marker turns to "differs" only after the queued refresh, hence the waiting check.
    settings->setCount(3);
    QTRY_VERIFY(differs(marker));
    QCOMPARE(says(), differing);
    // The reset is written straight away (the count reads 1 without waiting), while the marker and
    // editor follow after the posted events.
    QTest::keyClick(marker, Qt::Key_Space);
    QCOMPARE(settings->getCount(), 1);
    TestSupport::drainPostedEvents();
    QVERIFY(!differs(marker));
    QCOMPARE(says(), atDefault);
    QCOMPARE(shownValue(count, QStringLiteral("Count")), QVariant(1));
}

void TestPropertyViews::buildingWritesNothing_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : editableViews())
        QTest::newRow(qPrintable(name)) << name;
    // Views that userEdit cannot edit but that must also be built without writing.
    for (const char* name : {"Unbounded", "Scale", "Odd", "Origin", "Area", "Quiet", "Picture", "Solid", "Locked"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestPropertyViews::buildingWritesNothing()
{
    QFETCH(QString, name);
    // A fresh object, so the odd values below are in place before the view is built.
    settings = std::make_unique<ViewSettings>();
    // Values the editors cannot show as they are: outside the limits, more
    // decimals than shown, a text longer than the maximum length.
    settings->setCount(9);
    settings->setRatio(0.1234567);
    settings->setLabel(QStringLiteral("a text much longer than twenty"));
    settings->setLimits(QPointF(7, 3));
    const QVariant before = settings->getValue(name);
    QSignalSpy spy(settings.get(), &AbstractSettings::propertyChanged);
    view(name);
    TestSupport::drainPostedEvents();
    QCOMPARE(spy.count(), 0);
    QCOMPARE(settings->getValue(name), before);
}

void TestPropertyViews::userEditWritesOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("int") << QStringLiteral("Count") << QVariant(2);
    QTest::newRow("double") << QStringLiteral("Ratio") << QVariant(1.1);
    QTest::newRow("range") << QStringLiteral("Limits") << QVariant(QPointF(3, 5));
    QTest::newRow("point") << QStringLiteral("Cell") << QVariant(QPoint(1, 0));
    QTest::newRow("slider") << QStringLiteral("Level") << QVariant(75);
    QTest::newRow("bool") << QStringLiteral("Enabled") << QVariant(false);
    QTest::newRow("enum") << QStringLiteral("Mode") << QVariant(int(ViewSettings::View_Grid));
    QTest::newRow("string choice") << QStringLiteral("Choice") << QVariant(QStringLiteral("Gamma"));
    QTest::newRow("position choice") << QStringLiteral("ChoiceIndex") << QVariant(1);
    QTest::newRow("stretch") << QStringLiteral("Rodent") << QVariant(QStringLiteral("x"));
    QTest::newRow("label") << QStringLiteral("Label") << QVariant(QStringLiteral("abcx"));
    QTest::newRow("multiline") << QStringLiteral("Notes") << QVariant(QStringLiteral("x"));
    QTest::newRow("string list") << QStringLiteral("Items") << QVariant(QStringList{QString()});
    QTest::newRow("path") << QStringLiteral("Folder") << QVariant(QStringLiteral("x"));
    QTest::newRow("colour") << QStringLiteral("Colour") << QVariant(QColor(10, 20, 30));
    QTest::newRow("date") << QStringLiteral("Day") << QVariant(QDate(2024, 1, 16));
    QTest::newRow("date-time") << QStringLiteral("Moment")
                               << QVariant(QDateTime(QDate(2024, 3, 11), QTime(13, 45, 30)));
}

void TestPropertyViews::userEditWritesOnce()
{
    QFETCH(QString, name);
    QFETCH(QVariant, expected);
    BasePropertyView* edited = view(name);
    QVERIFY(QTest::qWaitForWindowExposed(edited));
    // The spy listens to every property, so a stray write to another property is caught too.
    QSignalSpy spy(settings.get(), &AbstractSettings::propertyChanged);
    userEdit(edited, name);
    QTRY_COMPARE(comparable(settings->getValue(name)), expected);
    TestSupport::drainPostedEvents();
    // Exactly one write, and it must be of this property.
    QCOMPARE(changesOf(spy, name), 1);
    QCOMPARE(spy.count(), 1);
    // The date-time view shows a date only, so a QDateTime expectation is cut to its date before
    // comparing.
    QTRY_COMPARE(shownValue(edited, name), expected.metaType().id() == QMetaType::QDateTime
                                                 ? QVariant(expected.toDate())
                                                 : expected);
}

void TestPropertyViews::descriptionChangeArrivesQueued_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("int") << QStringLiteral("Count") << QVariant(4);
    QTest::newRow("double") << QStringLiteral("Ratio") << QVariant(7.25);
    QTest::newRow("range") << QStringLiteral("Limits") << QVariant(QPointF(8, 9));
    QTest::newRow("point") << QStringLiteral("Cell") << QVariant(QPoint(3, 4));
    QTest::newRow("slider") << QStringLiteral("Level") << QVariant(20);
    QTest::newRow("bool") << QStringLiteral("Enabled") << QVariant(false);
    QTest::newRow("enum") << QStringLiteral("Mode") << QVariant(int(ViewSettings::View_Grid));
    QTest::newRow("string choice") << QStringLiteral("Choice") << QVariant(QStringLiteral("Alpha"));
    QTest::newRow("position choice") << QStringLiteral("ChoiceIndex") << QVariant(2);
    QTest::newRow("stretch") << QStringLiteral("Rodent") << QVariant(QStringLiteral("Mouse 7"));
    QTest::newRow("label") << QStringLiteral("Label") << QVariant(QStringLiteral("short"));
    QTest::newRow("multiline") << QStringLiteral("Notes") << QVariant(QStringLiteral("one\ntwo"));
    QTest::newRow("string list") << QStringLiteral("Items") << QVariant(QStringList{"a", "b"});
    QTest::newRow("path") << QStringLiteral("Folder") << QVariant(QStringLiteral("/tmp/x"));
    QTest::newRow("colour") << QStringLiteral("Colour") << QVariant(QColor(1, 2, 3));
    QTest::newRow("date") << QStringLiteral("Day") << QVariant(QDate(2030, 5, 6));
}

void TestPropertyViews::descriptionChangeArrivesQueued()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    BasePropertyView* shown = view(name);
    const QVariant before = shownValue(shown, name);
    QSignalSpy spy(settings.get(), &AbstractSettings::propertyChanged);
    // setValue reports whether the name and value were accepted.
    QVERIFY(settings->setValue(name, value));
    // The change reaches the view one event-loop pass later.
    QCOMPARE(shownValue(shown, name), before);
    QTRY_COMPARE(shownValue(shown, name), value);
    TestSupport::drainPostedEvents();
    // The single change is the test's own write; a second would mean the view wrote the value
    // back.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(comparable(settings->getValue(name)), value);
}

void TestPropertyViews::keysBetweenWriteAndRefreshStay_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("before");
    QTest::newRow("stretch") << QStringLiteral("Rodent") << QString();
    QTest::newRow("label") << QStringLiteral("Label") << QStringLiteral("abc");
    QTest::newRow("multiline") << QStringLiteral("Notes") << QString();
}

// Keys come from the window system between posted events. Each key here is
// typed from a posted event of its own and posts the next one at once, so it
// lands after the view's queued write of the previous key and before the
// refresh that this write queues: the refresh carries a value older than the
// editor's text.
void TestPropertyViews::keysBetweenWriteAndRefreshStay()
{
    QFETCH(QString, name);
    QFETCH(QString, before);
    BasePropertyView* typed = view(name);
    QVERIFY(QTest::qWaitForWindowExposed(typed));
    QWidget* editor = typed->getEditor();
    // Keys for a plain text edit go to its viewport, as userEdit does.
    if (auto* text = qobject_cast<QPlainTextEdit*>(editor))
        editor = text->viewport();
    QCOMPARE(shownValue(typed, name).toString(), before);

    // Twelve characters; added to Label's "abc" they make 15, which stays within the label's
    // maximum length of 20.
    const QString keys = QStringLiteral("Rat 12, left");
    // Shared so every queued copy of the lambda advances the same counter.
    auto next = std::make_shared<int>(0);
    auto typeNext = std::make_shared<std::function<void()>>();
    // The lambda reaches its own holder through a weak pointer, so it does not keep itself alive
    // through a reference cycle.
    std::weak_ptr<std::function<void()>> self = typeNext;
    *typeNext = [=] {
        // Types one character per call.
        QTest::keyClicks(editor, keys.mid(*next, 1));
        // Posts the next call only while characters remain; after the last one the counter equals
        // the length of keys.
        if (++*next < keys.size()) {
            if (auto again = self.lock())
                QMetaObject::invokeMethod(editor, *again, Qt::QueuedConnection);
        }
    };
    QMetaObject::invokeMethod(editor, *typeNext, Qt::QueuedConnection);

    // Waits until every character has been typed.
    QTRY_COMPARE(*next, int(keys.size()));
    QTRY_COMPARE(settings->getValue(name).toString(), before + keys);
    // Handles the refreshes still queued; each carries a value older than the editor's text, and
    // the editor must keep its newer text through them.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(shownValue(typed, name).toString(), before + keys);
    QCOMPARE(settings->getValue(name).toString(), before + keys);
}

void TestPropertyViews::defaultMarker_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("other");
    QTest::newRow("int") << QStringLiteral("Count") << QVariant(2);
    QTest::newRow("double") << QStringLiteral("Ratio") << QVariant(0.5);
    QTest::newRow("range") << QStringLiteral("Limits") << QVariant(QPointF(2, 6));
    QTest::newRow("point") << QStringLiteral("Cell") << QVariant(QPoint(0, 1));
    QTest::newRow("slider") << QStringLiteral("Level") << QVariant(51);
    QTest::newRow("bool") << QStringLiteral("Enabled") << QVariant(false);
    QTest::newRow("enum") << QStringLiteral("Mode") << QVariant(int(ViewSettings::View_Grid));
    QTest::newRow("string choice") << QStringLiteral("Choice") << QVariant(QStringLiteral("Gamma"));
    QTest::newRow("position choice") << QStringLiteral("ChoiceIndex") << QVariant(2);
    QTest::newRow("stretch") << QStringLiteral("Rodent") << QVariant(QStringLiteral("r"));
    QTest::newRow("label") << QStringLiteral("Label") << QVariant(QStringLiteral("abcd"));
    QTest::newRow("multiline") << QStringLiteral("Notes") << QVariant(QStringLiteral("n"));
    QTest::newRow("string list") << QStringLiteral("Items") << QVariant(QStringList{"a"});
    QTest::newRow("path") << QStringLiteral("Folder") << QVariant(QStringLiteral("/x"));
    QTest::newRow("colour") << QStringLiteral("Colour") << QVariant(QColor(Qt::green));
    QTest::newRow("date") << QStringLiteral("Day") << QVariant(QDate(2024, 1, 16));
}

void TestPropertyViews::defaultMarker()
{
    QFETCH(QString, name);
    QFETCH(QVariant, other);
    BasePropertyView* shown = view(name);
    QPushButton* marker = defaultButtonOf(shown);
    QVERIFY(marker);
    QVERIFY2(!differs(marker), "the value starts at its default");
    // The new value reaches the marker one pass later, hence the waiting check.
    settings->setValue(name, other);
    QTRY_VERIFY(differs(marker));
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    QTest::mouseClick(marker, Qt::LeftButton);
    // The fixture's list resets to one empty text, which its view does not
    // take for its empty default.
    if (name == QLatin1String("Items"))
        QTRY_COMPARE(settings->getItems(), QStringList{QString()});
    else
        QTRY_VERIFY(!differs(marker));
    TestSupport::drainPostedEvents();
    // After the reset, only the string list still reads as differing.
    QCOMPARE(differs(marker), name == QLatin1String("Items"));
    // The stored value and the shown one both moved away from the other value.
    QVERIFY(comparable(settings->getValue(name)) != other);
    QTRY_VERIFY(shownValue(shown, name) != other);
}

void TestPropertyViews::nullifiedEditorIsGone_data()
{
    // Uses the same rows as buildingWritesNothing.
    buildingWritesNothing_data();
}

void TestPropertyViews::nullifiedEditorIsGone()
{
    QFETCH(QString, name);
    BasePropertyView* shown = view(name);
    QPointer<QWidget> editor = shown->getEditor();
    QVERIFY(editor);
    shown->nullifyEditor();
    if (name == QLatin1String("Items")) {
        QCOMPARE(shown->getEditor(), editor.data()); // the list keeps its rows
        return;
    }
    // The pair views keep their editor pointer; every other view returns none.
    QVERIFY(!shown->getEditor() || name == QLatin1String("Limits") || name == QLatin1String("Cell")
            || name == QLatin1String("Origin") || name == QLatin1String("Area"));
    // The old editor widget goes away on a later pass, not at once.
    QTRY_VERIFY(!editor || name == QLatin1String("Limits") || name == QLatin1String("Cell")
                || name == QLatin1String("Origin") || name == QLatin1String("Area"));
    // Later changes of the description find no editor and do no harm.
    settings->setValue(name, describe(*settings, name)->getValue());
    settings->metaDescriptor()->propertyByName(name)->valueChangedSlot();
    TestSupport::drainPostedEvents();
    // Stepping without an editor must also do nothing harmful.
    shown->up();
    shown->down();
}

// --- numbers -------------------------------------------------------------------

void TestPropertyViews::integerLimitsAndSteps()
{
    auto* count = qobject_cast<QSpinBox*>(view(QStringLiteral("Count"))->getEditor());
    QCOMPARE(count->minimum(), 0);
    QCOMPARE(count->maximum(), 4);
    QCOMPARE(count->suffix(), QStringLiteral(" pcs"));
    BasePropertyView* unboundedView = view(QStringLiteral("Unbounded"));
    auto* unbounded = qobject_cast<QSpinBox*>(unboundedView->getEditor());
    // With no limits the box spans the whole int range; the minimum is written as a sum because
    // 2147483648 does not fit in an int.
    QCOMPARE(unbounded->minimum(), -2147483647 - 1);
    QCOMPARE(unbounded->maximum(), 2147483647);

    // The editor's parent is the view, whose up() and down() step the value: 1 goes to 2 and back
    // to 1.
    qobject_cast<BasePropertyView*>(count->parentWidget())->up();
    QTRY_COMPARE(settings->getCount(), 2);
    qobject_cast<BasePropertyView*>(count->parentWidget())->down();
    QTRY_COMPARE(settings->getCount(), 1);
    // Without a step the integer view does not step.
    unboundedView->up();
    QCOMPARE(unbounded->value(), 0);
    BasePropertyView* ratio = view(QStringLiteral("Ratio"));
    // Ratio steps by 1, so 0.1 becomes 1.1.
    ratio->up();
    QTRY_COMPARE(settings->getRatio(), 1.1);
}

void TestPropertyViews::doubleDefaultTolerance()
{
    BasePropertyView* ratio = view(QStringLiteral("Ratio"));
    QPushButton* marker = defaultButtonOf(ratio);
    // The default is 0.1: a gap of 0.00002 counts as differing, one of 0.000009 counts as the
    // default, so the tolerance lies between those two gaps.
    settings->setRatio(0.10002);
    QTRY_VERIFY(differs(marker));
    settings->setRatio(0.100009);
    QTRY_VERIFY(!differs(marker));
    QCOMPARE(qobject_cast<QDoubleSpinBox*>(ratio->getEditor())->decimals(), 6);
}

void TestPropertyViews::suggestionSteps_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("expected");
    // From beyond the last suggestion Up lands on the last entry and Down on the one before it.
    QTest::newRow("up from beyond the last") << 10.0 << int(Qt::Key_Up) << 2.0;
    QTest::newRow("down from beyond the last") << 10.0 << int(Qt::Key_Down) << 1.0;
    QTest::newRow("up from between") << 1.4 << int(Qt::Key_Up) << 2.0;
    // Down from below the first suggestion leaves the value where it is.
    QTest::newRow("down below the first") << 0.5 << int(Qt::Key_Down) << 0.5;
    QTest::newRow("page up") << 0.5 << int(Qt::Key_PageUp) << 2.0;
}

void TestPropertyViews::suggestionSteps()
{
    QFETCH(double, start);
    QFETCH(int, key);
    QFETCH(double, expected);
    settings = std::make_unique<ViewSettings>();
    // Set before the view is built, so the editor starts on this value.
    settings->setScale(start);
    QWidget* editor = view(QStringLiteral("Scale"))->getEditor();
    QTest::keyClick(editor, Qt::Key(key));
    QTRY_COMPARE(settings->getScale(), expected);
}

void TestPropertyViews::suggestionsSkipWhatIsNoNumber()
{
    auto* editor = qobject_cast<DoubleSpinBoxWithSuggestions*>(view(QStringLiteral("Odd"))->getEditor());
    // Odd's suggestion list comes out as exactly 1 and 3, and Ratio has none.
    QCOMPARE(editor->getSuggestions(), (QList<double>{1, 3}));
    auto* plain = qobject_cast<DoubleSpinBoxWithSuggestions*>(view(QStringLiteral("Ratio"))->getEditor());
    QVERIFY(plain->getSuggestions().isEmpty());
}

void TestPropertyViews::rangePairWrittenOnce()
{
    BasePropertyView* range = view(QStringLiteral("Limits"));
    const auto boxes = pairOf(range);
    QSignalSpy spy(settings.get(), &ViewSettings::changedLimits);
    // Select-all, then typing 6, makes the first number 6; the second was 5 and is raised to 6 as
    // well, and the pair is still written once.
    QTest::keyClick(boxes.at(0), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(boxes.at(0), Qt::Key_6);
    QTRY_COMPARE(settings->getLimits(), QPointF(6, 6));
    TestSupport::drainPostedEvents();
    QCOMPARE(spy.count(), 1);
    // The second box's minimum follows the first number.
    QCOMPARE(boxes.at(1)->minimum(), 6.0);
    // The second number cannot go below the first.
    QTest::keyClick(boxes.at(1), Qt::Key_Down);
    TestSupport::drainPostedEvents();
    QCOMPARE(settings->getLimits(), QPointF(6, 6));
    // A change from outside moves the floor as well.
    settings->setLimits(QPointF(1, 2));
    QTRY_COMPARE(boxes.at(1)->minimum(), 1.0);
    const QList<QLabel*> labels = range->getEditor()->findChildren<QLabel*>();
    QStringList texts;
    for (QLabel* label : labels)
        texts.append(label->text());
    // Labels in child order: prefix, separating dash, then suffix.
    QCOMPARE(texts, (QStringList{QStringLiteral("from "), QStringLiteral("\u2014"), QStringLiteral(" mmHg")}));
}

void TestPropertyViews::pointPairsTruncateOrKeepFractions()
{
    const auto cell = pairOf(view(QStringLiteral("Cell")));
    QTest::keyClick(cell.at(0), Qt::Key_A, Qt::ControlModifier);
    // Typing 3.7 into the integer point writes 3, the fraction dropped.
    QTest::keyClicks(cell.at(0), QStringLiteral("3.7"));
    QTRY_COMPARE(settings->getCell(), QPoint(3, 0));
    QCOMPARE(view(QStringLiteral("Cell"))->getEditor()->findChildren<QLabel*>().at(0)->text(), QStringLiteral(";"));

    const auto origin = pairOf(view(QStringLiteral("Origin")));
    // The fractional point keeps two decimals: 2.75 is stored as typed, beside the default first
    // number 0.5.
    QCOMPARE(origin.at(0)->decimals(), 2);
    QTest::keyClick(origin.at(1), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(origin.at(1), QStringLiteral("2.75"));
    QTRY_COMPARE(settings->getOrigin(), QPointF(0.5, 2.75));

    const auto area = pairOf(view(QStringLiteral("Area")));
    QCOMPARE(area.at(0)->value(), 640.0);
    // The size view starts at 640 wide; Up on the height makes it 481.
    QTest::keyClick(area.at(1), Qt::Key_Up);
    QTRY_COMPARE(settings->getArea(), QSize(640, 481));
}

void TestPropertyViews::sliderJumps_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("expected");
    // On a 200-pixel slider with range 0 to 100, x = 100 gives 50 and x = 50 gives 25; inverted,
    // 50 gives 75.
    QTest::newRow("middle") << false << false << 100 << 50;
    QTest::newRow("middle inverted") << false << true << 100 << 50;
    QTest::newRow("quarter") << false << false << 50 << 25;
    QTest::newRow("quarter inverted") << false << true << 50 << 75;
    // A vertical slider has its minimum at the bottom.
    QTest::newRow("vertical quarter from top") << true << false << 50 << 75;
    QTest::newRow("vertical inverted") << true << true << 50 << 25;
}

void TestPropertyViews::sliderJumps()
{
    QFETCH(bool, vertical);
    QFETCH(bool, inverted);
    QFETCH(int, at);
    QFETCH(int, expected);
    DirectJumpSlider slider;
    slider.setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    slider.setInvertedAppearance(inverted);
    slider.setRange(0, 100);
    slider.setFixedSize(vertical ? QSize(20, 200) : QSize(200, 20));
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    QSignalSpy jumps(&slider, &DirectJumpSlider::sliderJump);
    QSignalSpy released(&slider, &QSlider::sliderReleased);
    QTest::mouseClick(&slider, Qt::LeftButton, {}, vertical ? QPoint(10, at) : QPoint(at, 10));
    // The click jumps straight to the position, emits one sliderJump carrying that value and ends
    // with a release.
    QCOMPARE(slider.value(), expected);
    QCOMPARE(jumps.count(), 1);
    QCOMPARE(jumps.at(0).at(0).toInt(), expected);
    QVERIFY(released.count() >= 1);
}

void TestPropertyViews::sliderRightPress()
{
    DirectJumpSlider slider;
    slider.setRange(0, 100);
    slider.setFixedSize(200, 20);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    // Builds a style option for value 0 so the handle's rectangle can be found under whatever
    // style is in use.
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = Qt::Horizontal;
    option.minimum = 0;
    option.maximum = 100;
    option.sliderPosition = 0;
    option.sliderValue = 0;
    option.subControls = QStyle::SC_All;
    const QRect handle = slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
    QSignalSpy right(&slider, &DirectJumpSlider::rightButtonPressed);
    QSignalSpy jumps(&slider, &DirectJumpSlider::sliderJump);
    // A right press on the handle emits nothing.
    QTest::mousePress(&slider, Qt::RightButton, {}, handle.center());
    QTest::mouseRelease(&slider, Qt::RightButton, {}, handle.center());
    QCOMPARE(right.count(), 0);
    // A right press elsewhere emits rightButtonPressed once, yet neither jumps nor moves the
    // value.
    QTest::mousePress(&slider, Qt::RightButton, {}, QPoint(180, 10));
    QTest::mouseRelease(&slider, Qt::RightButton, {}, QPoint(180, 10));
    QCOMPARE(right.count(), 1);
    QCOMPARE(jumps.count(), 0);
    QCOMPARE(slider.value(), 0);
}

void TestPropertyViews::sliderWheelLeftToParentOnlyWhenAsked()
{
    DirectJumpSlider slider;
    slider.setRange(0, 100);
    slider.setValue(10);
    // Sent to a slider that is never shown; 120 is one notch of the wheel.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&slider, &wheel);
    // By default the slider accepts the wheel event without changing its value, so no parent
    // receives it.
    QVERIFY(wheel.isAccepted());
    QCOMPARE(slider.value(), 10);
    slider.disableMouseWheel(true);
    QWheelEvent second(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&slider, &second);
    // With the wheel disabled the event is left unaccepted for the parent, and the value still
    // stays 10.
    QVERIFY(!second.isAccepted());
    QCOMPARE(slider.value(), 10);
}

// --- choices -------------------------------------------------------------------

void TestPropertyViews::enumItemsTranslatedWithoutDefaultButton()
{
    // Enum entries are translated under the enum's own context, one entry per key.
    InstalledTranslator translation({{QStringLiteral("ViewMode|View_Grid"), QStringLiteral("Grid")},
                                     {QStringLiteral("ViewMode|View_Tabs"), QStringLiteral("Tabs")}});
    BasePropertyView* quiet = view(QStringLiteral("Quiet"));
    auto* combo = qobject_cast<QComboBox*>(quiet->getEditor());
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("Grid"));
    QCOMPARE(combo->itemText(1), QStringLiteral("Tabs"));
    // Item data holds the enum numbers, which shownValue returns for enum views.
    QCOMPARE(combo->itemData(1).toInt(), int(ViewSettings::View_Tabs));
    QCOMPARE(combo->currentIndex(), 0);
    QVERIFY(!defaultButtonOf(quiet));
}

void TestPropertyViews::enumIconSizeAndMissingIcon()
{
    auto* combo = qobject_cast<QComboBox*>(view(QStringLiteral("Mode"))->getEditor());
    // Mode's icons are 24 x 24, and Mode starts on its second entry.
    QCOMPARE(combo->iconSize(), QSize(24, 24));
    QCOMPARE(combo->currentIndex(), 1);
}

void TestPropertyViews::enumListMadeWhenFirstOpened_data()
{
    ThemeTesting::addThemeRows();
}

// The application style sheet gives every widget its font when it styles
// it; a box it leaves in the font it had makes its list (a window of its
// own) only when the list first opens, in the box's font, its entries sized
// by their text.
void TestPropertyViews::enumListMadeWhenFirstOpened()
{
    QFETCH(QString, theme);
    // The program's font, which its themes give every widget.
    const QFont before = QApplication::font();
    QFont font = before;
    // A font unlike the default, so a box left in another font would show in the comparison below.
    font.setFamily(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(15);
    QApplication::setFont(font);
    StyleHelper* service = StyleHelper::Instance();
    // Custom values the themes' style sheets read for the font.
    service->setCustomValue(QStringLiteral("--z-font-family"), QStringLiteral("'DejaVu Sans'"));
    service->setCustomValue(QStringLiteral("--z-font-size"), QStringLiteral("15px"));
    ThemeTesting::registerThemes();
    service->selectTheme(theme);
    // Counts the combo box's private popup container children; Qt creates that container when it
    // is first needed.
    const auto lists = [](QComboBox* combo) {
        int count = 0;
        for (QObject* child : combo->children())
            count += child->inherits("QComboBoxPrivateContainer") ? 1 : 0;
        return count;
    };
    auto* combo = qobject_cast<QComboBox*>(view(QStringLiteral("Quiet"))->getEditor());
    QVERIFY(combo);
    QVERIFY(QTest::qWaitForWindowExposed(combo->window()));
    // The box has been polished by the style sheet before its list is opened.
    QVERIFY(combo->testAttribute(Qt::WA_WState_Polished));
    // No list exists before the first opening.
    QCOMPARE(lists(combo), 0);

    combo->showPopup();
    QTRY_VERIFY(combo->view()->isVisible());
    QCOMPARE(lists(combo), 1);
    // The list made on opening takes the box's font.
    QCOMPARE(combo->view()->font(), combo->font());
    QVERIFY(qobject_cast<QStyledItemDelegate*>(combo->itemDelegate()));
    combo->hidePopup();
    // Clears the style sheet and restores the font so later tests see the program's defaults.
    qApp->setStyleSheet(QString());
    QApplication::setFont(before);
}

void TestPropertyViews::stringListChoiceOutsideListHasNoItem()
{
    settings = std::make_unique<ViewSettings>();
    settings->setChoice(QStringLiteral("Delta"));
    settings->setChoiceIndex(7);
    // Stored values outside the key list, or an index beyond it, select no entry.
    QCOMPARE(qobject_cast<QComboBox*>(view(QStringLiteral("Choice"))->getEditor())->currentIndex(), -1);
    QCOMPARE(qobject_cast<QComboBox*>(view(QStringLiteral("ChoiceIndex"))->getEditor())->currentIndex(), -1);
    TestSupport::drainPostedEvents();
    // Showing no entry does not overwrite the stored values.
    QCOMPARE(settings->getChoice(), QStringLiteral("Delta"));
    QCOMPARE(settings->getChoiceIndex(), 7);
}

void TestPropertyViews::stringChoiceStoresUntranslatedText()
{
    InstalledTranslator translation({{QStringLiteral("Generic|Gamma"), QStringLiteral("\u0413\u0430\u043C\u043C\u0430")}});
    auto* combo = qobject_cast<QComboBox*>(view(QStringLiteral("Choice"))->getEditor());
    // The third entry shows its translation.
    QCOMPARE(combo->itemText(2), QStringLiteral("\u0413\u0430\u043C\u043C\u0430"));
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Return);
    // Choice starts on its second entry, so Down and Return pick the third, and the stored value
    // is the key, not the translated text.
    QTRY_COMPARE(settings->getChoice(), QStringLiteral("Gamma"));
}

void TestPropertyViews::choiceCountsWhenMade_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("chosen");
    const QStringList ways = {"steps only", "return", "keypad enter", "tab away", "escape then tab away",
                              "open list", "wheel"};
    for (const char* name : {"Mode", "Choice", "ChoiceIndex"}) {
        for (const QString& how : ways) {
            // Only "steps only" and the Escape row leave the value unwritten; that gives 21 rows,
            // three properties by seven ways.
            const bool chosen = how != QLatin1String("steps only") && !how.startsWith(QLatin1String("escape"));
            QTest::addRow("%s, %s", name, qPrintable(how)) << QString::fromLatin1(name) << how << chosen;
        }
    }
}

// Steps through a choice box's entries only show them: the value is written
// when the choice is made (Return, Enter, leaving the box, an entry picked
// from the open list, a wheel turn), and Escape takes the steps back.
void TestPropertyViews::choiceCountsWhenMade()
{
    QFETCH(QString, name);
    QFETCH(QString, how);
    QFETCH(bool, chosen);
    settings = std::make_unique<ViewSettings>();
    // A host holding the view and a line edit gives Tab somewhere to go; it is tracked for cleanup
    // and takes its children with it.
    auto* host = new QWidget;
    views.append(host);
    auto* row = new QHBoxLayout(host);
    BasePropertyView* choice = makeView(*settings, name);
    row->addWidget(choice);
    auto* next = new QLineEdit;
    row->addWidget(next);
    host->show();
    QVERIFY(QTest::qWaitForWindowActive(host));
    auto* combo = qobject_cast<QComboBox*>(choice->getEditor());
    QVERIFY(combo);
    combo->setFocus();
    QTRY_VERIFY(combo->hasFocus());

    // Mode starts on its second entry, the others on an earlier one.
    const bool up = name == QLatin1String("Mode");
    const int start = combo->currentIndex();
    // The entry one step away from the start.
    const int target = start + (up ? -1 : 1);
    const QVariant before = comparable(settings->getValue(name));
    // Values expected once the choice is made: View_Grid for Mode, Gamma for Choice, position 1
    // for ChoiceIndex.
    const QVariant after = name == QLatin1String("Mode") ? QVariant(int(ViewSettings::View_Grid))
                         : name == QLatin1String("Choice") ? QVariant(QStringLiteral("Gamma"))
                                                           : QVariant(1);
    QSignalSpy spy(settings.get(), &AbstractSettings::propertyChanged);
    const Qt::Key step = up ? Qt::Key_Up : Qt::Key_Down;
    const Qt::Key back = up ? Qt::Key_Down : Qt::Key_Up;

    if (how == QLatin1String("open list")) {
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        QTRY_VERIFY(list->isVisible());
        // Moving in the open list only highlights an entry; nothing is written until Return picks
        // it.
        QTest::keyClick(list, step);
        TestSupport::drainPostedEvents();
        QCOMPARE(comparable(settings->getValue(name)), before);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
    } else if (how == QLatin1String("wheel")) {
        const QPoint centre = combo->rect().center();
        // One notch, upwards for Mode, downwards for the others, landing on the target entry.
        QWheelEvent wheel(centre, combo->mapToGlobal(centre), QPoint(), QPoint(0, up ? 120 : -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &wheel);
    } else {
        // Back and forth over the entries, ending one away from the start.
        QTest::keyClick(combo, step);
        QTest::keyClick(combo, back);
        QTest::keyClick(combo, step);
        // Up, Down, Up (or the mirror) ends one entry away from the start with nothing written
        // yet.
        QCOMPARE(combo->currentIndex(), target);
        TestSupport::drainPostedEvents();
        QCOMPARE(comparable(settings->getValue(name)), before);
        QCOMPARE(spy.count(), 0);
        if (how == QLatin1String("return"))
            QTest::keyClick(combo, Qt::Key_Return);
        else if (how == QLatin1String("keypad enter"))
            QTest::keyClick(combo, Qt::Key_Enter, Qt::KeypadModifier);
        else if (how.startsWith(QLatin1String("escape")))
            QTest::keyClick(combo, Qt::Key_Escape);
        // Leaving the box commits the shown entry, unless Escape has already taken the steps back.
        if (how.endsWith(QLatin1String("tab away"))) {
            QTest::keyClick(combo, Qt::Key_Tab);
            QTRY_VERIFY(next->hasFocus());
        }
    }
    TestSupport::drainPostedEvents();
    QCOMPARE(comparable(settings->getValue(name)), chosen ? after : before);
    QCOMPARE(changesOf(spy, name), chosen ? 1 : 0);
    // The box shows the target after bare steps or a made choice; Escape returns it to the start.
    QCOMPARE(combo->currentIndex(), how == QLatin1String("steps only") || chosen ? target : start);
}

// --- text ----------------------------------------------------------------------

void TestPropertyViews::stretchAndLabelEditors()
{
    BasePropertyView* rodent = view(QStringLiteral("Rodent"));
    // Rodent gets a plain line edit, not an EditableLabel.
    QVERIFY(!qobject_cast<EditableLabel*>(rodent->getEditor()));
    QVERIFY(qobject_cast<QLineEdit*>(rodent->getEditor()));
    // The editor takes all the stretch, 100, and the marker none.
    QCOMPARE(rodent->getEditingLayout()->stretch(0), 100);
    QCOMPARE(rodent->getEditingLayout()->stretch(1), 0);

    BasePropertyView* labelView = view(QStringLiteral("Label"));
    auto* label = qobject_cast<EditableLabel*>(labelView->getEditor());
    QVERIFY(label);
    // The label widens up to 120, takes focus by click only and holds at most 20 characters.
    QCOMPARE(label->getMaxWidth(), 120);
    QCOMPARE(label->placeholderText(), QStringLiteral("Name"));
    QCOMPARE(label->focusPolicy(), Qt::ClickFocus);
    QCOMPARE(label->maxLength(), 20);
    // "abc" is narrow: the label keeps its minimum width.
    QCOMPARE(label->width(), 50);
}

void TestPropertyViews::labelWidensWhileTyping()
{
    auto* label = qobject_cast<EditableLabel*>(view(QStringLiteral("Label"))->getEditor());
    int previous = label->width();
    bool grew = false;
    // 17 keys on top of "abc" fill the 20-character maximum; the width must never shrink or pass
    // 120, and must grow at least once.
    for (int i = 0; i < 17; ++i) {
        QTest::keyClick(label, Qt::Key_W);
        QVERIFY(label->width() >= previous);
        QVERIFY(label->width() <= 120);
        grew = grew || label->width() > previous;
        previous = label->width();
    }
    QVERIFY(grew);
    QCOMPARE(label->width(), 120);
    QCOMPARE(label->text().size(), 20);
    QTRY_COMPARE(settings->getLabel().size(), 20);
    // Deleting narrows it again.
    for (int i = 0; i < 19; ++i)
        QTest::keyClick(label, Qt::Key_Backspace);
    QCOMPARE(label->width(), 50);
}

void TestPropertyViews::maximumLengthKeepsStoredText()
{
    settings = std::make_unique<ViewSettings>();
    const QString stored = QStringLiteral("twenty-five characters!!!");
    settings->setLabel(stored);
    auto* label = qobject_cast<QLineEdit*>(view(QStringLiteral("Label"))->getEditor());
    // The editor shows only the first 20 of the 25 stored characters.
    QCOMPARE(label->text(), stored.left(20));
    TestSupport::drainPostedEvents();
    // Cutting the shown text does not rewrite the stored text.
    QCOMPARE(settings->getLabel(), stored);
}

void TestPropertyViews::multilineShowsLinesUnwrapped()
{
    settings = std::make_unique<ViewSettings>();
    const QString text = QStringLiteral("first line that is rather long and would wrap in a narrow box\nsecond\nthird");
    settings->setNotes(text);
    auto* editor = qobject_cast<QPlainTextEdit*>(view(QStringLiteral("Notes"))->getEditor());
    QCOMPARE(editor->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(editor->toPlainText(), text);
    // Each line becomes one block, with no wrapping of the long first line.
    QCOMPARE(editor->document()->blockCount(), 3);
}

void TestPropertyViews::stringListRowsAndActions()
{
    settings = std::make_unique<ViewSettings>();
    settings->setItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    BasePropertyView* list = view(QStringLiteral("Items"));
    auto buttonsWithText = [list](const QString& text) {
        QList<QPushButton*> found;
        for (QPushButton* button : list->getEditor()->findChildren<QPushButton*>())
            if (button->text() == text)
                found.append(button);
        return found;
    };
    QCOMPARE(list->getEditor()->findChildren<QLineEdit*>().size(), 3);
    const auto ups = buttonsWithText(QStringLiteral("\u2191"));
    const auto downs = buttonsWithText(QStringLiteral("\u2193"));
    QCOMPARE(ups.size(), 3);
    // The first row cannot move up and the last cannot move down.
    QVERIFY(!ups.at(0)->isEnabled());
    QVERIFY(ups.at(1)->isEnabled());
    QVERIFY(downs.at(1)->isEnabled());
    QVERIFY(!downs.at(2)->isEnabled());
    // Three items count as differing from the default.
    QVERIFY(differs(defaultButtonOf(list)));

    // Moving "c" up swaps it with "b".
    QTest::mouseClick(ups.at(2), Qt::LeftButton);
    QTRY_COMPARE(settings->getItems(), (QStringList{"a", "c", "b"}));
    QTRY_COMPARE(shownValue(list, QStringLiteral("Items")), QVariant(QStringList{"a", "c", "b"}));

    // Moving "a" down swaps it with "c", and row 0's editor shows "c" after the rebuild.
    QTest::mouseClick(buttonsWithText(QStringLiteral("\u2193")).at(0), Qt::LeftButton);
    QTRY_COMPARE(settings->getItems(), (QStringList{"c", "a", "b"}));
    QTRY_COMPARE(list->getEditor()->findChildren<QLineEdit*>().at(0)->text(), QStringLiteral("c"));

    QLineEdit* second = list->getEditor()->findChildren<QLineEdit*>().at(1);
    second->setFocus();
    QTest::keyClick(second, Qt::Key_End);
    QTest::keyClicks(second, QStringLiteral("z"));
    // Return on an edited row writes the list with that row changed.
    QTest::keyClick(second, Qt::Key_Return);
    QTRY_COMPARE(settings->getItems(), (QStringList{"c", "az", "b"}));

    QSignalSpy spy(settings.get(), &ViewSettings::changedItems);
    // The rows are rebuilt after a queued refresh, so the test waits until all three row buttons
    // with this text exist.
    QTRY_COMPARE(buttonsWithText(QStringLiteral("\u0425")).size(), 3);
    QTest::mouseClick(buttonsWithText(QStringLiteral("\u0425")).at(1), Qt::LeftButton);
    QTRY_COMPARE(settings->getItems(), (QStringList{"c", "b"}));
    QTRY_COMPARE(list->getEditor()->findChildren<QLineEdit*>().size(), 2);
    // Removing a row writes the list once.
    QCOMPARE(spy.count(), 1);
    // Those row buttons carry a red text colour from their own style sheet.
    QCOMPARE(buttonsWithText(QStringLiteral("\u0425")).at(0)->styleSheet(),
             QStringLiteral("QPushButton { color: #C30 } "));
}

void TestPropertyViews::stringListAddOnEmpty()
{
    BasePropertyView* list = view(QStringLiteral("Items"));
    QCOMPARE(list->getEditor()->findChildren<QLineEdit*>().size(), 0);
    // An empty list counts as the default.
    QVERIFY(!differs(defaultButtonOf(list)));
    userEdit(list, QStringLiteral("Items"));
    QTRY_COMPARE(list->getEditor()->findChildren<QLineEdit*>().size(), 1);
    // Adding to the empty list stores one empty text, which counts as differing.
    QCOMPARE(settings->getItems(), QStringList{QString()});
    QVERIFY(differs(defaultButtonOf(list)));
}

// --- paths, colours, dates ---------------------------------------------------------

void TestPropertyViews::extensionLists()
{
    QCOMPARE(ImageExtensions, (QStringList{"jpg", "png", "jpeg", "bmp"}));
    QCOMPARE(VideoExtensions, (QStringList{"avi", "mpg", "mpeg", "mp4", "mov", "mkv", "webm"}));
    QCOMPARE(AudioExtensions, (QStringList{"mp3", "aac", "wav", "flac", "ogg", "opus", "wma", "m4a"}));
}

void TestPropertyViews::pathDialogs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("existing");
    // folder picks a directory dialog; filter is the file filter the dialog must receive; existing
    // says whether the stored path exists.
    QTest::newRow("folder") << QStringLiteral("Folder") << true << QString() << true;
    QTest::newRow("folder missing") << QStringLiteral("Folder") << true << QString() << false;
    // The group name is translated under "Generic" before the extensions are listed.
    QTest::newRow("image") << QStringLiteral("Picture") << false << QStringLiteral("Bild (*.jpg *.png *.jpeg *.bmp);")
                           << true;
    QTest::newRow("video") << QStringLiteral("Movie") << false
                           << QStringLiteral("Video (*.avi *.mpg *.mpeg *.mp4 *.mov *.mkv *.webm);") << false;
    QTest::newRow("pattern") << QStringLiteral("Table") << false << QStringLiteral("(*.csv)") << true;
    QTest::newRow("any file") << QStringLiteral("AnyFile") << false << QStringLiteral("Any file(*.*)") << true;
    // The folder test is case-sensitive: this one picks a file.
    QTest::newRow("lower-case folder") << QStringLiteral("LowerFolder") << false << QStringLiteral("Any file(*.*)")
                                       << true;
}

void TestPropertyViews::pathDialogs()
{
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(QString, filter);
    QFETCH(bool, existing);
    InstalledTranslator translation({{QStringLiteral("Generic|Image"), QStringLiteral("Bild")},
                                     {QStringLiteral("SpecialPropertyView|Open"), QStringLiteral("Offnen")},
                                     {QStringLiteral("SpecialPropertyView|\u041B\u044E\u0431\u043E\u0439 \u0444\u0430\u0439\u043B"),
                                      QStringLiteral("Any file")}});
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    // A real folder with one file, so both the folder and the file rows have an existing path to
    // start from.
    QDir(temporary.path()).mkdir(QStringLiteral("inner"));
    QFile file(temporary.filePath(QStringLiteral("inner/data.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    settings = std::make_unique<ViewSettings>();
    const QString value = folder ? temporary.filePath(QStringLiteral("inner")) : file.fileName();
    // Rows that are not existing store a path under the temporary folder that was never made.
    settings->setValue(name, existing ? value : temporary.filePath(QStringLiteral("gone")));
    // An existing value starts the dialog in "inner", the folder itself or the file's folder; a
    // missing one gives no start.
    const QString expectedStart = existing ? temporary.filePath(QStringLiteral("inner")) : QString();

    QStringList calls;
    QString seenCaption, seenStart, seenFilter;
    // Starts at a value that is neither nullptr nor the view, so the parent checks hold only if
    // the hook ran.
    QWidget* seenParent = reinterpret_cast<QWidget*>(1);
    QFileDialog::Options seenOptions;
    // Records what the view asked for and answers at once with a fixed choice, so no real dialog
    // opens.
    FileDialogs::setHook([&](const FileDialogs::Request& request) {
        seenParent = request.parent, seenCaption = request.caption, seenStart = request.start;
        if (request.kind == FileDialogs::Kind::ExistingDirectory) {
            calls.append(QStringLiteral("folder"));
            seenOptions = request.options;
            return QStringList{QStringLiteral("/chosen/folder")};
        }
        calls.append(request.kind == FileDialogs::Kind::OpenFile ? QStringLiteral("file") : QStringLiteral("other"));
        seenFilter = request.filter;
        return QStringList{QStringLiteral("/chosen/file.png")};
    });

    BasePropertyView* path = view(name);
    QVERIFY(QTest::qWaitForWindowExposed(path));
    QPushButton* pick = nullptr;
    // The picker button is recognised by its 30 x 30 maximum size.
    for (QPushButton* button : path->findChildren<QPushButton*>())
        if (button->maximumSize() == QSize(30, 30))
            pick = button;
    QVERIFY(pick);
    QCOMPARE(pick->cursor().shape(), Qt::PointingHandCursor);
    QSignalSpy spy(settings.get(), &AbstractSettings::propertyChanged);
    QTest::mouseClick(pick, Qt::LeftButton);
    QCOMPARE(calls, QStringList{folder ? QStringLiteral("folder") : QStringLiteral("file")});
    QCOMPARE(seenCaption, QStringLiteral("Offnen"));
    QCOMPARE(QDir(seenStart), QDir(expectedStart));
    QCOMPARE(seenStart.isEmpty(), expectedStart.isEmpty());
    if (folder) {
        // The folder dialog is parented to the view and shows folders only; the file dialog is
        // given no parent.
        QCOMPARE(seenParent, static_cast<QWidget*>(path));
        QCOMPARE(seenOptions, QFileDialog::Options(QFileDialog::ShowDirsOnly));
    } else {
        QCOMPARE(seenParent, static_cast<QWidget*>(nullptr));
        QCOMPARE(seenFilter, filter);
    }
    const QString chosen = folder ? QStringLiteral("/chosen/folder") : QStringLiteral("/chosen/file.png");
    // The choice is stored at once; the editor's text follows after the queued refresh.
    QCOMPARE(settings->getValue(name).toString(), chosen);
    QTRY_COMPARE(qobject_cast<QLineEdit*>(path->getEditor())->text(), chosen);
    TestSupport::drainPostedEvents();
    QCOMPARE(spy.count(), 1);
}

void TestPropertyViews::cancelledDialogWritesNothing()
{
    // An empty answer stands for a cancelled dialog.
    FileDialogs::setHook([](const FileDialogs::Request&) { return QStringList(); });
    BasePropertyView* path = view(QStringLiteral("Folder"));
    QSignalSpy spy(settings.get(), &AbstractSettings::propertyChanged);
    for (QPushButton* button : path->findChildren<QPushButton*>())
        if (button->maximumSize() == QSize(30, 30))
            QTest::mouseClick(button, Qt::LeftButton);
    TestSupport::drainPostedEvents();
    QCOMPARE(spy.count(), 0);
}

void TestPropertyViews::colourCheckerboard()
{
    settings = std::make_unique<ViewSettings>();
    settings->setColour(QColor(0, 0, 255, 128));
    BasePropertyView* colour = view(QStringLiteral("Colour"));
    BasePropertyView* solid = view(QStringLiteral("Solid"));
    QVERIFY(QTest::qWaitForWindowExposed(colour));
    // The label shows the colour as #AARRGGBB, alpha 128 for this half-transparent blue.
    QCOMPARE(colour->findChild<QLabel*>()->text(), QStringLiteral("#800000FF"));

    // Samples two points of the swatch at (5, 5) and (14, 5) in editor coordinates, scaled by the
    // image's device pixel ratio.
    auto quarters = [](BasePropertyView* shown) {
        const QImage image = shown->grab().toImage();
        const QPoint origin = shown->getEditor()->mapTo(shown, QPoint(0, 0));
        const qreal ratio = image.devicePixelRatio();
        auto at = [&](int x, int y) { return image.pixelColor(int((origin.x() + x) * ratio), int((origin.y() + y) * ratio)); };
        return std::make_pair(at(5, 5), at(14, 5));
    };
    const auto [greyQuarter, whiteQuarter] = quarters(colour);
    // Behind a translucent colour the two points fall on different checkerboard squares, both
    // tinted towards blue.
    QVERIFY2(greyQuarter != whiteQuarter, "the checkerboard shows through a half-transparent colour");
    QVERIFY(greyQuarter.blue() > greyQuarter.red());
    const auto [left, right] = quarters(solid);
    // An opaque colour hides the checkerboard, so both points are pure blue.
    QCOMPARE(left, right);
    QCOMPARE(left, QColor(Qt::blue));
}

void TestPropertyViews::colourTextValidatedBeforeStyleSheet()
{
    CustomMetaDescription description;
    description.typeName = QStringLiteral("QColor");
    // A value that does not parse as a colour must leave the swatch unstyled, so none of its text
    // reaches the style sheet.
    description.value = QStringLiteral("red; image: url(/etc/passwd)");
    ColorPropertyView colour(&description);
    auto* swatch = qobject_cast<QPushButton*>(colour.getEditor());
    QVERIFY(!swatch->styleSheet().contains(QLatin1String("url")));
    QCOMPARE(swatch->styleSheet(), QString());
    // The label shows its text as plain text, not rich text.
    QCOMPARE(colour.findChild<QLabel*>()->textFormat(), Qt::PlainText);

    description.value = QStringLiteral("#80ff0000");
    ColorPropertyView translucent(&description);
    // A valid ARGB value gives the swatch a border and that background colour.
    QCOMPARE(qobject_cast<QPushButton*>(translucent.getEditor())->styleSheet(),
             QStringLiteral("border: 1px solid #000000; background-color:#80ff0000;"));
}

void TestPropertyViews::colourDefaultIgnoresLetterCase()
{
    CustomMetaDescription description;
    description.typeName = QStringLiteral("QColor");
    description.hasDefault = true;
    description.defaultText = QStringLiteral("#ff8000");
    // The stored text differs from the default only in letter case, which counts as the default;
    // the label keeps the stored form.
    description.value = QStringLiteral("#FF8000");
    ColorPropertyView colour(&description);
    QPushButton* marker = defaultButtonOf(&colour);
    QVERIFY(marker);
    QVERIFY(!differs(marker));
    QCOMPARE(colour.findChild<QLabel*>()->text(), QStringLiteral("#FF8000"));
}

void TestPropertyViews::colourDialogAlpha()
{
    BasePropertyView* alpha = view(QStringLiteral("Colour"));
    BasePropertyView* solid = view(QStringLiteral("Solid"));
    QTest::mouseClick(alpha->getEditor(), Qt::LeftButton);
    QTest::mouseClick(solid->getEditor(), Qt::LeftButton);
    auto* alphaDialog = alpha->findChild<QColorDialog*>();
    auto* solidDialog = solid->findChild<QColorDialog*>();
    QVERIFY(alphaDialog && solidDialog);
    // The dialog is open but not modal, so the click returns and the test can go on.
    QVERIFY(alphaDialog->isVisible());
    QVERIFY(!alphaDialog->isModal());
    QVERIFY(alphaDialog->testOption(QColorDialog::ShowAlphaChannel));
    // Only the translucent property's dialog offers an alpha channel.
    QVERIFY(!solidDialog->testOption(QColorDialog::ShowAlphaChannel));
    QCOMPARE(alphaDialog->currentColor(), QColor(0xff, 0x80, 0x00));
    // Each click opens a dialog of its own.
    QTest::mouseClick(alpha->getEditor(), Qt::LeftButton);
    // A second click opens a second dialog rather than reusing the first.
    QCOMPARE(alpha->findChildren<QColorDialog*>().size(), 2);
    alphaDialog->setCurrentColor(QColor(1, 2, 3, 100));
    QTest::keyClick(alphaDialog, Qt::Key_Return);
    // Accepting the first dialog writes at once.
    QCOMPARE(settings->getColour(), QColor(1, 2, 3, 100));
    // Shown at once, without waiting for the queued update.
    QCOMPARE(alpha->findChild<QLabel*>()->text(), QStringLiteral("#64010203"));
}

void TestPropertyViews::dateTimeKeepsTimeOfDay()
{
    BasePropertyView* moment = view(QStringLiteral("Moment"));
    auto* editor = qobject_cast<QDateEdit*>(moment->getEditor());
    QVERIFY(editor->calendarPopup());
    // The editor shows the date part of the stored date-time.
    QCOMPARE(editor->date(), QDate(2024, 3, 10));
    editor->setCurrentSection(QDateTimeEdit::YearSection);
    QTest::keyClick(editor, Qt::Key_Down);
    // Stepping the year back keeps the time of day 13:45:30.
    QTRY_COMPARE(settings->getMoment(), QDateTime(QDate(2023, 3, 10), QTime(13, 45, 30)));
    BasePropertyView* day = view(QStringLiteral("Day"));
    QVERIFY(!differs(defaultButtonOf(day)));
}

// The settings object goes away while its page is still on screen: the views
// stop writing, and nothing touches the freed descriptions. Meaningful above
// all in the sanitizer build.
void TestPropertyViews::settingsDestroyedWhileViewsLive()
{
    // Dialog answers for any path picker clicked once the settings are gone.
    FileDialogs::setHook([](const FileDialogs::Request& request) {
        return QStringList{request.kind == FileDialogs::Kind::ExistingDirectory ? QStringLiteral("/somewhere")
                                                                                 : QStringLiteral("/some/file")};
    });
    QStringList names = editableViews();
    names << QStringLiteral("Picture") << QStringLiteral("Area") << QStringLiteral("Origin");
    settings = std::make_unique<ViewSettings>();
    QList<BasePropertyView*> made;
    for (const QString& name : std::as_const(names))
        made.append(view(name));
    // Updates are still queued when the object goes.
    for (const QString& name : std::as_const(names))
        settings->setValue(name, settings->getValue(name)), describe(*settings, name)->valueChangedSlot();
    settings.reset();
    TestSupport::drainPostedEvents();
    for (int i = 0; i < made.size(); ++i) {
        // Every view has dropped its description pointer.
        QVERIFY(!made.at(i)->metaDescription());
        // Edits, marker clicks, picker clicks and steps must all do nothing once the settings are
        // gone.
        userEdit(made.at(i), names.at(i));
        if (QPushButton* marker = defaultButtonOf(made.at(i)))
            QTest::mouseClick(marker, Qt::LeftButton);
        for (QPushButton* button : made.at(i)->findChildren<QPushButton*>())
            if (button->maximumSize() == QSize(30, 30))
                QTest::mouseClick(button, Qt::LeftButton);
        made.at(i)->up();
        made.at(i)->down();
    }
    TestSupport::drainPostedEvents();
}

void TestPropertyViews::pageInBothThemes_data()
{
    ThemeTesting::addThemeRows();
}

// Every view on one page, as a settings page shows them. Set
// VASOMER_SNAPSHOT_DIR to keep the rendered PNG files.
void TestPropertyViews::pageInBothThemes()
{
    QFETCH(QString, theme);
    StyleHelper* service = StyleHelper::Instance();
    // Themes are registered only if no earlier test has done so.
    if (service->themes().isEmpty()) {
        QFont font = QApplication::font();
        font.setPixelSize(15);
        QApplication::setFont(font);
        ThemeTesting::registerThemes();
    }
    service->selectTheme(theme);

    settings = std::make_unique<ViewSettings>();
    settings->setCount(3);
    settings->setColour(QColor(0, 0, 255, 128));
    settings->setItems({QStringLiteral("first"), QStringLiteral("second")});
    settings->setNotes(QStringLiteral("one\ntwo"));
    settings->setRodent(QStringLiteral("Mouse 12"));
    settings->setFolder(QStringLiteral("/home/lab/records"));
    auto page = std::make_unique<QWidget>();
    // The object name and styled background let the theme paint the page's background.
    page->setObjectName(QStringLiteral("winbg"));
    page->setAttribute(Qt::WA_StyledBackground);
    auto* grid = new QGridLayout(page.get());
    const QStringList names = {"Count",  "Ratio", "Scale", "Limits", "Cell",  "Area",    "Level",  "Enabled",
                               "Mode",   "Quiet", "Choice", "ChoiceIndex", "Rodent", "Label", "Notes", "Items",
                               "Folder", "Picture", "Colour", "Solid", "Day", "Moment", "Locked"};
    QList<BasePropertyView*> made;
    for (int row = 0; row < names.size(); ++row) {
        auto* header = new QLabel(names.at(row));
        header->setObjectName(QStringLiteral("propertyHeaderLabel"));
        grid->addWidget(header, row, 0);
        BasePropertyView* shown = makeView(*settings, names.at(row));
        // A right margin of 5 on each view.
        shown->setContentsMargins(0, 0, 5, 0);
        grid->addWidget(shown, row, 1, 1, 1, Qt::AlignLeft);
        made.append(shown);
    }
    // An empty third column takes the spare width, so each view keeps its own width on the left.
    grid->setColumnStretch(2, 100);
    page->resize(620, page->sizeHint().height());
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    TestSupport::drainPostedEvents();
    const QImage image = page->grab().toImage();
    QTemporaryDir temporary;
    // Given the temporary folder, which it uses unless the snapshot folder is set.
    const QString dir = ThemeTesting::snapshotFolder(temporary.path());
    QVERIFY(image.save(QDir(dir).filePath(QStringLiteral("propertyviews-%1.png").arg(theme))));

    // Every view is on the page, none overlaps the next row.
    for (int i = 0; i + 1 < made.size(); ++i) {
        QVERIFY2(made.at(i)->isVisible(), qPrintable(names.at(i)));
        QVERIFY2(made.at(i)->geometry().bottom() < made.at(i + 1)->geometry().top(), qPrintable(names.at(i)));
        QVERIFY2(made.at(i)->width() >= made.at(i)->minimumSizeHint().width(), qPrintable(names.at(i)));
    }
    const qreal ratio = image.devicePixelRatio();
    auto pixel = [&](QWidget* widget, QPoint offset) {
        const QPoint at = widget->mapTo(page.get(), offset);
        return image.pixelColor(int(at.x() * ratio), int(at.y() * ratio));
    };
    // A pixel near the top-right corner shows the theme's --z-bg colour.
    QCOMPARE(pixel(page.get(), QPoint(page->width() - 3, 3)), service->getThemeColor(QStringLiteral("--z-bg")));
    // The opaque swatch shows its colour in either theme.
    QCOMPARE(pixel(made.at(names.indexOf("Solid"))->getEditor(), QPoint(10, 10)), QColor(Qt::blue));
}

VASOMER_TEST_WIDGETS_MAIN(TestPropertyViews)
#include "tst_propertyviews.moc"
