// The toolkit's one accessibility factory: the interface a widget class is
// given, for its subclasses too, and the first one given for a class holding.

#include "testsupport.h"

#include "widgets/helpers/accessiblefactory.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

// A widget class of its own, so installing an interface for it touches no toolkit class.
class Probe : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

// A subclass used to check that the interface installed for Probe also reaches classes derived
// from it.
class ProbeChild : public Probe
{
    Q_OBJECT

public:
    using Probe::Probe;
};

QAccessibleInterface* asGroup(QWidget* widget)
{
    // Gives the widget the Grouping role, which the checks look for.
    return new QAccessibleWidget(widget, QAccessible::Grouping);
}

QAccessibleInterface* asAlert(QWidget* widget)
{
    // The AlertMessage role marks the second installation, which must not take effect.
    return new QAccessibleWidget(widget, QAccessible::AlertMessage);
}

} // namespace

class TestAccessibleFactory : public QObject
{
    Q_OBJECT

private slots:
    void classGetsItsInterfaceOnce()
    {
        AccessibleFactory::install<Probe>(asGroup);
        // A second installation for the same class is expected to be ignored, so Probe keeps the
        // Grouping role.
        AccessibleFactory::install<Probe>(asAlert);
        Probe probe;
        ProbeChild child;
        QWidget plain;
        QAccessibleInterface* probeAccess = QAccessible::queryAccessibleInterface(&probe);
        QAccessibleInterface* childAccess = QAccessible::queryAccessibleInterface(&child);
        QAccessibleInterface* plainAccess = QAccessible::queryAccessibleInterface(&plain);
        QVERIFY(probeAccess && childAccess && plainAccess);
        QCOMPARE(probeAccess->role(), QAccessible::Grouping);
        // The subclass gets its parent class's interface.
        QCOMPARE(childAccess->role(), QAccessible::Grouping);
        // A plain QWidget is left to its default interface.
        QVERIFY(plainAccess->role() != QAccessible::Grouping);
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestAccessibleFactory)
#include "tst_accessiblefactory.moc"
