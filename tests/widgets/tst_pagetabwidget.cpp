// PageTabWidget's least size: what its pages need in the room it gives them,
// whatever frame the style or a style sheet draws around them.

#include "testsupport.h"

#include "widgets/controls/pagetabbar.h"

#include <QLabel>
#include <QVBoxLayout>

class TestPageTabWidget : public QObject
{
    Q_OBJECT

private slots:
    // Laid out at its least width, the tab widget gives the page in front
    // the page's least width, no more and no less: with the program's pane
    // (no frame, from its style sheet), a pane with a frame of the style
    // sheet's, and the style's own frame. Qt's hint counted a frame where the
    // style sheet had none, and a page whose least width follows its width
    // grew by it at every layout.
    void leastWidthGivesThePagesTheirs_data()
    {
        QTest::addColumn<QString>("styleSheet");
        QTest::newRow("pane without frame") << QStringLiteral("QTabWidget::pane { border: 0; margin-top: 0 }");
        QTest::newRow("pane with a frame") << QStringLiteral("QTabWidget::pane { border: 3px solid black }");
        QTest::newRow("the style's pane") << QString();
    }
    void leastWidthGivesThePagesTheirs()
    {
        QFETCH(QString, styleSheet);
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* tabs = new PageTabWidget;
        tabs->setStyleSheet(styleSheet);
        layout->addWidget(tabs);
        auto* front = new QLabel(QStringLiteral("front"));
        front->setMinimumWidth(260);
        auto* behind = new QLabel(QStringLiteral("behind"));
        behind->setMinimumWidth(240);
        tabs->addTab(front, QStringLiteral("V1"));
        tabs->addTab(behind, QStringLiteral("V2"));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        host.resize(host.minimumSizeHint().width(), 200);
        QTRY_COMPARE(host.width(), host.minimumSizeHint().width());
        layout->activate();
        QCOMPARE(front->width(), 260);

        // The page in front asks for more: it is given that, again exactly.
        front->setMinimumWidth(300);
        host.resize(host.minimumSizeHint().width(), 200);
        layout->activate();
        QCOMPARE(front->width(), 300);
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestPageTabWidget)
#include "tst_pagetabwidget.moc"
