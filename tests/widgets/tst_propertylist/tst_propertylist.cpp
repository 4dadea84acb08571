/*
 * Exercises the widgets that turn a settings object's properties into editable rows.
 * PropertyListControl picks a view for each property from its type and class info, lays the rows
 * into a grid under category headings, and shows or hides rows as the conditions on other
 * properties change. PropertyTabWidget gives each category its own tab. Most cases build a list on
 * a fresh settings object from listsettings.h, change values through the setters or by keyboard
 * and mouse, and then read back rows, headings, focus and accessible names. initTestCase selects
 * the light theme for all cases, and grabBothThemes switches back to it at its end.
 */
#include "core/settings/metadescriptor.h"
#include "listsettings.h"
#include "tests/support/accessibletesting.h"
#include "tests/support/testsupport.h"
#include "tests/support/themetesting.h"
#include "widgets/properties/basepropertyview.h"
#include "widgets/properties/choicepropertyviews.h"
#include "widgets/properties/propertylistcontrol.h"
#include "widgets/properties/propertytabwidget.h"
#include "widgets/theme/stylehelper.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Counts the conditions a list evaluates, by the property they name.
class CountingControl : public PropertyListControl
{
public:
    using PropertyListControl::PropertyListControl;
    // Keyed by the property a condition names. Cases clear it after building the list, so that
    // only the evaluations caused by later changes are counted.
    QHash<QString, int> evaluations;

protected:
    // Counts the call and then hands over to the base, so visibility comes out exactly as it would
    // without counting.
    bool checkVisibility(const QString& boundName, const QString& condition) override
    {
        ++evaluations[boundName];
        return PropertyListControl::checkVisibility(boundName, condition);
    }
};

// Whether a person sees the row: its view and its header.
bool rowShown(const BasePropertyListWidget& list, const QString& name)
{
    // Both the editor and the header must exist. Visibility is judged against each widget's own
    // window, so the answer holds even for a list that was never shown.
    const auto info = list.getWidgetInfo(name);
    return info.editor && info.header && info.editor->isVisibleTo(info.editor->window())
        && info.header->isVisibleTo(info.header->window());
}

// Returns the category headings top to bottom, with " (hidden)" appended to each heading that is
// not visible; it expects a PropertyListControl, whose grid gives each label its row.
QStringList headings(QWidget* list)
{
    QMap<int, QString> byRow;
    auto* control = qobject_cast<PropertyListControl*>(list);
    // Category headings are the labels named propertyCategoryLabel; the QMap, keyed by grid row,
    // returns them in row order whatever order findChildren yields.
    for (QLabel* label : list->findChildren<QLabel*>(QStringLiteral("propertyCategoryLabel"))) {
        int row, column, rowSpan, columnSpan;
        control->getLayout()->getItemPosition(control->getLayout()->indexOf(label), &row, &column, &rowSpan, &columnSpan);
        byRow.insert(row, label->text() + (label->isVisibleTo(list) ? QString() : QStringLiteral(" (hidden)")));
    }
    return byRow.values();
}

} // namespace

class TestPropertyList : public QObject
{
    Q_OBJECT

private slots:
    // Themes must be registered before one can be selected; the cases that follow read colours and
    // snapshots under the light theme.
    void initTestCase()
    {
        ThemeTesting::registerThemes();
        StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
    }

    // Each row gives the property, the view class expected for it, and the column span: a span of
    // 2 takes the columns from 1 to the right edge, and a span of 1 takes column 1 only.
    void factoryChoosesViewAndSpan_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("viewClass");
        QTest::addColumn<int>("span");
        QTest::newRow("PickFolder") << "Folder" << "SpecialPropertyView" << 2;
        QTest::newRow("pickfile in lower case") << "LowerFile" << "SpecialPropertyView" << 2;
        QTest::newRow("Multiline") << "Notes" << "MultilinePropertyView" << 2;
        // "slider" in lower case is still recognised, so special types are matched without regard
        // to case.
        QTest::newRow("slider in lower case") << "Level" << "SliderPropertyView" << 1;
        QTest::newRow("EnumStringList") << "ChoiceIndex" << "EnumStringListPropertyView" << 1;
        // A QString marked StringList gets the same choice view as an int marked EnumStringList.
        QTest::newRow("QString StringList") << "Choice" << "EnumStringListPropertyView" << 1;
        QTest::newRow("Range") << "Limits" << "DualDoubleSpinBox" << 1;
        QTest::newRow("enum") << "Mode" << "EnumPropertyView" << 1;
        QTest::newRow("QPointF") << "Origin" << "DualDoubleSpinBox" << 1;
        QTest::newRow("QPoint") << "Cell" << "DualDoubleSpinBox" << 1;
        QTest::newRow("bool") << "Enabled" << "BoolPropertyView" << 1;
        QTest::newRow("int") << "Count" << "IntPropertyView" << 1;
        QTest::newRow("uint") << "Unsigned" << "IntPropertyView" << 1;
        // A qint64 gets a full-width text view instead of an int spin box;
        // bigIntegerKeepsEveryValue shows why.
        QTest::newRow("qint64 (qlonglong)") << "Big" << "StringPropertyView" << 2;
        QTest::newRow("QDate") << "Day" << "DatePropertyView" << 1;
        QTest::newRow("QDateTime") << "Moment" << "DatePropertyView" << 1;
        QTest::newRow("double") << "Ratio" << "DoublePropertyView" << 1;
        QTest::newRow("float") << "Factor" << "DoublePropertyView" << 1;
        QTest::newRow("QColor") << "Colour" << "ColorPropertyView" << 1;
        QTest::newRow("QStringList") << "Items" << "StringListPropertyView" << 1;
        QTest::newRow("string map") << "Pairs" << "StringMapPropertyView" << 2;
        // QSize has no view of its own and falls back to the text view.
        QTest::newRow("QSize") << "Area" << "StringPropertyView" << 2;
        QTest::newRow("QString") << "Name" << "StringPropertyView" << 2;
        QTest::newRow("QString Stretch") << "Stretched" << "StringPropertyView" << 2;
    }

    // Builds a full list of FactorySettings and checks the view class of the named property's
    // editor and where that editor sits in the grid.
    void factoryChoosesViewAndSpan()
    {
        QFETCH(QString, property);
        QFETCH(QString, viewClass);
        QFETCH(int, span);
        FactorySettings settings;
        PropertyListControl list(&settings, QString(), PropertyListControl::ViewAll);
        const auto info = list.getWidgetInfo(property);
        QVERIFY(info.editor);
        // The check-box view shares its base's meta-object.
        if (viewClass == QLatin1String("BoolPropertyView"))
            QVERIFY(dynamic_cast<BoolPropertyView*>(info.editor));
        else
            QCOMPARE(QString::fromLatin1(info.editor->metaObject()->className()), viewClass);
        int row, column, rowSpan, columnSpan;
        list.getLayout()->getItemPosition(list.getLayout()->indexOf(info.editor), &row, &column, &rowSpan, &columnSpan);
        // The editor sits in the row its record gives, in column 1, beside the header.
        QCOMPARE(row, info.row);
        QCOMPARE(column, 1);
        QCOMPARE(columnSpan, span);
    }

    // 5000000000 − 4294967296 = 705032704, which is what a 32-bit int would keep of the value.
    void bigIntegerKeepsEveryValue()
    {
        // Five thousand million does not fit in an int: shown or edited
        // through one it would come back as 705032704.
        FactorySettings settings;
        settings.setBig(Q_INT64_C(5000000000));
        PropertyListControl list(&settings, QStringLiteral("Big"), PropertyListControl::ViewSingleProperty);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QWidget* editor = list.getWidgetInfo(0).editor->getEditor();
        QVERIFY(editor);
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line)
            line = editor->findChild<QLineEdit*>(); // a spin box's own line
        QVERIFY(line);
        QCOMPARE(line->text(), QStringLiteral("5000000000"));

        editor->setFocus();
        // The editor may be a line edit or a spin box; either way an Up key must leave 5000000000
        // stored, rather than stepping the value through an int.
        QTest::keyClick(editor, Qt::Key_Up);
        QCoreApplication::processEvents();
        QCOMPARE(settings.getBig(), Q_INT64_C(5000000000));

        line->selectAll();
        // The text is typed over the selection; QTRY is used because the value may reach the
        // setting only after events are processed.
        QTest::keyClicks(editor, QStringLiteral("-9000000000"));
        QTRY_COMPARE(settings.getBig(), Q_INT64_C(-9000000000));
    }

    void dualModesShowTheirSeparator()
    {
        FactorySettings settings;
        PropertyListControl list(&settings, QString(), PropertyListControl::ViewAll);
        // Collects the texts of the labels inside a row's editor; a dual view keeps the separator
        // between its two boxes as one of these labels.
        auto separators = [&](const QString& name) {
            QStringList texts;
            for (QLabel* label : list.getWidgetInfo(name).editor->findChildren<QLabel*>())
                texts << label->text();
            return texts;
        };
        // A Range shows an em dash between its two ends, while the QPoint view shows ";".
        QVERIFY(separators(QStringLiteral("Limits")).contains(QStringLiteral("\u2014")));
        QVERIFY(separators(QStringLiteral("Cell")).contains(QStringLiteral(";")));
    }

    void conditions_data()
    {
        // Each row gives the value of the named property, the condition text, and whether the
        // condition holds for that value.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("holds");
        QTest::newRow("true against true") << "true" << "true" << true;
        QTest::newRow("true against false") << "false" << "true" << false;
        QTest::newRow("negated true against false") << "false" << "!true" << true;
        QTest::newRow("a|b, value b") << "b" << "a|b" << true;
        QTest::newRow("a|b, value c") << "c" << "a|b" << false;
        QTest::newRow("a||b acts as a|b") << "b" << "a||b" << true;
        QTest::newRow("!a&&!b, value a") << "a" << "!a&&!b" << false;
        QTest::newRow("!a&&!b, value c") << "c" << "!a&&!b" << true;
        QTest::newRow("a&&b never both") << "a" << "a&&b" << false;
        QTest::newRow("leading | is one term, AND") << "a" << "|a" << true;
        // For the value "a", the condition "|a&&b" fails: the leading | does not turn it into an
        // OR, so a and b must both match, and one value cannot match both.
        QTest::newRow("leading | with two terms is AND") << "a" << "|a&&b" << false;
        // For the value "b", the condition "a&&x|b" holds: when both | and && appear, the whole
        // condition is read as an OR of a, x and b.
        QTest::newRow("mixed | and && is OR") << "b" << "a&&x|b" << true;
        // The text '' stands for the empty value.
        QTest::newRow("'' against empty") << "" << "''" << true;
        QTest::newRow("'' against text") << "x" << "''" << false;
        QTest::newRow("!'' against text") << "x" << "!''" << true;
        QTest::newRow("case counts") << "Dark" << "dark" << false;
        QTest::newRow("empty condition holds") << "x" << "" << true;
        // An empty condition, or one made of separators only, has no terms and therefore holds.
        QTest::newRow("only separators hold") << "x" << "|&&|" << true;
    }

    void conditions()
    {
        QFETCH(QString, value);
        QFETCH(QString, condition);
        QFETCH(bool, holds);
        // conditionHolds is static, so these rules are checked without building any list.
        QCOMPARE(BasePropertyListWidget::conditionHolds(value, condition), holds);
    }

    void categoryIndexOrder()
    {
        // Builds the category index straight from the descriptor, with no widgets involved.
        PageSettings settings;
        PropertyCategoryIndex index(settings.metaDescriptor());
        // Named categories are sorted by name, and a null QString, standing for properties without
        // a category, comes last; isNull tells it apart from an empty name.
        QCOMPARE(index.categories, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"),
                                                QStringLiteral("Debug"), QString()}));
        QVERIFY(index.categories.last().isNull());
        auto names = [&](const QString& category) {
            QStringList list;
            for (auto* d : index.byCategory.value(category))
                list << d->name;
            return list;
        };
        // Priority first (Accent 0), then display name.
        QCOMPARE(names(QStringLiteral("Alpha")), (QStringList{"Accent", "Fullscreen", "Zoom"}));
        // ColorTheme, with priority 1, comes before Language, which has no priority.
        QCOMPARE(names(QStringLiteral("Beta")), (QStringList{"ColorTheme", "Language"}));
        QCOMPARE(names(QString()), QStringList{"Comment"});
        // Not shown: "NotVisible" and not editable.
        QVERIFY(!index.byName.contains(QStringLiteral("Secret")));
        QVERIFY(!index.byName.contains(QStringLiteral("Internal")));
    }

    void allCategoriesLayout()
    {
        PageSettings settings;
        // The message is logged while the list is being built, so it must be expected before
        // construction; QTest also fails the case if the message never comes.
        QTest::ignoreMessage(QtDebugMsg, "Property not found \"Ghost\"");
        PropertyListControl list(&settings, QString(), PropertyListControl::ViewAll);
        list.resize(500, 600);
        list.show();
        // The unnamed category is headed Other, and Debug's heading is hidden along with all of
        // its rows.
        QCOMPARE(headings(&list), (QStringList{"Alpha", "Beta", "Debug (hidden)", "Other"}));
        // The first heading sits at row 1; the rows follow in index order.
        QCOMPARE(list.getWidgetInfo(0).name, QStringLiteral("Accent"));
        QCOMPARE(list.getWidgetInfo(0).row, 2);
        // Looking a row up by name ignores case.
        QCOMPARE(list.getWidgetInfo(QStringLiteral("comment")).name, QStringLiteral("Comment"));
        // The display name is the header; Accent waits for the dark theme.
        auto* header = qobject_cast<QLabel*>(list.getWidgetInfo(QStringLiteral("ColorTheme")).header);
        QCOMPARE(header->text(), QStringLiteral("Color theme"));
        QCOMPARE(header->objectName(), QStringLiteral("propertyHeaderLabel"));
        QVERIFY(!rowShown(list, QStringLiteral("Accent")));
        auto* combo = qobject_cast<QComboBox*>(list.getWidgetInfo(QStringLiteral("ColorTheme")).editor->getEditor());
        // As a person chooses "Dark": a step to it, then Return.
        QTest::keyClick(combo, Qt::Key_Down);
        // The change is written only once the choice is confirmed, after which Accent's condition
        // holds.
        QTest::keyClick(combo, Qt::Key_Return);
        QCOMPARE(settings.getColorTheme(), PageSettings::Dark);
        QVERIFY(rowShown(list, QStringLiteral("Accent")));
    }

    void oneCategoryHasNoHeading()
    {
        FactorySettings settings;
        PropertyListControl list(&settings, QString(), PropertyListControl::ViewAll);
        // All FactorySettings rows share the unnamed category; with a single category no heading
        // is made, so the first row starts at row 0 instead of 2.
        QVERIFY(list.findChildren<QLabel*>(QStringLiteral("propertyCategoryLabel")).isEmpty());
        QCOMPARE(list.getWidgetInfo(0).row, 0);
    }

    void debugModeShowsAndHides()
    {
        PageSettings settings;
        QTest::ignoreMessage(QtDebugMsg, "Property not found \"Ghost\"");
        PropertyListControl list(&settings, QString(), PropertyListControl::ViewAll);
        list.resize(500, 700);
        list.show();
        // In PageSettings, each of these three rows has DebugMode:true in its bound.
        const QStringList debugRows{"DebugMode", "Virtual", "RawData"};
        for (const QString& name : debugRows)
            QVERIFY2(!rowShown(list, name), qPrintable(name));
        QCOMPARE(headings(&list).at(2), QStringLiteral("Debug (hidden)"));

        settings.setDebugMode(true); // the hidden switch
        for (const QString& name : debugRows)
            QVERIFY2(rowShown(list, name), qPrintable(name));
        QCOMPARE(headings(&list).at(2), QStringLiteral("Debug"));

        // Unticking the box on the page hides the debug settings again.
        auto* box = qobject_cast<QCheckBox*>(list.getWidgetInfo(QStringLiteral("DebugMode")).editor->getEditor());
        // The box follows the setting, so QTRY waits for it to show the tick.
        QTRY_VERIFY(box->isChecked());
        // The box is clicked in its middle, so the press lands on the check box itself.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2));
        QCOMPARE(settings.getDebugMode(), false);
        for (const QString& name : debugRows)
            QVERIFY2(!rowShown(list, name), qPrintable(name));
        QCOMPARE(headings(&list).at(2), QStringLiteral("Debug (hidden)"));
    }

    void changeEvaluatesOnlyConditionsNamingIt()
    {
        PageSettings settings;
        QTest::ignoreMessage(QtDebugMsg, "Property not found \"Ghost\"");
        // CountingControl records each condition evaluated, through its checkVisibility override.
        CountingControl list(&settings, QString(), PropertyListControl::ViewAll);
        list.evaluations.clear();

        settings.setZoom(5); // named by no condition
        QVERIFY(list.evaluations.isEmpty());

        settings.setColorTheme(PageSettings::Dark); // named by Accent's condition only
        // Exactly one evaluation, Accent's; no other condition names ColorTheme.
        QCOMPARE(list.evaluations, (QHash<QString, int>{{"ColorTheme", 1}}));

        list.evaluations.clear();
        settings.setDebugMode(true); // three rows name it; RawData's "Ghost" is not re-read
        // Three evaluations, all under DebugMode's name, one each for DebugMode, Virtual and
        // RawData, and none under Ghost.
        QCOMPARE(list.evaluations, (QHash<QString, int>{{"DebugMode", 3}}));
        // RawData is shown even though Ghost cannot be read, so the missing term does not keep the
        // row hidden.
        QVERIFY(rowShown(list, QStringLiteral("RawData")));
    }

    void hiddenSwitchStillDecides()
    {
        // A condition naming an editable property marked "NotVisible" reads its value.
        PageSettings settings;
        // The bound is added to the descriptor before the list below reads it while being built,
        // so this step must come first.
        auto* comment = settings.metaDescriptor()->propertyByName(QStringLiteral("Comment"));
        comment->visibleBound.insert(QStringLiteral("Secret"), QStringLiteral("open"));
        QTest::ignoreMessage(QtDebugMsg, "Property not found \"Ghost\"");
        // Naming Secret in a bound makes the build log this message for Secret, and it has to be
        // expected just like Ghost's.
        QTest::ignoreMessage(QtDebugMsg, "Found extra prop! \"Secret\"");
        PropertyListControl list(&settings, QString(), PropertyListControl::ViewAll);
        list.show();
        QVERIFY(!rowShown(list, QStringLiteral("Comment")));
        // With its only row hidden, the unnamed category's heading is hidden too.
        QCOMPARE(headings(&list).last(), QStringLiteral("Other (hidden)"));
        settings.setSecret(QStringLiteral("open"));
        QVERIFY(rowShown(list, QStringLiteral("Comment")));
        QCOMPARE(headings(&list).last(), QStringLiteral("Other"));
    }

    void singleCategoryManagesVisibilityWhenAsked()
    {
        PageSettings settings;
        QTest::ignoreMessage(QtDebugMsg, "Property not found \"Ghost\"");
        PropertyListControl list(&settings, QStringLiteral("Debug"), PropertyListControl::ViewSingleCategory);
        list.show();
        // The Debug category holds DebugMode, Virtual and RawData at positions 0 to 2; position 3
        // is past the end.
        QCOMPARE(list.getWidgetInfo(2).name.isEmpty(), false);
        QVERIFY(list.getWidgetInfo(3).name.isEmpty());
        // Until asked, bound rows stay as built.
        QVERIFY(rowShown(list, QStringLiteral("Virtual")));
        QCOMPARE(list.visibleProperties(), 3);

        QSignalSpy spy(&list, &PropertyListControl::propertyVisibilityChanged);
        // Turning this on evaluates the bounds at once: all three rows hide, and the signal
        // reports 0 visible rows.
        list.setManageCategoryVisibility(true);
        QVERIFY(!rowShown(list, QStringLiteral("Virtual")));
        QCOMPARE(list.visibleProperties(), 0);
        QVERIFY(spy.count() >= 1);
        // The last emission of the signal carries the count of rows now visible.
        QCOMPARE(spy.last().first().toInt(), 0);

        spy.clear();
        // With DebugMode set, the three rows show again and the signal carries 3.
        settings.setDebugMode(true);
        QVERIFY(rowShown(list, QStringLiteral("Virtual")));
        QCOMPARE(spy.last().first().toInt(), 3);
        QCOMPARE(list.visibleProperties(), 3);
    }

    void singlePropertyForms()
    {
        PageSettings settings;
        // An unknown name gives a list with no rows, so position 0 returns an empty record.
        PropertyListControl missing(&settings, QStringLiteral("Nothing"), PropertyListControl::ViewSingleProperty);
        QVERIFY(missing.getWidgetInfo(0).name.isEmpty());

        // A "NotVisible" property is still shown on its own.
        PropertyListControl secret(&settings, QStringLiteral("secret"), PropertyListControl::ViewSingleProperty);
        QCOMPARE(secret.getWidgetInfo(0).name, QStringLiteral("Secret"));
        // A list of a single property is laid out with no spacing.
        QCOMPARE(secret.getLayout()->spacing(), 0);

        // Built from the descriptor entry alone, the list still edits the settings object that
        // entry belongs to, as the Up key below shows.
        PropertyListControl zoom(settings.metaDescriptor()->propertyByName(QStringLiteral("Zoom")));
        zoom.show();
        QCOMPARE(zoom.viewMode(), PropertyListControl::ViewSingleProperty);
        auto* spin = qobject_cast<QSpinBox*>(zoom.getWidgetInfo(0).editor->getEditor());
        QVERIFY(spin);
        // The "8" declared as ZoomMaximum becomes the spin box's maximum.
        QCOMPARE(spin->maximum(), 8);
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_Up);
        // From the starting value of 2, one Up step writes 3.
        QCOMPARE(settings.getZoom(), 3);
    }

    // Whatever a person reaches by keyboard in a row, in every kind of view,
    // tells assistive technology the row's setting: by its name and by the
    // label it is labelled by (on Linux the name of a choice box is its
    // entry, and only the label says what it chooses). A button that says
    // what it does keeps its own name. Parts a view makes anew (a list's
    // entries) are named too.
    void everyEditorTellsItsSetting()
    {
        FactorySettings settings;
        settings.setItems({QStringLiteral("a"), QStringLiteral("b")});
        PropertyListControl list(&settings, QString(), PropertyListControl::ViewAll);
        list.resize(900, 1200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));

        // Walks positions from 0 until it reaches a record with an empty name, adding to untold
        // every reachable part that does not tell its setting as required.
        auto check = [&](QStringList* untold) {
            int reached = 0;
            for (int position = 0;; ++position) {
                const auto info = list.getWidgetInfo(position);
                if (info.name.isEmpty())
                    break;
                auto* header = qobject_cast<QLabel*>(info.header);
                QVERIFY(header);
                for (QWidget* part : info.editor->findChildren<QWidget*>()) {
                    // Skips parts the Tab key cannot reach, parts not visible in the list, parts
                    // that pass their focus on to another widget, and the row's default button.
                    if (!(part->focusPolicy() & Qt::TabFocus) || !part->isVisibleTo(&list) || part->focusProxy()
                        || part == info.editor->getDefaultButton())
                        continue;
                    ++reached;
                    const QString name = AccessibleTesting::name(part);
                    // A button given its own name must still come out with a name; which name it
                    // has is not checked.
                    if (auto* button = qobject_cast<QAbstractButton*>(part); button && !button->accessibleName().isEmpty()) {
                        if (name.isEmpty())
                            *untold << info.name + QStringLiteral(": a button without a name");
                        continue;
                    }
                    // A button with text says what it does, and is not checked against the header.
                    if (auto* button = qobject_cast<QAbstractButton*>(part); button && !button->text().isEmpty())
                        continue;
                    const QStringList labels = AccessibleTesting::labelNames(part);
                    const bool choice = qobject_cast<QComboBox*>(part) != nullptr;
                    // Every other part must be labelled by the header alone, and every part except
                    // a combo box must also carry the header's text as its name.
                    if (labels != QStringList{header->text()} || (!choice && name != header->text()))
                        *untold << QStringLiteral("%1 (%2): %3 / %4")
                                       .arg(info.name, QString::fromLatin1(part->metaObject()->className()), name,
                                            labels.join(QLatin1Char(',')));
                }
            }
            // 24 is the number of FactorySettings properties; dual views and lists reach more than
            // one part per row.
            QVERIFY(reached >= 24);
        };
        QStringList untold;
        check(&untold);
        QVERIFY2(untold.isEmpty(), qPrintable(untold.join(QStringLiteral("; "))));

        // The list's entries are made again when it changes.
        settings.setItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        // The new entries are made through posted events, so those events are drained before
        // counting.
        TestSupport::drainPostedEvents();
        // One line edit per entry, so three after the change.
        QCOMPARE(list.getWidgetInfo(QStringLiteral("Items")).editor->findChildren<QLineEdit*>().size(), 3);
        check(&untold);
        QVERIFY2(untold.isEmpty(), qPrintable(untold.join(QStringLiteral("; "))));
    }

    void rowRecordsAndItems()
    {
        PageSettings settings;
        QTest::ignoreMessage(QtDebugMsg, "Property not found \"Ghost\"");
        PropertyListControl list(&settings, QString(), PropertyListControl::ViewAll);
        list.show();
        // Positions outside 0 to 8 give empty records: PageSettings shows nine rows, since Secret
        // and Internal are left out.
        QVERIFY(list.getWidgetInfo(-1).name.isEmpty());
        QVERIFY(!list.getWidgetInfo(-1).editor);
        QVERIFY(list.getWidgetInfo(9).name.isEmpty());
        QVERIFY(!list.getWidgetInfo(8).name.isEmpty());
        QCOMPARE(list.getWidgetInfo(QStringLiteral("LANGUAGE")).name, QStringLiteral("Language"));

        // Names given to hideItems are matched without regard to case as well.
        list.hideItems({QStringLiteral("language")});
        QVERIFY(!rowShown(list, QStringLiteral("Language")));
        list.showItems({QStringLiteral("Language")}, true);
        QVERIFY(rowShown(list, QStringLiteral("Language")));

        list.setEditorsEnabled(false);
        // Disabling the editors leaves the headers enabled.
        QVERIFY(!list.getWidgetInfo(QStringLiteral("Zoom")).editor->isEnabled());
        QVERIFY(list.getWidgetInfo(QStringLiteral("Zoom")).header->isEnabled());

        list.setMaximumHeaderColumnWidth(-1);
        QCOMPARE(list.getWidgetInfo(QStringLiteral("Zoom")).header->maximumWidth(), 16777200);
        // An unknown name is refused; the label stays a child of the list, which deletes it.
        QVERIFY(!list.substituteEditor(QStringLiteral("nothing"), new QLabel(&list)));
        QVERIFY(list.getHeaderColumnWidth() > 0);
    }

    void substituteEditorAndHeader()
    {
        PageSettings settings;
        PropertyListControl list(&settings, QStringLiteral("Comment"), PropertyListControl::ViewSingleProperty);
        auto* own = new QLabel(QStringLiteral("mine"));
        // The row keeps its view, but the view no longer has an editor of its own, and the label
        // becomes the view's child.
        QVERIFY(list.substituteEditor(QStringLiteral("comment"), own));
        QVERIFY(!list.getWidgetInfo(0).editor->getEditor());
        QCOMPARE(own->parentWidget(), list.getWidgetInfo(0).editor);
        auto* title = new QLabel(QStringLiteral("Note"));
        QVERIFY(list.substituteHeader(QStringLiteral("Comment"), title));
        QCOMPARE(list.getWidgetInfo(0).header, title);
        // showHeader returns whether the name was found.
        QVERIFY(list.showHeader(QStringLiteral("Comment"), false));
        QVERIFY(!list.showHeader(QStringLiteral("Nothing"), false));
    }

    void autoFocusOnShow_data()
    {
        // set says whether setAutoFocus is called at all, and autoFocus gives the value passed to
        // it.
        QTest::addColumn<bool>("set");
        QTest::addColumn<bool>("autoFocus");
        QTest::newRow("on") << true << true;
        QTest::newRow("off") << true << false;
        // Showing a list never moves the focus unless asked to.
        QTest::newRow("not set") << false << false;
    }

    void autoFocusOnShow()
    {
        QFETCH(bool, set);
        QFETCH(bool, autoFocus);
        PageSettings settings;
        // In a window whose own first control takes the focus when the
        // window comes up, as a page's window does.
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        // The button comes first, so it is the window's own first focus; only auto focus can move
        // the focus into the list.
        column->addWidget(new QPushButton(QStringLiteral("elsewhere")));
        auto* made =
            new PropertyListControl(&settings, QStringLiteral("Alpha"), PropertyListControl::ViewSingleCategory);
        PropertyListControl& list = *made;
        if (set)
            list.setAutoFocus(autoFocus);
        column->addWidget(made);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Alpha's first row is Accent.
        QWidget* first = list.getWidgetInfo(0).editor->getEditor();
        if (autoFocus) {
            QTRY_VERIFY(first->hasFocus());
            // Tab reaches the next editor.
            QTest::keyClick(first, Qt::Key_Tab);
            QTRY_VERIFY(list.getWidgetInfo(1).editor->getEditor()->hasFocus());
            // Zoom is third in Alpha (Accent, Fullscreen, Zoom), so its editor sits at position 2;
            // the name is matched without regard to case.
            list.setFocusAt(QStringLiteral("zoom"));
            QTRY_VERIFY(list.getWidgetInfo(2).editor->getEditor()->hasFocus());
        } else {
            // One pass of the event loop lets any focus change arrive before the check.
            QTest::qWait(0);
            QVERIFY(!first->hasFocus());
        }
    }

    void tabsHiddenAndShown()
    {
        PageSettings settings;
        QTest::ignoreMessage(QtDebugMsg, "Property not found \"Ghost\"");
        PropertyTabWidget tabs(&settings);
        tabs.resize(500, 400);
        tabs.show();
        QTabWidget* widget = tabs.getTabWidget();
        // There are four categories: Alpha, Beta, Debug and the unnamed one titled Other.
        QCOMPARE(tabs.tabCount(), 4);
        QStringList titles;
        for (int i = 0; i < widget->count(); ++i)
            titles << widget->tabText(i);
        QCOMPARE(titles, (QStringList{"Alpha", "Beta", "Debug", "Other"}));
        // Debug's tab stays hidden while DebugMode is false.
        QVERIFY(!widget->isTabVisible(2));

        settings.setDebugMode(true);
        QVERIFY(widget->isTabVisible(2));
        settings.setDebugMode(false);
        QVERIFY(!widget->isTabVisible(2));

        QCOMPARE(tabs.tabIndex(QStringLiteral("beta")), 1);
        QCOMPARE(tabs.tabIndex(QStringLiteral("Nothing")), -1);
        // Moves Alpha's tab to position 2 and makes it current; the name is matched without regard
        // to case.
        tabs.moveTab(QStringLiteral("alpha"), 2, true);
        QCOMPARE(widget->currentIndex(), 2);
        // The tab data holds the category name, so it follows the tab when the tab moves.
        QCOMPARE(widget->tabBar()->tabData(2).toString(), QStringLiteral("Alpha"));
        // Positions stay in creation order.
        QVERIFY(tabs.tabLayout(0)->parentWidget()->findChild<QSpinBox*>()); // Alpha's Zoom
        // Only positions 0 to 3 have layouts.
        QVERIFY(!tabs.tabLayout(4));
        QVERIFY(!tabs.tabLayout(-1));

        auto* extra = new QLabel(QStringLiteral("extra"));
        tabs.addTab(QStringLiteral("Extra"), extra);
        // tabCount counts category tabs only, so the added tab leaves it at 4.
        QCOMPARE(tabs.tabCount(), 4);
        tabs.setEditorsEnabled(false);
        // setEditorsEnabled reaches only the property editors, not a widget added through addTab.
        QVERIFY(extra->isEnabled());
        QVERIFY(!tabs.tabLayout(0)->parentWidget()->findChild<QSpinBox*>()->isEnabled());
    }

    void tabWidgetWithoutSettingsIsEmpty()
    {
        // With no settings object, no tab widget is made, and each call below must do nothing
        // rather than reach one.
        PropertyTabWidget tabs(nullptr);
        QVERIFY(!tabs.getTabWidget());
        QCOMPARE(tabs.tabCount(), 0);
        QCOMPARE(tabs.tabIndex(QStringLiteral("x")), -1);
        tabs.moveTab(QStringLiteral("x"), 0, true);
        tabs.addWidgetToLayout(0, new QLabel(&tabs), 0, 0, 1, 1);
    }

    void stringMapEditedByKeys()
    {
        FactorySettings settings;
        settings.setPairs(StringMap{{QStringLiteral("a"), QStringLiteral("1")}});
        PropertyListControl list(&settings, QStringLiteral("Pairs"), PropertyListControl::ViewSingleProperty);
        list.show();
        QWidget* editor = list.getWidgetInfo(0).editor->getEditor();
        auto edits = [&] { return editor->findChildren<QLineEdit*>(); };
        QCOMPARE(edits().size(), 4); // a row of key and value, and the new row

        // A new key is written once it is complete; an empty one never.
        QLineEdit* newKey = edits().at(2);
        // The new row's key is the third line edit, after the key and the value of the a row;
        // Return on it while it is empty writes nothing.
        QTest::keyClick(newKey, Qt::Key_Return);
        QCOMPARE(settings.getPairs().size(), 1);
        newKey->setFocus();
        QTest::keyClicks(newKey, QStringLiteral("b"));
        QTest::keyClick(newKey, Qt::Key_Return);
        QCOMPARE(settings.getPairs(), (StringMap{{"a", "1"}, {"b", ""}}));
        // After the event loop runs, the rows are rebuilt: key and value for a and for b, and a
        // fresh new row.
        QTRY_COMPARE(edits().size(), 6);

        // Renaming onto an existing key is taken back.
        QLineEdit* secondKey = edits().at(2);
        // After the rebuild, the third line edit is b's key.
        QCOMPARE(secondKey->text(), QStringLiteral("b"));
        secondKey->setFocus();
        secondKey->selectAll();
        QTest::keyClicks(secondKey, QStringLiteral("a"));
        QTest::keyClick(secondKey, Qt::Key_Return);
        // The setting is unchanged and the edit shows b again.
        QCOMPARE(settings.getPairs(), (StringMap{{"a", "1"}, {"b", ""}}));
        QCOMPARE(secondKey->text(), QStringLiteral("b"));

        // The first remove button belongs to the a row.
        QPushButton* remove = editor->findChildren<QPushButton*>().first();
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(settings.getPairs(), (StringMap{{"b", ""}}));
    }

    void grabBothThemes()
    {
        // A developer's look at the page in both themes (VASOMER_SNAPSHOT_DIR keeps the grabs).
        PageSettings settings;
        // DebugMode and the dark colour theme make every bound row show in the grabs.
        settings.setDebugMode(true);
        settings.setColorTheme(PageSettings::Dark);
        QTest::ignoreMessage(QtDebugMsg, "Property not found \"Ghost\"");
        for (const QString& theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
            StyleHelper::Instance()->selectTheme(theme);
            QWidget page;
            StyleHelper::Instance()->setStyledBackground(&page, QStringLiteral("--z-bg"));
            auto* grid = new QGridLayout(&page);
            grid->addWidget(new PropertyListControl(&settings, QString(), PropertyListControl::ViewAll));
            page.resize(460, 560);
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            ThemeTesting::keepSnapshot(&page, QStringLiteral("propertylist-") + theme + QStringLiteral(".png"));
            PropertyTabWidget tabs(&settings);
            StyleHelper::Instance()->setStyledBackground(&tabs, QStringLiteral("--z-bg"));
            tabs.resize(460, 300);
            tabs.show();
            QVERIFY(QTest::qWaitForWindowExposed(&tabs));
            ThemeTesting::keepSnapshot(&tabs, QStringLiteral("propertytabs-") + theme + QStringLiteral(".png"));
            FactorySettings big;
            big.setBig(Q_INT64_C(5000000000));
            PropertyListControl bigList(&big, QStringLiteral("Big"), PropertyListControl::ViewSingleProperty);
            StyleHelper::Instance()->setStyledBackground(&bigList, QStringLiteral("--z-bg"));
            bigList.resize(300, 40);
            bigList.show();
            QVERIFY(QTest::qWaitForWindowExposed(&bigList));
            ThemeTesting::keepSnapshot(&bigList, QStringLiteral("propertybig-") + theme + QStringLiteral(".png"));
        }
        // Switches back to light for the cases that run after this one.
        StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
    }

    // The area a list scrolls in is no Tab stop of its own where its editors
    // take the focus (they scroll it to themselves); where the rows only show
    // values, it stays one, from which the keys scroll it, named by its
    // category.
    void scrollAreaTabStop()
    {
        PageSettings editable;
        PropertyListControl all(&editable, QString(), PropertyListControl::ViewAll);
        auto* area = all.findChild<QScrollArea*>();
        QVERIFY(area);
        // PageSettings rows have editors that take the focus, so the area takes none of its own.
        QCOMPARE(area->focusPolicy(), Qt::NoFocus);

        ShownSettings shown;
        PropertyListControl values(&shown, QStringLiteral("Device"), PropertyListControl::ViewSingleCategory);
        area = values.findChild<QScrollArea*>();
        QVERIFY(area);
        // ShownSettings rows are read-only, so the area stays a Tab stop and takes its category,
        // Device, as its name.
        QVERIFY(area->focusPolicy() & Qt::TabFocus);
        QCOMPARE(AccessibleTesting::name(area), QStringLiteral("Device"));
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestPropertyList)
#include "tst_propertylist.moc"
