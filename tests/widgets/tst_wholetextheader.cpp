// WholeTextHeader: a header text with no room for it cut at its end with an
// ellipsis (plain and under a style sheet, plain and highlighted in bold),
// and given whole in a tooltip only where it is cut.

#include "testsupport.h"

#include "widgets/tables/wholetextheader.h"

#include <QHelpEvent>
#include <QStandardItemModel>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QToolTip>
#include <QtTest>

namespace {

// What the header hands its style to paint a section.
class PaintedHeader : public WholeTextHeader
{
public:
    using WholeTextHeader::WholeTextHeader;

    // Builds the style option the header would pass its style for this section and returns its
    // text, which is the text as painted, possibly cut.
    QString paintedText(int logicalIndex) const
    {
        QStyleOptionHeader option;
        initStyleOption(&option);
        initStyleOptionForIndex(&option, logicalIndex);
        return option.text;
    }
};

} // namespace

class TestWholeTextHeader : public QObject
{
    Q_OBJECT

private slots:
    void cutAtItsEnd_data()
    {
        QTest::addColumn<QString>("styleSheet");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("cut");
        const QString sheet = QStringLiteral("QHeaderView::section { padding: 4px 6px; border: 1px solid gray; }");
        // At 400 pixels the text fits; at 60 it must be cut. Each width is tried plain, selected
        // and under a style sheet with padding and a border.
        QTest::newRow("wide") << QString() << false << 400 << false;
        QTest::newRow("narrow") << QString() << false << 60 << true;
        QTest::newRow("wide, selected") << QString() << true << 400 << false;
        QTest::newRow("narrow, selected") << QString() << true << 60 << true;
        QTest::newRow("style sheet, wide") << sheet << false << 400 << false;
        QTest::newRow("style sheet, narrow") << sheet << false << 60 << true;
        QTest::newRow("style sheet, narrow, selected") << sheet << true << 60 << true;
    }
    void cutAtItsEnd()
    {
        QFETCH(QString, styleSheet);
        QFETCH(bool, selected);
        QFETCH(int, width);
        QFETCH(bool, cut);
        const QString text = QStringLiteral("Комментарий к записи");
        QStandardItemModel model(2, 2);
        model.setHorizontalHeaderLabels({text, QStringLiteral("P")});
        QTableView table;
        table.setStyleSheet(styleSheet);
        auto* header = new PaintedHeader(Qt::Horizontal, &table);
        // With section highlighting on, selecting column 0 highlights its section, which is the
        // bold case the cut text must also fit.
        header->setHighlightSections(true);
        table.setHorizontalHeader(header);
        table.setModel(&model);
        table.setSelectionBehavior(QAbstractItemView::SelectColumns);
        header->setSectionResizeMode(QHeaderView::Fixed);
        // Fixed resizing and a minimum section size of 1 keep section 0 at exactly width pixels,
        // even at 60.
        header->setMinimumSectionSize(1);
        header->resizeSection(0, width);
        table.resize(width + 200, 200);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        if (selected)
            table.selectColumn(0);

        QCOMPARE(header->isCut(0), cut);
        const QString painted = header->paintedText(0);
        if (cut) {
            // A cut text ends with the ellipsis character U+2026, and what comes before it must be
            // the start of the whole text.
            QVERIFY2(painted.endsWith(QChar(0x2026)) && text.startsWith(painted.chopped(1)), qPrintable(painted));
            // Bold where highlighted: what is painted has room in bold too.
            QFont font = header->font();
            font.setBold(selected);
            QVERIFY(QFontMetrics(font).horizontalAdvance(painted) <= width);
        } else {
            QCOMPARE(painted, text);
        }

        // The tooltip says the whole text only where it is cut.
        QToolTip::hideText();
        // Any earlier tooltip is closed first, so isVisible afterwards reflects only this event.
        QTRY_VERIFY(!QToolTip::isVisible());
        // The middle of section 0, in viewport coordinates, is where the help event is sent.
        const QPoint middle(header->sectionViewportPosition(0) + width / 2, header->height() / 2);
        QHelpEvent help(QEvent::ToolTip, middle, header->viewport()->mapToGlobal(middle));
        QCoreApplication::sendEvent(header->viewport(), &help);
        QCOMPARE(QToolTip::isVisible() && QToolTip::text() == text, cut);
        QToolTip::hideText();
    }

    // The model's own tooltip for a section follows the whole text.
    void modelsTooltipFollows()
    {
        QStandardItemModel model(1, 1);
        model.setHorizontalHeaderLabels({QStringLiteral("Comment of the record")});
        model.setHeaderData(0, Qt::Horizontal, QStringLiteral("What was noted"), Qt::ToolTipRole);
        QTableView table;
        auto* header = new WholeTextHeader(Qt::Horizontal, &table);
        table.setHorizontalHeader(header);
        table.setModel(&model);
        header->setMinimumSectionSize(1);
        // At 40 pixels the label is surely cut, so the tooltip shows the whole label, then a
        // newline, then the model's own tooltip.
        header->resizeSection(0, 40);
        table.resize(300, 200);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        const QPoint middle(20, header->height() / 2);
        QHelpEvent help(QEvent::ToolTip, middle, header->viewport()->mapToGlobal(middle));
        QCoreApplication::sendEvent(header->viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("Comment of the record\nWhat was noted"));
        QToolTip::hideText();
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestWholeTextHeader)
#include "tst_wholetextheader.moc"
