// The keyboard hook: its key table, and keys typed into the application's
// windows (this system's stand-in for the desktop-wide hook).

#include "testsupport.h"

#include "core/platform/platformkeyboard.h"
#include "widgets/system/globalkeyboard.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QWindow>

namespace {

// Every signal of the hook, in the order they came.
struct Recorder
{
    // Each entry holds the signal name and the key: Qt keys in hex, raw codes in decimal.
    QStringList events;
    // The connections are kept so the destructor can cut exactly these and no other connections of
    // the singleton.
    QList<QMetaObject::Connection> connections;

    // Connects to all four signals of the singleton; no context object is passed, so the
    // connections last until they are disconnected explicitly.
    Recorder()
    {
        GlobalKeyboard* keyboard = GlobalKeyboard::Instance();
        connections << QObject::connect(keyboard, &GlobalKeyboard::keyPressed, [this](Qt::Key key) {
            events << QStringLiteral("pressed %1").arg(QString::number(int(key), 16));
        });
        connections << QObject::connect(keyboard, &GlobalKeyboard::keyPressedRaw, [this](uint32_t key) {
            events << QStringLiteral("pressedRaw %1").arg(key);
        });
        connections << QObject::connect(keyboard, &GlobalKeyboard::keyReleased, [this](Qt::Key key) {
            events << QStringLiteral("released %1").arg(QString::number(int(key), 16));
        });
        connections << QObject::connect(keyboard, &GlobalKeyboard::keyReleasedRaw, [this](uint32_t key) {
            events << QStringLiteral("releasedRaw %1").arg(key);
        });
    }
    // Disconnecting is required, since the lambdas capture this and the keyboard singleton
    // outlives every Recorder.
    ~Recorder()
    {
        for (const auto& connection : connections)
            QObject::disconnect(connection);
    }
};

QString hex(int key)
{
    // Writes a key as hex text the same way Recorder does, so expected lists can be built from
    // Qt::Key values.
    return QString::number(key, 16);
}

} // namespace

// Checks the hook's two code tables, then drives it with QTest key events sent to the window of a
// line edit, which the hook listens to.
class TestGlobalKeyboard : public QObject
{
    Q_OBJECT

    QLineEdit* m_field = nullptr;

    // Key events go to the line edit's QWindow, so they take the normal window event path that the
    // hook hears.
    QWindow* window() { return m_field->window()->windowHandle(); }

private slots:
    void initTestCase()
    {
        // A single line edit lives for the whole test class, so typed keys always have a target;
        // cleanupTestCase deletes it.
        m_field = new QLineEdit;
        m_field->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_field));
    }

    void cleanupTestCase()
    {
        GlobalKeyboard::Uninstall();
        delete m_field;
    }

    void cleanup()
    {
        // Each test starts with the hook removed; keysTyped checks that it is.
        GlobalKeyboard::Uninstall();
    }

    void keyTable_data()
    {
        // vk is the Windows virtual-key code; a key of 0 means the table has no entry for it.
        QTest::addColumn<uint>("vk");
        QTest::addColumn<int>("key"); // 0: none
        // Virtual key 13 maps to Key_Enter, not to Key_Return.
        QTest::newRow("return") << 13u << int(Qt::Key_Enter);
        QTest::newRow("control") << 17u << int(Qt::Key_Control);
        // The generic, left and right control codes all map to Key_Control, while the generic
        // shift and alt codes further down have no entry.
        QTest::newRow("left control") << 162u << int(Qt::Key_Control);
        QTest::newRow("right control") << 163u << int(Qt::Key_Control);
        QTest::newRow("escape") << 27u << int(Qt::Key_Escape);
        // Escape's Qt code used as input also maps to Escape.
        QTest::newRow("escape's own Qt code") << 0x1000000u << int(Qt::Key_Escape);
        QTest::newRow("space") << 32u << int(Qt::Key_Space);
        QTest::newRow("page up") << 33u << int(Qt::Key_PageUp);
        QTest::newRow("page down") << 34u << int(Qt::Key_PageDown);
        QTest::newRow("left") << 37u << int(Qt::Key_Left);
        QTest::newRow("up") << 38u << int(Qt::Key_Up);
        QTest::newRow("right") << 39u << int(Qt::Key_Right);
        QTest::newRow("down") << 40u << int(Qt::Key_Down);
        QTest::newRow("F1") << 112u << int(Qt::Key_F1);
        QTest::newRow("F7") << 118u << int(Qt::Key_F7);
        QTest::newRow("F12") << 123u << int(Qt::Key_F12);
        QTest::newRow("left shift") << 160u << int(Qt::Key_Shift);
        QTest::newRow("right shift") << 161u << int(Qt::Key_Shift);
        QTest::newRow("left alt") << 164u << int(Qt::Key_Alt);
        QTest::newRow("right alt") << 165u << int(Qt::Key_Alt);
        QTest::newRow("plus") << 187u << int(Qt::Key_Plus);
        QTest::newRow("minus") << 189u << int(Qt::Key_Minus);
        QTest::newRow("0") << 48u << int(Qt::Key_0);
        QTest::newRow("9") << 57u << int(Qt::Key_9);
        QTest::newRow("A") << 65u << int(Qt::Key_A);
        QTest::newRow("Z") << 90u << int(Qt::Key_Z);
        QTest::newRow("generic shift") << 16u << 0;
        QTest::newRow("generic alt") << 18u << 0;
        QTest::newRow("tab") << 9u << 0;
        QTest::newRow("F13") << 124u << 0;
        // 47, 64 and 91 lie just outside the digit range 48 to 57 and the letter range 65 to 90,
        // so these rows pin where those ranges end.
        QTest::newRow("before digits") << 47u << 0;
        QTest::newRow("between digits and letters") << 64u << 0;
        QTest::newRow("after letters") << 91u << 0;
        QTest::newRow("zero") << 0u << 0;
    }

    void keyTable()
    {
        QFETCH(uint, vk);
        QFETCH(int, key);
        QCOMPARE(int(GlobalKeyboard::getQKeyIndex(vk)), key);
        // Where the table has no entry, getQKeyIndex gives 0 while getQKey gives Qt::Key_unknown.
        QCOMPARE(int(GlobalKeyboard::getQKey(vk)), key == 0 ? int(Qt::Key_unknown) : key);
    }

    // This system's keys as the codes Windows would report for them.
    void virtualKeys_data()
    {
        QTest::addColumn<int>("key");
        // native is an extra native code that tells a left modifier from a right one; 0 where none
        // is given.
        QTest::addColumn<uint>("native");
        QTest::addColumn<uint>("vk");
        QTest::newRow("letter") << int(Qt::Key_Q) << 0u << 81u;
        QTest::newRow("digit") << int(Qt::Key_5) << 0u << 53u;
        QTest::newRow("F12") << int(Qt::Key_F12) << 0u << 123u;
        QTest::newRow("return") << int(Qt::Key_Return) << 0u << 13u;
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << 0u << 13u;
        // Without a native code, shift is reported as the left key, 160.
        QTest::newRow("shift, side unknown") << int(Qt::Key_Shift) << 0u << 160u;
        QTest::newRow("left shift") << int(Qt::Key_Shift) << 0xffe1u << 160u;
        QTest::newRow("right shift") << int(Qt::Key_Shift) << 0xffe2u << 161u;
        QTest::newRow("right control") << int(Qt::Key_Control) << 0xffe4u << 163u;
        QTest::newRow("left alt") << int(Qt::Key_Alt) << 0xffe9u << 164u;
        QTest::newRow("right alt") << int(Qt::Key_Alt) << 0xffeau << 165u;
        // Equals and plus come from one key, so both give 187.
        QTest::newRow("equals key") << int(Qt::Key_Equal) << 0u << 187u;
        QTest::newRow("plus") << int(Qt::Key_Plus) << 0u << 187u;
        QTest::newRow("minus") << int(Qt::Key_Minus) << 0u << 189u;
        QTest::newRow("tab") << int(Qt::Key_Tab) << 0u << 9u;
        // A key with no Windows counterpart gives 0.
        QTest::newRow("no code") << int(Qt::Key_Launch0) << 0u << 0u;
    }

    void virtualKeys()
    {
        QFETCH(int, key);
        QFETCH(uint, native);
        QFETCH(uint, vk);
        QCOMPARE(Platform::virtualKeyOfQtKey(key, native), vk);
    }

    void keysTyped()
    {
        QVERIFY(!GlobalKeyboard::IsInstalled());
        // The Recorder connects before the hook is installed, so the very first press is recorded.
        Recorder recorder;
        GlobalKeyboard::Install();
        QVERIFY(GlobalKeyboard::IsInstalled());

        QTest::keyPress(window(), Qt::Key_Shift);
        QTest::keyPress(window(), Qt::Key_A);
        QTest::keyRelease(window(), Qt::Key_A);
        QTest::keyRelease(window(), Qt::Key_Shift);
        // Tab has a raw code, 9, but no table entry, so its Qt signals carry Key_unknown; Return
        // comes out as Key_Enter with raw code 13.
        QTest::keyClick(window(), Qt::Key_Tab);
        QTest::keyClick(window(), Qt::Key_Return);
        // Each key gives its Qt signal and then its raw one, press before release, so Shift plus A
        // alone yields eight entries.
        const QStringList expected{
            "pressed " + hex(Qt::Key_Shift), "pressedRaw 160", "pressed " + hex(Qt::Key_A), "pressedRaw 65",
            "released " + hex(Qt::Key_A), "releasedRaw 65", "released " + hex(Qt::Key_Shift), "releasedRaw 160",
            "pressed " + hex(Qt::Key_unknown), "pressedRaw 9", "released " + hex(Qt::Key_unknown), "releasedRaw 9",
            "pressed " + hex(Qt::Key_Enter), "pressedRaw 13", "released " + hex(Qt::Key_Enter), "releasedRaw 13"};
        QCOMPARE(recorder.events, expected);
        // The keys still reach the window: the hook only listens.
        QCOMPARE(m_field->text(), QStringLiteral("a"));
        // The field is cleared so later tests start from empty text.
        m_field->clear();
    }

    // A held key repeats its press but not its release.
    void heldKey()
    {
        Recorder recorder;
        GlobalKeyboard::Install();
        // As the X server sends a held key: a release and a press marked as
        // repeats between the first press and the last release.
        QTest::simulateEvent(window(), true, Qt::Key_Down, Qt::NoModifier, QString(), false);
        QTest::simulateEvent(window(), false, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QTest::simulateEvent(window(), true, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QTest::simulateEvent(window(), false, Qt::Key_Down, Qt::NoModifier, QString(), false);
        // Two raw presses are counted, the first and the repeat, but only the final release; the
        // release marked as a repeat gives no signal.
        QCOMPARE(recorder.events.count(QStringLiteral("pressedRaw 40")), 2);
        QCOMPARE(recorder.events.count(QStringLiteral("releasedRaw 40")), 1);
    }

    void installTwiceAndRemoveTwice()
    {
        Recorder recorder;
        GlobalKeyboard* keyboard = GlobalKeyboard::Instance();
        // setInstalled returns the installed state, true both times; with the Install() after it,
        // one F5 click is still recorded only once.
        QVERIFY(keyboard->setInstalled(true));
        QVERIFY(keyboard->setInstalled(true));
        GlobalKeyboard::Install();
        QVERIFY(keyboard->isInstalled());
        QTest::keyClick(window(), Qt::Key_F5);
        // 116 is F5's code: F1's 112 plus four.
        QCOMPARE(recorder.events.count(QStringLiteral("pressedRaw 116")), 1);

        // setInstalled(false) returns the new state, false, and the Uninstall() after it leaves
        // the hook removed.
        QVERIFY(!keyboard->setInstalled(false));
        QVERIFY(!GlobalKeyboard::IsInstalled());
        GlobalKeyboard::Uninstall();
        QVERIFY(!GlobalKeyboard::IsInstalled());
        recorder.events.clear();
        QTest::keyClick(window(), Qt::Key_F5);
        // After removal the same key gives no signals at all.
        QVERIFY(recorder.events.isEmpty());

        // And once more after the removal.
        GlobalKeyboard::Install();
        QTest::keyClick(window(), Qt::Key_F5);
        QCOMPARE(recorder.events.count(QStringLiteral("pressedRaw 116")), 1);
    }

    void injectedKeys()
    {
        Recorder recorder;
        // The hook is not installed here, and the injected keys give only the two Qt-key signals,
        // with no raw ones.
        GlobalKeyboard::emitKeyPressed(Qt::Key_Space);
        GlobalKeyboard::emitKeyReleased(Qt::Key_Space);
        QCOMPARE(recorder.events,
                 (QStringList{"pressed " + hex(Qt::Key_Space), "released " + hex(Qt::Key_Space)}));
    }
};

VASOMER_TEST_WIDGETS_MAIN(TestGlobalKeyboard)
#include "tst_globalkeyboard.moc"
