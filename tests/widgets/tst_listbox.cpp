// ZListBox against an observable collection, and ClickableWidget.

#include "testsupport.h"
#include "themetesting.h"

#include "core/observable/observablecollection.h"
#include "widgets/controls/zlistbox.h"
#include "widgets/theme/stylehelper.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>

namespace {

// The entry is owned by parent, so a test's owner object frees all entries; the object name is the
// text that the label delegate shows.
QObject* entry(QObject* parent, const QString& name)
{
    auto* object = new QObject(parent);
    object->setObjectName(name);
    return object;
}

// Item widgets as a user sees them: a label with the entry's name.
void useLabels(ZListBox& list)
{
    // The returned QLabel becomes the signal's return value, and shownTexts later finds it inside
    // the item's wrapper.
    QObject::connect(&list, &ZListBox::itemCreateDelegate, &list,
                     [](QObject* data) -> QWidget* { return new QLabel(data->objectName()); });
}

// Wrappers on show, in creation order, which is the collection's order.
QList<ClickableWidget*> wrappers(ZListBox& list)
{
    // Only wrappers that are visible relative to the list are counted, so hidden wrappers are left
    // out.
    QList<ClickableWidget*> result;
    for (ClickableWidget* w : list.findChildren<ClickableWidget*>())
        if (w->isVisibleTo(&list))
            result.append(w);
    return result;
}

QStringList shownTexts(ZListBox& list)
{
    // A wrapper without a label adds an empty string, which keeps the texts aligned with the
    // wrappers.
    QStringList texts;
    for (ClickableWidget* w : wrappers(list)) {
        auto* label = w->findChild<QLabel*>();
        texts << (label ? label->text() : QString());
    }
    return texts;
}

QLabel* emptyLabel(ZListBox& list)
{
    // Takes the first direct QLabel child of the list. Item labels sit deeper, inside their
    // wrappers, so this finds the empty-list text.
    for (QLabel* label : list.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        return label;
    return nullptr;
}

} // namespace

class TestListBox : public QObject
{
    Q_OBJECT

private slots:
    void followsCollection()
    {
        // Declared first so it is destroyed last, after the list and the collection that point to
        // its entries.
        QObject owner;
        ObservableCollection items;
        ZListBox list;
        useLabels(list);
        list.setEmptyListText(QStringLiteral("Nothing here"));
        list.setItems(&items);
        list.resize(200, 300);
        list.show();
        QCOMPARE(emptyLabel(list)->text(), QStringLiteral("Nothing here"));
        QVERIFY(emptyLabel(list)->isVisible());

        QObject* a = entry(&owner, "a");
        QObject* b = entry(&owner, "b");
        QObject* c = entry(&owner, "c");
        items.add(a);
        // The label follows after the event loop ran.
        QTRY_VERIFY(!emptyLabel(list)->isVisible());
        items.add(b);
        items.add(c);
        QTRY_COMPARE(shownTexts(list), QStringList({ "a", "b", "c" }));

        // Inserting before the selection does not shift it to index 2. It resets the selection to
        // -1, with exactly one changedSelectedIndex.
        list.setSelectedIndex(1);
        QCOMPARE(list.getSelectedItem(), b);
        QSignalSpy index(&list, &ZListBox::changedSelectedIndex);
        items.insertAt(entry(&owner, "x"), 0);
        QCOMPARE(index.count(), 1);
        QCOMPARE(index.last().at(0).toInt(), -1);
        QCOMPARE(list.getSelectedIndex(), -1);
        QTRY_COMPARE(shownTexts(list), QStringList({ "x", "a", "b", "c" }));

        // A move, as remove and insert.
        items.remove(c);
        items.insertAt(c, 0);
        QTRY_COMPARE(shownTexts(list), QStringList({ "c", "x", "a", "b" }));
        // At this point index 1 is x.
        items.removeAt(1);
        QTRY_COMPARE(shownTexts(list), QStringList({ "c", "a", "b" }));

        // clear empties the list's collection, as count shows, and brings the placeholder back.
        list.clear();
        QCOMPARE(list.count(), 0);
        QTRY_VERIFY(emptyLabel(list)->isVisible());
        QTRY_COMPARE(shownTexts(list), QStringList());
    }

    // No delegate is connected, so the wrappers are empty but can still be clicked.
    void clickSelection()
    {
        QObject owner;
        ObservableCollection items;
        for (const char* name : { "a", "b", "c" })
            items.add(entry(&owner, name));
        ZListBox list;
        list.setItems(&items);
        list.resize(200, 300);
        list.show();
        // Nothing connected to the delegate: empty wrappers still select.
        QList<ClickableWidget*> shown = wrappers(list);
        QCOMPARE(shown.size(), 3);

        QSignalSpy index(&list, &ZListBox::changedSelectedIndex);
        QSignalSpy item(&list, &ZListBox::changedSelectedItem);
        QSignalSpy any(&list, &ZListBox::anythingSelected);
        QSignalSpy doubled(&list, &ZListBox::selectedItemDoubleClicked);
        // Clicking the third wrapper emits index 2, the entry at 2 as the item and true for
        // anythingSelected, and highlights that wrapper.
        QTest::mouseClick(shown.at(2), Qt::LeftButton);
        QCOMPARE(index.count(), 1);
        QCOMPARE(index.last().at(0).toInt(), 2);
        QCOMPARE(item.last().at(0).value<QObject*>(), items.at(2));
        QCOMPARE(any.last().at(0).toBool(), true);
        QVERIFY(shown.at(2)->getIsHighlighted());

        // A double click on another item: one selection change, one double click.
        index.clear();
        // The double click moves the selection to item 0 with a single index change, reports that
        // entry once as double clicked and moves the highlight off item 2.
        QTest::mouseDClick(shown.at(0), Qt::LeftButton);
        QCOMPARE(index.count(), 1);
        QCOMPARE(doubled.count(), 1);
        QCOMPARE(doubled.last().at(0).value<QObject*>(), items.at(0));
        QVERIFY(shown.at(0)->getIsHighlighted());
        QVERIFY(!shown.at(2)->getIsHighlighted());
        // Highlight shows on screen.
        const QImage image = shown.at(0)->grab().toImage();
        // The wrapper has no content, so its centre pixel shows the highlight colour.
        QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2).rgb(), ClickableWidget::HighlightColor.rgb());
    }

    // With 3 items, both values are out of range: 5 is past the end, and -7 is a negative other
    // than -1.
    void selectionBounds_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("beyond") << 5;
        QTest::newRow("negative") << -7;
    }

    // With nothing selected, an out-of-range index leaves -1 and emits nothing, and an object that
    // is not in the collection is ignored as well. Once index 1 is selected, the same out-of-range
    // value resets it to -1, so the count reaches 2: one signal for selecting b and one for the
    // reset.
    void selectionBounds()
    {
        QFETCH(int, value);
        QObject owner;
        ObservableCollection items;
        for (const char* name : { "a", "b", "c" })
            items.add(entry(&owner, name));
        ZListBox list;
        list.setItems(&items);
        QSignalSpy index(&list, &ZListBox::changedSelectedIndex);
        list.setSelectedIndex(value);
        QCOMPARE(list.getSelectedIndex(), -1);
        QCOMPARE(index.count(), 0);

        QObject foreign;
        list.setSelectedItem(&foreign);
        QCOMPARE(index.count(), 0);
        list.setSelectedItem(items.at(1));
        QCOMPARE(list.getSelectedIndex(), 1);
        list.setSelectedIndex(value);
        QCOMPARE(list.getSelectedIndex(), -1);
        QCOMPARE(index.count(), 2);
    }

    void itemRemovesItselfFromClickHandler()
    {
        QObject owner;
        ObservableCollection items;
        for (const char* name : { "a", "b", "c" })
            items.add(entry(&owner, name));
        ZListBox list;
        list.setItems(&items);
        // items is captured by reference; it is declared before the list, so it outlives the list.
        connect(&list, &ZListBox::itemCreateDelegate, &list, [&items](QObject* data) -> QWidget* {
            auto* button = new QPushButton(data->objectName());
            QObject::connect(button, &QPushButton::clicked, button, [&items, data] { items.remove(data); });
            return button;
        });
        // The delegate is connected after setItems, so rebuild recreates the wrappers through it.
        list.rebuild();
        list.resize(200, 300);
        list.show();
        // Wrapper 1 holds b's button. The QPointer becomes null once the wrapper is deleted, which
        // happens after the handler returns, hence the QTRY.
        QPointer<ClickableWidget> wrapper = wrappers(list).at(1);
        QPushButton* button = wrapper->findChild<QPushButton*>();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(items.count(), 2);
        QTRY_VERIFY(!wrapper);
        QTRY_COMPARE(wrappers(list).size(), 2);
        // The wrapper now at index 1 holds c's button, which shows that the right wrapper went
        // away.
        QCOMPARE(wrappers(list).at(1)->findChild<QPushButton*>()->text(), QStringLiteral("c"));

        // And a selection receiver that clears the list while it is notified.
        connect(&list, &ZListBox::changedSelectedIndex, &list, [&items](int value) {
            if (value >= 0)
                items.clear();
        });
        QTest::mouseClick(wrappers(list).at(0), Qt::LeftButton);
        QCOMPARE(items.count(), 0);
        QTRY_COMPARE(wrappers(list).size(), 0);
    }

    // Setting Vertical emits nothing, so it is the starting orientation. Horizontal emits once and
    // lays the items out in a single row, with equal y and rising x.
    void orientation()
    {
        QObject owner;
        ObservableCollection items;
        for (const char* name : { "a", "b" })
            items.add(entry(&owner, name));
        ZListBox list;
        useLabels(list);
        list.setItems(&items);
        list.resize(300, 200);
        list.show();
        QSignalSpy changed(&list, &ZListBox::changedOrientation);
        list.setOrientation(Qt::Vertical);
        QCOMPARE(changed.count(), 0);
        list.setOrientation(Qt::Horizontal);
        QCOMPARE(changed.count(), 1);
        QTRY_COMPARE(shownTexts(list), QStringList({ "a", "b" }));
        const QList<ClickableWidget*> shown = wrappers(list);
        QTRY_COMPARE(shown.at(0)->y(), shown.at(1)->y());
        QVERIFY(shown.at(0)->x() < shown.at(1)->x());
        // The filler takes the rest of the row, so the items pack to the left.
        QVERIFY(shown.at(1)->geometry().right() < 200);
    }

    void contextAndStyle()
    {
        ZListBox list;
        // The list creates a collection of its own before any is set.
        ObservableCollection* own = list.getItems();
        QVERIFY(own);
        QObject notACollection;
        // A context that is not an ObservableCollection leaves the items unchanged. A collection
        // replaces them and emits itemsChanged once.
        list.setContext(&notACollection);
        QCOMPARE(list.getItems(), own);
        ObservableCollection other;
        QSignalSpy changed(&list, &ZListBox::itemsChanged);
        list.setContext(&other);
        QCOMPARE(list.getItems(), &other);
        QCOMPARE(changed.count(), 1);

        // Colours are written as #rrggbb and the width in px. The whole style sheet, including its
        // run of spaces, is compared exactly, so any change to the text format shows up here.
        list.setBackgroundAndBorder(QColor(0x10, 0x20, 0x30), 2, QColor(Qt::red));
        QScrollArea* area = list.findChild<QScrollArea*>();
        QCOMPARE(area->styleSheet(),
                 QStringLiteral("QScrollArea { background: #102030; border: 2px solid #ff0000; } "
                                "QScrollArea > QWidget > QWidget { background: #102030; }")
                     + QString(29, QLatin1Char(' '))
                     + QStringLiteral("QScrollArea > QWidget > QScrollBar { background: palette(base)}"));
        // The transparent style replaces the whole sheet, which now starts with a transparent
        // scroll area.
        list.setTransparentBackground();
        QVERIFY(area->styleSheet().startsWith(QStringLiteral("QScrollArea { background: transparent; }")));
    }

    // Until a caller chooses a background, the list's page takes the theme's
    // field colour, so the theme's text colour stays readable on it.
    void backgroundFollowsTheThemeUntilChosen()
    {
        StyleHelper* service = StyleHelper::Instance();
        // The themes are registered before the dark theme is selected, and its field colour must
        // be valid for the comparisons below.
        ThemeTesting::registerThemes();
        service->selectTheme(QStringLiteral("dark"));
        const QColor field = service->getThemeColor(QStringLiteral("--z-field-bg"));
        QVERIFY(field.isValid());

        ZListBox list;
        list.resize(200, 120);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QScrollArea* area = list.findChild<QScrollArea*>();
        QVERIFY(area && area->widget());
        // The centre pixel of the scroll area's page is compared with the dark field colour.
        const QImage dark = area->widget()->grab().toImage();
        QCOMPARE(QColor(dark.pixel(dark.width() / 2, dark.height() / 2)), field);

        // Switching the theme repaints the page in the new field colour, without any call on the
        // list.
        service->selectTheme(QStringLiteral("light"));
        const QImage light = area->widget()->grab().toImage();
        QCOMPARE(QColor(light.pixel(light.width() / 2, light.height() / 2)),
                 service->getThemeColor(QStringLiteral("--z-field-bg")));

        // Once a background has been chosen, a later theme switch keeps it in the style sheet.
        list.setBackground(QColor(0x10, 0x20, 0x30));
        service->selectTheme(QStringLiteral("dark"));
        QVERIFY(area->styleSheet().startsWith(QStringLiteral("QScrollArea { background: #102030;")));
        service->selectTheme(QStringLiteral("light"));
    }

    void clickableWidget()
    {
        ClickableWidget widget;
        widget.resize(50, 20);
        QSignalSpy highlighted(&widget, &ClickableWidget::changedIsHighlighted);
        // setIsHighlighted emits only when the value changes, so the second true emits nothing.
        widget.setIsHighlighted(true);
        widget.setIsHighlighted(true);
        QCOMPARE(highlighted.count(), 1);

        QSignalSpy clicked(&widget, &ClickableWidget::clicked);
        QSignalSpy right(&widget, &ClickableWidget::rightClicked);
        QSignalSpy released(&widget, &ClickableWidget::released);
        // A right click emits rightClicked and released, but not clicked.
        QTest::mouseClick(&widget, Qt::RightButton);
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(right.count(), 1);
        QCOMPARE(released.count(), 1);

        widget.show();
        bool cancelNext = true;
        // closing passes a bool by reference. Setting it to true vetoes the close, so close
        // returns false and the widget stays visible; once the close is allowed, it succeeds and
        // closed fires once.
        connect(&widget, &ClickableWidget::closing, &widget, [&](bool& cancel) { cancel = cancelNext; });
        QSignalSpy closed(&widget, &ClickableWidget::closed);
        QVERIFY(!widget.close());
        QVERIFY(widget.isVisible());
        cancelNext = false;
        QVERIFY(widget.close());
        QCOMPARE(closed.count(), 1);
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestListBox)
#include "tst_listbox.moc"
