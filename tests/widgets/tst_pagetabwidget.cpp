// PageTabWidget's least size: what its pages need in the room it gives them,
// whatever frame the style or a style sheet draws around them.

#include "testsupport.h"

#include "widgets/controls/pagetabbar.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

class TestPageTabWidget : public QObject
{
    Q_OBJECT

private slots:
    // The bar taking the keyboard focus is heard once, on the tab in front:
    // the tab reads as focused and the bar does not, since a screen reader
    // speaks only an object that reads focused. Before, the bar read as
    // focused beside its tab, and "V1" and "Devices" were heard at once. (The
    // order of the focus events told is checked on the bus, in the desktop
    // road: without a platform bridge Qt sends no accessibility events.)
    void focusHeardOnceOnTheTab()
    {
        QWidget stage;
        auto* layout = new QVBoxLayout(&stage);
        auto* before = new QLineEdit(&stage);
        before->setAccessibleName(QStringLiteral("Before"));
        layout->addWidget(before);
        auto* tabs = new PageTabWidget(&stage);
        tabs->tabBar()->setAccessibleName(QStringLiteral("Devices"));
        tabs->setFocusProxy(nullptr);
        tabs->setFocusPolicy(Qt::NoFocus);
        tabs->addTab(new QLabel(QStringLiteral("one")), QStringLiteral("V1"));
        tabs->addTab(new QLabel(QStringLiteral("two")), QStringLiteral("V2"));
        layout->addWidget(tabs);
        stage.show();
        QVERIFY(QTest::qWaitForWindowActive(&stage));
        before->setFocus();
        QTRY_VERIFY(before->hasFocus());

        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_VERIFY(tabs->tabBar()->hasFocus());
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(tabs->tabBar());
        QVERIFY(bar);
        QVERIFY2(!bar->state().focused, "the bar reads as focused beside its tab");
        QAccessibleInterface* tab = bar->child(0);
        QVERIFY(tab && tab->state().focused);
        QCOMPARE(tab->text(QAccessible::Name), QStringLiteral("V1"));
    }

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
