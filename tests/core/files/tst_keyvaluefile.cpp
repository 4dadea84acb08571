/*
 * Tests KeyValueFile, which keeps string keys and values and saves them as an XML file of item,
 * key and value elements. The tests check the exact saved bytes, which calls write the file and
 * which signals they emit in what order, how reading copes with odd or broken XML,
 * case-insensitive lookup and how failed writes are handled. Each test takes its own file from one
 * temporary folder through freshPath. On Linux the full-disk case is a separate scenario that the
 * test runs with TestSupport::runScenario and then checks its output text.
 */
#include "core/files/keyvaluefile.h"
#include "testfiles.h"
#include "testsupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

using TestFiles::readAll;

using Map = QMap<QString, QString>;

} // namespace

#ifdef Q_OS_LINUX
// A small map saved on a full disk: the save fails and the old file stays.
VASOMER_SCENARIO(keyValueFileOnAFullDisk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kv.xml"));
    // With false as the third argument, setValue below does not write the file, so only the
    // explicit save calls touch the disk.
    KeyValueFile file(path, false, false);
    file.setValue(QStringLiteral("key"), QStringLiteral("old"));
    if (!file.save())
        return QStringLiteral("setup failed");
    const QByteArray old = readAll(path);
    // After this the file size limit is 16, which is below the size of the saved XML, so the
    // second save cannot finish.
    if (!TestFiles::limitFileSize(16))
        return QStringLiteral("no limit");
    file.setValue(QStringLiteral("key"), QStringLiteral("new"));
    // arg on a bool prints it as a number, so a failed save followed by an untouched file gives "0
    // kept".
    return QStringLiteral("%1 %2").arg(file.save()).arg(readAll(path) == old ? QStringLiteral("kept")
                                                                             : QStringLiteral("lost"));
}
#endif

class TestKeyValueFile : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Only grows, so each freshPath call gives a new name such as kv1.xml, then kv2.xml, and no
    // test sees another test's file.
    int m_counter = 0;

    QString freshPath() { return m_dir.filePath(QStringLiteral("kv%1.xml").arg(++m_counter)); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // A default-constructed object has no path, so save fails and reload emits no signal.
    void withoutPathNothingIsWritten()
    {
        KeyValueFile file;
        QSignalSpy loaded(&file, &KeyValueFile::loaded);
        QSignalSpy changed(&file, &KeyValueFile::valueChanged);
        QSignalSpy items(&file, &KeyValueFile::itemsChanged);
        QCOMPARE(file.size(), 0);
        QVERIFY(!file.save());
        file.reload();
        QCOMPARE(loaded.count() + changed.count() + items.count(), 0);
    }

    void goldenBytes()
    {
        KeyValueFile file(QString(), false, false);
        // The keys cover an empty key, blanks around a key and a value, XML special characters and
        // non-ASCII text. QMap sorts them, so the saved order can be compared byte for byte.
        file.setMap(Map{{QString(), QStringLiteral("empty key")},
                        {QStringLiteral("  spaced key  "), QStringLiteral("  spaced value \n")},
                        {QStringLiteral("a<b"), QStringLiteral("x & y")},
                        {QStringLiteral("quote"), QStringLiteral("say \"hi\" > 'bye'")},
                        {QStringLiteral("ключ"), QStringLiteral("значение")}});
        const QString path = freshPath();
        QVERIFY(file.saveAs(path));
        QCOMPARE(file.filename(), QString()); // saveAs keeps the object's own path
        // Any change to escaping, indentation or element order in the writer shows up here as a
        // byte difference.
        QCOMPARE(readAll(path), readAll(QStringLiteral(VASOMER_TEST_DATA_DIR "/keyvaluefile/golden.xml")));

        // Read back: keys as they were, values without their surrounding blanks.
        KeyValueFile back(path);
        QCOMPARE(back.keys(), file.keys());
        // The blanks are lost only on this save and read round trip: the "texts untouched" row
        // below shows that blanks in a hand-written file are read as they are.
        QCOMPARE(back.getValue(QStringLiteral("  spaced key  ")), QStringLiteral("spaced value"));
        QCOMPARE(back.getValue(QString()), QStringLiteral("empty key"));
        QCOMPARE(back.getValue(QStringLiteral("ключ")), QStringLiteral("значение"));
        QCOMPARE(back.getValue(QStringLiteral("quote")), QStringLiteral("say \"hi\" > 'bye'"));
        // In memory the value keeps its blanks.
        QCOMPARE(file.getValue(QStringLiteral("  spaced key  ")), QStringLiteral("  spaced value \n"));
    }

    void fullDiskFailsAndKeepsTheOldFile()
    {
#ifdef Q_OS_LINUX
        const auto result = TestSupport::runScenario(QStringLiteral("keyValueFileOnAFullDisk"));
        QVERIFY2(result.finished, qPrintable(result.errors));
        QCOMPARE(result.output, QStringLiteral("0 kept"));
#else
        QSKIP("file size limits are a Linux means of simulating a full disk");
#endif
    }

    void emptyMap()
    {
        const QString path = freshPath();
        KeyValueFile file(path);
        QVERIFY(file.save());
        // There is no newline after the empty root, so an empty map gives exactly these bytes.
        QCOMPARE(readAll(path), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<items/>"));
        KeyValueFile back(path);
        QCOMPARE(back.size(), 0);
    }

    void setValueWritesAndSignals()
    {
        const QString path = freshPath();
        KeyValueFile file(path);
        QStringList order;
        connect(&file, &KeyValueFile::valueChanged, this, [&order](const QString& key) { order << "value:" + key; });
        connect(&file, &KeyValueFile::itemsChanged, this, [&order] { order << "items"; });

        file.setValue(QStringLiteral("k"), QStringLiteral("1"));
        // For a new key valueChanged comes first and itemsChanged second.
        QCOMPARE(order, (QStringList{"value:k", "items"}));
        QCOMPARE(KeyValueFile(path).getValue(QStringLiteral("k")), QStringLiteral("1"));

        order.clear();
        QVERIFY(QFile::remove(path));
        file.setValue(QStringLiteral("k"), QStringLiteral("1")); // same value: still written and signalled
        // The key already exists, so itemsChanged is not emitted. The file is written again all
        // the same, which is why the deleted file exists once more.
        QCOMPARE(order, QStringList{"value:k"});
        QVERIFY(QFile::exists(path));
    }

    void withoutSaveAtOnce()
    {
        const QString path = freshPath();
        KeyValueFile file(path, true, false);
        QSignalSpy items(&file, &KeyValueFile::itemsChanged);
        file.setValue(QStringLiteral("a"), QStringLiteral("1"));
        file.setValue(QStringLiteral("b"), QStringLiteral("2"));
        file.setMap(Map{{"a", "1"}, {"b", "2"}});
        QVERIFY(!QFile::exists(path));
        // Three signals: one for each new key and one for setMap, which emits even when the
        // contents match. None of these calls wrote the file.
        QCOMPARE(items.count(), 3);

        // Removing a key writes at once all the same.
        file.removeKey(QStringLiteral("a"));
        QCOMPARE(items.count(), 4);
        QCOMPARE(KeyValueFile(path).keys(), QList<QString>{QStringLiteral("b")});

        // An absent key does nothing at all.
        QVERIFY(QFile::remove(path));
        file.removeKey(QStringLiteral("a"));
        QCOMPARE(items.count(), 4);
        QVERIFY(!QFile::exists(path));
    }

    void setMapReplacesAndSignals()
    {
        const QString path = freshPath();
        KeyValueFile file(path);
        file.setValue(QStringLiteral("old"), QStringLiteral("x"));
        QSignalSpy items(&file, &KeyValueFile::itemsChanged);
        file.setMap(Map{{"n", "1"}});
        file.setMap(Map{{"n", "1"}});
        // Each setMap emits itemsChanged, even the second call with identical contents. The saved
        // file then holds only the new map, so the old key is gone.
        QCOMPARE(items.count(), 2);
        QCOMPARE(KeyValueFile(path).keys(), QList<QString>{QStringLiteral("n")});
    }

    void reloadMerges()
    {
        const QString path = freshPath();
        QVERIFY(TestFiles::writeFile(path, "<items><item><key>B</key><value>new</value></item></items>"));
        KeyValueFile file(path, false, false);
        file.setMap(Map{{"A", "a"}, {"B", "old"}});
        QSignalSpy loaded(&file, &KeyValueFile::loaded);
        // reload merges: keys only in memory (A) stay, and keys in the file (B) take the value
        // from the file.
        file.reload();
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(file.getValue(QStringLiteral("A")), QStringLiteral("a"));
        QCOMPARE(file.getValue(QStringLiteral("B")), QStringLiteral("new"));

        // A missing file changes nothing and reports nothing.
        QVERIFY(QFile::remove(path));
        file.reload();
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(file.size(), 2);
    }

    void tolerantReading_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<Map>("expected");
        QTest::newRow("other root")
            << QByteArray("<?xml version=\"1.0\"?><list><item><key>k</key><value>v</value></item>"
                          "<item><key>m</key><value>w</value></item></list>")
            << Map{{"k", "v"}, {"m", "w"}};
        QTest::newRow("items nested anywhere")
            << QByteArray("<a><b><item><key>k</key><value>v</value></item></b><item><key>m</key><value>w</value></item></a>")
            << Map{{"k", "v"}, {"m", "w"}};
        QTest::newRow("value before key") << QByteArray("<items><item><value>v</value><key>k</key></item></items>")
                                          << Map{{"", "v"}};
        QTest::newRow("several values") << QByteArray("<items><item><key>k</key><value>1</value><value>2</value></item></items>")
                                        << Map{{"k", "2"}};
        QTest::newRow("texts untouched") << QByteArray("<items><item><key> k </key><value> v </value></item></items>")
                                         << Map{{" k ", " v "}};
        QTest::newRow("error keeps what came before")
            << QByteArray("<items><item><key>k</key><value>v</value></item><item><key>m</key><value>w</val></item></items>")
            << Map{{"k", "v"}};
        QTest::newRow("unknown element ends the item")
            << QByteArray("<items><item><key>k</key><other/><value>v</value></item>"
                          "<item><key>m</key><value>w</value></item></items>")
            << Map{{"m", "w"}};
        QTest::newRow("not xml") << QByteArray("\x01\x02garbage") << Map{};
        QTest::newRow("empty file") << QByteArray() << Map{};
    }

    void tolerantReading()
    {
        QFETCH(QByteArray, content);
        QFETCH(Map, expected);
        const QString path = freshPath();
        QVERIFY(TestFiles::writeFile(path, content));
        // true as the second argument makes the constructor read the file. false as the third
        // keeps the object from writing to it.
        KeyValueFile file(path, true, false);
        Map found;
        for (const QString& key : file.keys())
            found.insert(key, file.getValue(key));
        QCOMPARE(found, expected);
    }

    void caseInsensitiveAccess()
    {
        KeyValueFile file(QString(), false, false);
        file.setMap(Map{{"Alpha", "1"}, {"beta", "2"}});
        QVERIFY(!file.containsKey(QStringLiteral("ALPHA")));
        QVERIFY(file.containsKeyCaseInsensitive(QStringLiteral("ALPHA")));
        // indexOfKey ignores case and gives the position in QMap order, where "Alpha" is 0 and
        // "beta" is 1.
        QCOMPARE(file.indexOfKey(QStringLiteral("BETA")), 1);
        QCOMPARE(file.indexOfKey(QStringLiteral("gamma")), -1);
        bool found = false;
        QCOMPARE(file.getValueCaseInsensitive(QStringLiteral("aLpHa"), &found), QStringLiteral("1"));
        QVERIFY(found);
        QVERIFY(file.getValueCaseInsensitive(QStringLiteral("gamma"), &found).isNull());
        QVERIFY(!found);
        QVERIFY(file.getValue(QStringLiteral("alpha"), &found).isNull());
        QVERIFY(!found);

        QSignalSpy items(&file, &KeyValueFile::itemsChanged);
        QSignalSpy changed(&file, &KeyValueFile::valueChanged);
        // An existing key keeps its stored spelling "Alpha". Only the value changes, so
        // valueChanged carries "Alpha" and itemsChanged stays silent.
        file.setValueCaseInsensitive(QStringLiteral("ALPHA"), QStringLiteral("9"));
        QCOMPARE(file.keys(), (QList<QString>{"Alpha", "beta"}));
        QCOMPARE(file.getValue(QStringLiteral("Alpha")), QStringLiteral("9"));
        QCOMPARE(items.count(), 0);
        QCOMPARE(changed.takeFirst().at(0).toString(), QStringLiteral("Alpha"));
        file.setValueCaseInsensitive(QStringLiteral("Gamma"), QStringLiteral("3"));
        QCOMPARE(items.count(), 1);
        // QMap compares UTF-16 code units, so 'G' (0x47) sorts before 'b' (0x62) and the new key
        // lands between Alpha and beta.
        QCOMPARE(file.values(), (QList<QString>{"9", "3", "2"})); // keys Alpha, Gamma, beta
    }

    void setFilename()
    {
        const QString first = freshPath();
        const QString second = freshPath();
        QVERIFY(TestFiles::writeFile(second, "<items><item><key>there</key><value>1</value></item></items>"));
        KeyValueFile file(first, true, false);
        file.setValue(QStringLiteral("here"), QStringLiteral("1"));
        file.setFilename(first, true); // unchanged path: nothing happens
        QVERIFY(!QFile::exists(first));
        // A new path with true writes the current map there and ignores what the file held before,
        // so "there" is gone.
        file.setFilename(second, true); // written at once, not read
        QCOMPARE(file.filename(), second);
        QCOMPARE(KeyValueFile(second).keys(), QList<QString>{QStringLiteral("here")});
        const QString third = freshPath();
        // With false the path changes but nothing is written until save is called.
        file.setFilename(third, false);
        QVERIFY(!QFile::exists(third));
        QVERIFY(file.save());
        QVERIFY(QFile::exists(third));
    }

    void failedWritesAreReported()
    {
        KeyValueFile file(QString(), false, false);
        file.setValue(QStringLiteral("k"), QStringLiteral("v"));
        QVERIFY(!file.saveAs(m_dir.filePath(QStringLiteral("missing/folder/kv.xml"))));
        // Both targets fail: the first because its folder does not exist, the second because it is
        // a folder and not a file.
        QVERIFY(!file.saveAs(m_dir.path())); // a folder

        // A character XML cannot hold fails the write and leaves the saved file as it was.
        const QString path = freshPath();
        QVERIFY(file.saveAs(path));
        const QByteArray saved = readAll(path);
        file.setValue(QStringLiteral("bell"), QStringLiteral("ring\x07"));
        // XML 1.0 cannot hold the BEL control character 0x07, so the write fails and the file
        // saved before stays byte for byte.
        QVERIFY(!file.saveAs(path));
        QCOMPARE(readAll(path), saved);
    }

    void implicitWritesLogNothing()
    {
        // static because a lambda without captures is needed to convert to the QtMessageHandler
        // function pointer, and such a lambda can only reach static data.
        static QStringList messages;
        messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& message) { messages.append(message); });
        {
            // true as the third argument makes every change write at once, and each of those
            // writes fails because the folder does not exist.
            KeyValueFile file(m_dir.filePath(QStringLiteral("missing/folder/kv.xml")), false, true);
            file.setValue(QStringLiteral("k"), QStringLiteral("v"));
            file.setMap({{QStringLiteral("a"), QStringLiteral("b")}});
            file.removeKey(QStringLiteral("a"));
            // A folder as the target makes the immediate write fail once more.
            file.setFilename(m_dir.path(), true);
        }
        qInstallMessageHandler(previous);
        QCOMPARE(messages, QStringList());
    }
};

// Builds the test runner without a GUI application, so these tests need no display.
VASOMER_TEST_GUILESS_MAIN(TestKeyValueFile)
#include "tst_keyvaluefile.moc"
