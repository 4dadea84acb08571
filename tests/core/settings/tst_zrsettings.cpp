/*
 * Exercises ZRSettings through the TestSettings and Demo subclasses. It covers folder creation,
 * reloading missing, corrupt and valid files, autosave and the order of the signals it sends,
 * defaults, and failed saves. It also covers access by property name, the cached descriptor,
 * loading from texts and documents holding several components. SignalLog turns each signal into a
 * text entry so a case can compare a whole sequence at once, and ComponentWriter brings the
 * protected list writers into reach. The full-disk case runs in a child process, where a file size
 * limit makes writes fail.
 */
#include "testfiles.h"
#include "tests/core/testsettings.h"
#include "testsupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

using TestFiles::readAll;
using TestFiles::writeFile;

// Records the settings object's signals in the order they arrive.
class SignalLog
{
public:
    // Each connection uses the settings object as context, so it ends with that object. The
    // entries read "changed:" plus the property name, "saved", "reloaded" or "path".
    explicit SignalLog(ZRSettings* settings)
    {
        QObject::connect(settings, &ZRSettings::propertyChanged, settings,
                         [this](const QString& name) { entries.append(QStringLiteral("changed:") + name); });
        QObject::connect(settings, &ZRSettings::saved, settings, [this]() { entries.append(QStringLiteral("saved")); });
        QObject::connect(settings, &ZRSettings::reloaded, settings,
                         [this]() { entries.append(QStringLiteral("reloaded")); });
        QObject::connect(settings, &ZRSettings::filePathChanged, settings,
                         [this]() { entries.append(QStringLiteral("path")); });
    }
    QStringList entries;
};

// Reaches the protected list writers.
struct ComponentWriter : ZRSettings
{
    using ZRSettings::saveListFromString;
    using ZRSettings::writeComponentsToFile;
};

} // namespace

#ifdef Q_OS_LINUX
// A settings file of a few hundred bytes saved on a full disk, in both
// formats: the save fails and the old file keeps its bytes.
VASOMER_SCENARIO_KIND(settingsOnAFullDisk, TestSupport::AppKind::Gui)
{
    QTemporaryDir dir;
    QStringList results;
    // In the first pass each format is saved with no limit, and its bytes are kept as the
    // reference for the second pass.
    for (const ZRSettings::ZRSettingsFormat format : {ZRSettings::XML, ZRSettings::JSON}) {
        const QString path = dir.filePath(format == ZRSettings::XML ? QStringLiteral("s.xml") : QStringLiteral("s.json"));
        Demo settings(path);
        settings.setFormat(format);
        settings.setLastImportFolder(QStringLiteral("first"));
        // Failures are returned as the output, so the parent's comparison shows them.
        if (!settings.save())
            return QStringLiteral("setup failed");
        results.append(QString::fromUtf8(readAll(path)));
    }
    // A 16-byte limit is far below the few hundred bytes of either file, so no rewrite can finish.
    // "no limit" reports that the limit could not be set.
    if (!TestFiles::limitFileSize(16))
        return QStringLiteral("no limit");
    QString output;
    for (const ZRSettings::ZRSettingsFormat format : {ZRSettings::XML, ZRSettings::JSON}) {
        const QString path = dir.filePath(format == ZRSettings::XML ? QStringLiteral("s.xml") : QStringLiteral("s.json"));
        // Autosave is on, and the old file is reloaded before the change so that only the folder
        // value differs.
        Demo settings(path, true);
        settings.setFormat(format);
        settings.reload();
        settings.setLastImportFolder(QStringLiteral("second")); // saved at once, and fails
        // arg(bool) prints 0 or 1. The parent expects "0 kept;" for each format, XML first.
        const bool saved = settings.save();
        // Index 0 holds the XML reference and index 1 the JSON one, matching the order of the
        // first pass.
        const bool kept = QString::fromUtf8(readAll(path)) == results.at(format == ZRSettings::XML ? 0 : 1);
        output += QStringLiteral("%1 %2;").arg(saved).arg(kept ? QStringLiteral("kept") : QStringLiteral("lost"));
    }
    return output;
}
#endif

class TestZRSettings : public QObject
{
    Q_OBJECT

private slots:
    // The parent folders of the path are made at once, but the file waits for the first save. The
    // format defaults to XML, and the class name comes from the subclass.
    void constructionCreatesTheFoldersButNoFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a/b/Settings.xml"));
        TestSettings settings(path, true);
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("a/b"))).isDir());
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(settings.getFilepath(), path);
        QCOMPARE(settings.getAutoSave(), true);
        QCOMPARE(settings.getFormat(), ZRSettings::XML);
        QCOMPARE(settings.getClassName(), QStringLiteral("TestSettings"));
    }

    // A relative path is taken from the current directory. The previous directory is restored so
    // later cases start where they expect.
    void relativePathFolderIsMadeUnderTheCurrentDirectory()
    {
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        TestSettings settings(QStringLiteral("x/y/s.xml"));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("x/y"))).isDir());
        QDir::setCurrent(previous);
    }

    // Without a path, reload reports false and sends no signal.
    void reloadWithoutPathDoesNothing()
    {
        TestSettings settings;
        SignalLog log(&settings);
        QVERIFY(!settings.reload());
        QVERIFY(log.entries.isEmpty());
    }

    // The autosave after setCount(12) writes the file, which is then removed. Reload still
    // succeeds, sends only "reloaded", keeps 12 and writes nothing back.
    void reloadOfAMissingFileKeepsTheValues()
    {
        QTemporaryDir dir;
        TestSettings settings(dir.filePath(QStringLiteral("Settings.xml")), true);
        settings.setCount(12);
        QVERIFY(QFile::remove(settings.getFilepath()));
        SignalLog log(&settings);
        QVERIFY(settings.reload());
        QCOMPARE(log.entries, QStringList{QStringLiteral("reloaded")});
        QCOMPARE(settings.getCount(), 12);
        QVERIFY(!QFileInfo::exists(settings.getFilepath()));
    }

    // The file breaks off inside Text. Count 21 is applied, Text keeps its default "hello", and
    // only Count signals a change.
    void reloadOfACorruptFileAppliesWhatItCan()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Settings.xml"));
        QVERIFY(writeFile(path, "<TestSettings><Count>21</Count><Text>cut"));
        TestSettings settings(path, true);
        SignalLog log(&settings);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Settings file .* read only in part: ")));
        QVERIFY(settings.reload());
        QCOMPARE(settings.getCount(), 21);
        QCOMPARE(settings.getText(), QStringLiteral("hello"));
        QCOMPARE(log.entries, (QStringList{QStringLiteral("changed:Count"), QStringLiteral("reloaded")}));
        // Reading never writes: the damaged file is left for inspection.
        QCOMPARE(readAll(path), QByteArray("<TestSettings><Count>21</Count><Text>cut"));
    }

    // Each real change sends "changed" and then "saved", and the file matches saveToString byte
    // for byte. A second object reading the file gets the 4 back.
    void autosaveWritesTheWholeFileAfterEachChange()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Settings.xml"));
        TestSettings settings(path, true);
        SignalLog log(&settings);
        settings.setCount(4);
        QCOMPARE(log.entries, (QStringList{QStringLiteral("changed:Count"), QStringLiteral("saved")}));
        QCOMPARE(readAll(path), settings.saveToString().toUtf8());

        settings.setCount(4); // unchanged: nothing
        QCOMPARE(log.entries.size(), 2);

        TestSettings copy(path);
        QVERIFY(copy.reload());
        QCOMPARE(copy.getCount(), 4);
    }

    // The writer has no autosave, so its values reach disk only through the explicit save.
    void noAutosaveWhileReloading()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Settings.xml"));
        {
            TestSettings writer(path);
            writer.setCount(30);
            writer.setText(QStringLiteral("stored"));
            QVERIFY(writer.save());
        }
        const QByteArray stored = readAll(path);
        TestSettings settings(path, true);
        SignalLog log(&settings);
        // A receiver that changes another property while the file is read.
        QObject::connect(&settings, &ZRSettings::propertyChanged, &settings, [&settings](const QString& name) {
            if (name == QLatin1String("Count"))
                settings.setFlag(false);
        });
        QVERIFY(settings.reload());
        QCOMPARE(log.entries, (QStringList{QStringLiteral("changed:Count"), QStringLiteral("changed:Flag"),
                                           QStringLiteral("changed:Text"), QStringLiteral("reloaded")}));
        // Reloading with autosave on wrote nothing, not even for the receiver's change.
        QCOMPARE(readAll(path), stored);

        log.entries.clear();
        // The next change saves the whole state, so the Flag set to false by the receiver lands on
        // disk along with Count 31.
        settings.setCount(31);
        QCOMPARE(log.entries, (QStringList{QStringLiteral("changed:Count"), QStringLiteral("saved")}));
        QVERIFY(readAll(path).contains("<Count>31</Count>"));
        QVERIFY(readAll(path).contains("<Flag>false</Flag>"));
    }

    // With an empty path, autosave still sends "saved", yet nothing is created in the current
    // directory, and save() reports true.
    void autosaveWithoutPathStillSignalsSaved()
    {
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        TestSettings settings(QString(), true);
        SignalLog log(&settings);
        settings.setCount(8);
        QCOMPARE(log.entries, (QStringList{QStringLiteral("changed:Count"), QStringLiteral("saved")}));
        QVERIFY(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
        QDir::setCurrent(previous);
        QVERIFY(settings.save());
    }

    // While autosave is off, changes signal but leave the file as it was. Switching autosave back
    // on saves nothing by itself, hence three entries and the old bytes until save() is called.
    void autosaveOffKeepsTheFileUntilSaved()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Settings.xml"));
        TestSettings settings(path, true);
        settings.setCount(1);
        const QByteArray before = readAll(path);
        settings.setAutoSave(false);
        SignalLog log(&settings);
        settings.setCount(2);
        settings.setText(QStringLiteral("x"));
        settings.setFlag(false);
        settings.setAutoSave(true);
        QCOMPARE(readAll(path), before);
        QCOMPARE(log.entries.size(), 3);
        QVERIFY(settings.save());
        QCOMPARE(log.entries.last(), QStringLiteral("saved"));
        QCOMPARE(readAll(path), settings.saveToString().toUtf8());
    }

    // With autosave on, only properties that differ from their defaults signal, each followed by
    // "saved", in property order, then one "reloaded". The defaults are Count 3, Tint red and
    // Language ru_RU. Hidden is not stored, so it keeps 1.
    void loadDefaultsSignalsEveryChangeThenReloaded()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Settings.xml"));
        TestSettings settings(path);
        settings.setCount(50);
        settings.setTint(Qt::blue);
        settings.setLanguage(TestSettings::en_US);
        settings.setHidden(1);
        settings.setAutoSave(true);
        SignalLog log(&settings);
        settings.loadDefaults();
        QCOMPARE(log.entries, (QStringList{QStringLiteral("changed:Language"), QStringLiteral("saved"),
                                           QStringLiteral("changed:Count"), QStringLiteral("saved"),
                                           QStringLiteral("changed:Tint"), QStringLiteral("saved"),
                                           QStringLiteral("reloaded")}));
        QCOMPARE(settings.getCount(), 3);
        QCOMPARE(settings.getTint(), QColor(Qt::red));
        QCOMPARE(settings.getLanguage(), TestSettings::ru_RU);
        QCOMPARE(settings.getHidden(), 1); // not stored, so not reset
        QCOMPARE(readAll(path), settings.saveToString().toUtf8());
    }

    // The Byte default is kept as the number text "7", not as a character, so feeding defaultText
    // back through setTextValue gives 7 again.
    void byteDefaultStaysANumberAfterReset()
    {
        TestSettings settings;
        settings.setByte(200);
        MetaDescription* byte = settings.getPropertyByName(QStringLiteral("Byte"));
        QVERIFY(byte);
        byte->setDefault();
        QCOMPARE(byte->defaultText, QStringLiteral("7"));
        QCOMPARE(settings.getByte(), uchar(7));
        settings.setByte(200);
        QVERIFY(byte->setTextValue(byte->defaultText));
        QCOMPARE(settings.getByte(), uchar(7));
    }

    // A folder path or an empty path makes saveAs fail without touching the saved file.
    void failedSaveReportsFalseAndKeepsTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Settings.xml"));
        TestSettings settings(path);
        QVERIFY(settings.save());
        const QByteArray before = readAll(path);

        SignalLog log(&settings);
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Could not write")));
        QVERIFY(!settings.saveAs(dir.filePath(QStringLiteral("folder"))));
        QVERIFY(!settings.saveAs(QString()));

        // An autosave that cannot be written leaves the previous file intact.
        settings.setAutoSave(true);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Settings not saved to")));
        // The control character \x02 cannot appear in XML 1.0, so the autosave fails. Yet "saved"
        // is still sent and the file keeps its old bytes.
        settings.setText(QStringLiteral("bad\x02"));
        QCOMPARE(readAll(path), before);
        QCOMPARE(log.entries, (QStringList{QStringLiteral("changed:Text"), QStringLiteral("saved")}));

        settings.setFilepath(dir.filePath(QStringLiteral("folder")));
        settings.setText(QStringLiteral("good"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Could not write")));
        QVERIFY(!settings.save());
        // A failed save leaves the folder in the file's place as it was.
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder"))).isDir());
    }

    // Names are matched without regard to case and answer with the declared spelling, so "ratio"
    // finds "Ratio". Unknown names give the supplied fallback, an empty text, a null pointer, or
    // false from the setters. The text "3, 4" is parsed into QSize(3, 4).
    void valuesByName()
    {
        TestSettings settings;
        QCOMPARE(settings.getValue(QStringLiteral("count")).toInt(), 3);
        QCOMPARE(settings.getValue(QStringLiteral("nothing"), 42).toInt(), 42);
        QCOMPARE(settings.getTextValue(QStringLiteral("LANGUAGE")), QStringLiteral("ru_RU"));
        QCOMPARE(settings.getTextValue(QStringLiteral("nothing")), QString(""));
        QVERIFY(settings.containsProperty(QStringLiteral("hidden")));
        QVERIFY(!settings.containsProperty(QStringLiteral("nothing")));
        QVERIFY(settings.getPropertyByName(QStringLiteral("ratio")));
        QCOMPARE(settings.getPropertyByName(QStringLiteral("ratio"))->name, QStringLiteral("Ratio"));
        QVERIFY(!settings.getPropertyByName(QStringLiteral("nothing")));
        QVERIFY(settings.setTextValue(QStringLiteral("area"), QStringLiteral("3, 4")));
        QCOMPARE(settings.getArea(), QSize(3, 4));
        QVERIFY(settings.setValue(QStringLiteral("language"), QStringLiteral("en_US")));
        QCOMPARE(settings.getLanguage(), TestSettings::en_US);
        QVERIFY(!settings.setValue(QStringLiteral("nothing"), 1));
        QVERIFY(!settings.setTextValue(QStringLiteral("nothing"), QStringLiteral("1")));

        // Property order starts with Language and ends with Hidden. The variant map leaves out
        // only Hidden, hence one entry fewer than the names.
        const QStringList names = settings.getPropertiesNames();
        QCOMPARE(names.first(), QStringLiteral("Language"));
        QCOMPARE(names.last(), QStringLiteral("Hidden"));
        QVERIFY(!settings.getQVariantMap().contains(QStringLiteral("Hidden")));
        QCOMPARE(settings.getQVariantMap().size(), names.size() - 1);
    }

    // The descriptor is made once and has no parent. It keeps its address through
    // updateMetaDescriptor and holds one entry per property.
    void descriptorIsMadeOnceAndUpdatedInPlace()
    {
        TestSettings settings;
        AbstractMetaDescriptor* descriptor = settings.metaDescriptor();
        QCOMPARE(settings.metaDescriptor(), descriptor);
        QVERIFY(!descriptor->parent());
        settings.updateMetaDescriptor();
        QCOMPARE(settings.metaDescriptor(), descriptor);
        QCOMPARE(descriptor->count(), settings.getPropertiesNames().size());
    }

    // Loading XML text signals each changed value and then "reloaded". JSON and variant-map loads
    // signal changes only, with no "reloaded".
    void loadingFromTextsSignalsOnlyForXml()
    {
        TestSettings source;
        source.setCount(77);
        TestSettings settings;
        SignalLog log(&settings);
        QVERIFY(settings.loadFromXMLString(source.saveToString()));
        QCOMPARE(log.entries, (QStringList{QStringLiteral("changed:Count"), QStringLiteral("reloaded")}));
        log.entries.clear();
        QVERIFY(settings.loadFromJson(QStringLiteral("{\"Count\":5}")));
        QVERIFY(settings.loadFromQVariantMap({{QStringLiteral("Count"), 6}}));
        QCOMPARE(log.entries, (QStringList{QStringLiteral("changed:Count"), QStringLiteral("changed:Count")}));
        QCOMPARE(settings.getCount(), 6);
    }

    // Every setFilepath call signals, even with the same or an empty path, and a non-empty path
    // gets its folder made. The format enum is known to the meta-object system, so value 1 reads
    // back as "JSON".
    void filePathSignalsEveryTime()
    {
        QTemporaryDir dir;
        TestSettings settings;
        QSignalSpy spy(&settings, &ZRSettings::filePathChanged);
        const QString path = dir.filePath(QStringLiteral("n/s.xml"));
        settings.setFilepath(path);
        settings.setFilepath(path);
        settings.setFilepath(QString());
        QCOMPARE(spy.count(), 3);
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("n"))).isDir());
        settings.setFormat(ZRSettings::JSON);
        QCOMPARE(settings.getFormat(), ZRSettings::JSON);
        QCOMPARE(QString::fromLatin1(QMetaEnum::fromType<ZRSettings::ZRSettingsFormat>().valueToKey(1)),
                 QStringLiteral("JSON"));
    }

    // The item is trimmed before use, a blank item is refused and comparison is case-sensitive.
    // The result is true only when the list changed.
    void toggleItemInStringList_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("add");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("list");
        QTest::newRow("add present") << " b " << true << false << QStringList{"a", "b"};
        QTest::newRow("remove present") << " b " << false << true << QStringList{"a"};
        QTest::newRow("blank only") << "   " << true << false << QStringList{"a", "b"};
        QTest::newRow("add new") << "c " << true << true << QStringList{"a", "b", "c"};
        QTest::newRow("remove absent") << "c" << false << false << QStringList{"a", "b"};
        QTest::newRow("case matters") << "B" << false << false << QStringList{"a", "b"};
    }

    void toggleItemInStringList()
    {
        QFETCH(QString, item);
        QFETCH(bool, add);
        QFETCH(bool, result);
        QFETCH(QStringList, list);
        QStringList current{QStringLiteral("a"), QStringLiteral("b")};
        QCOMPARE(ZRSettings::toogleItemInStringList(current, item, add), result);
        QCOMPARE(current, list);
    }

    // Both rows break XML: \x02 is not an allowed character, and an element name cannot start with
    // a digit, as "1a" does.
    void componentDocumentRefusesValuesXmlCannotHold_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::newRow("forbidden character") << QStringLiteral("bad\x02") << QStringLiteral("ok");
        QTest::newRow("key that is no name") << QStringLiteral("good") << QStringLiteral("1a");
    }

    void componentDocumentRefusesValuesXmlCannotHold()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        TestSettings bad;
        bad.setText(text);
        bad.setItems({{key, QStringLiteral("v")}});
        Demo after;
        after.setLanguage(Demo::en_US);
        QList<ZRSettings*> list{&bad, &after};

        // The text keeps its structure: the refused value is left out, and
        // nothing written after it ends up inside its element.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Settings element TestSettings")));
        // The refused element is still opened and closed, so the Demo element after it parses on
        // its own.
        const QString xml = ZRSettings::writeComponentsToString(list);
        Demo readBack;
        QXmlStreamReader reader(xml);
        QVERIFY(reader.readNextStartElement()); // Component
        QVERIFY(reader.readNextStartElement());
        QCOMPARE(reader.name(), QStringLiteral("TestSettings"));
        reader.skipCurrentElement();
        QVERIFY(reader.readNextStartElement());
        QCOMPARE(reader.name(), QStringLiteral("Demo"));
        // Reads the Demo element's content into readBack, showing that the en_US written after the
        // refused element survived.
        readBack.metaDescriptor()->loadXmlContent(QStringLiteral("None"), reader);
        QVERIFY(!reader.hasError());
        QCOMPARE(readBack.getLanguage(), Demo::en_US);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("components.xml"));
        QVERIFY(writeFile(path, "old"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Settings element TestSettings")));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Settings not saved to")));
        // With a refused value the file save fails as a whole, and the old bytes "old" remain.
        QVERIFY(!ComponentWriter::saveListFromString(list, path));
        QCOMPARE(readAll(path), QByteArray("old"));

        QBuffer buffer;
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Settings element TestSettings")));
        ComponentWriter::writeComponentsToFile(buffer, list);
        // The buffer stays empty, because nothing is written when a value is refused.
        QVERIFY(buffer.data().isEmpty());
    }

    // An empty list gives a self-closing Component element. Otherwise each component becomes one
    // element, indented four spaces, with one child per stored property.
    void componentDocument()
    {
        QList<ZRSettings*> empty;
        QCOMPARE(ZRSettings::writeComponentsToString(empty),
                 QStringLiteral("<?xml version=\"1.0\"?>\n<Component/>\n"));

        Demo first;
        Demo second;
        second.setLanguage(Demo::en_US);
        QList<ZRSettings*> list{&first, &second};
        const QString expected = QStringLiteral(
            "<?xml version=\"1.0\"?>\n<Component>\n"
            "    <Demo>\n        <Language>ru_RU</Language>\n        <StartFullscreen>true</StartFullscreen>\n"
            "        <DatabaseSplitterRatio>0.2</DatabaseSplitterRatio>\n        <LastImportFolder></LastImportFolder>\n"
            "    </Demo>\n"
            "    <Demo>\n        <Language>en_US</Language>\n        <StartFullscreen>true</StartFullscreen>\n"
            "        <DatabaseSplitterRatio>0.2</DatabaseSplitterRatio>\n        <LastImportFolder></LastImportFolder>\n"
            "    </Demo>\n</Component>\n");
        QCOMPARE(ZRSettings::writeComponentsToString(list), expected);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("components.xml"));
        // The file save writes exactly the same text, and it fails on a folder path.
        QVERIFY(ComponentWriter::saveListFromString(list, path));
        QCOMPARE(QString::fromUtf8(readAll(path)), expected);
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Could not write")));
        QVERIFY(!ComponentWriter::saveListFromString(list, dir.filePath(QStringLiteral("folder"))));

        QBuffer buffer;
        ComponentWriter::writeComponentsToFile(buffer, list);
        QCOMPARE(QString::fromUtf8(buffer.data()), expected);
        // A device that is already open is left untouched, and only a closed one is written.
        QBuffer alreadyOpen;
        QVERIFY(alreadyOpen.open(QIODevice::ReadWrite));
        ComponentWriter::writeComponentsToFile(alreadyOpen, list);
        QVERIFY(alreadyOpen.data().isEmpty());
    }

    // Only finishing is checked, not the exit code. The output carries the result: one "0 kept;"
    // for XML and one for JSON.
    void fullDiskFailsAndKeepsTheOldFile()
    {
#ifdef Q_OS_LINUX
        const auto result = TestSupport::runScenario(QStringLiteral("settingsOnAFullDisk"));
        QVERIFY2(result.finished, qPrintable(result.errors));
        QCOMPARE(result.output, QStringLiteral("0 kept;0 kept;"));
#else
        QSKIP("file size limits are a Linux means of simulating a full disk");
#endif
    }
};

VASOMER_TEST_GUI_MAIN(TestZRSettings)
#include "tst_zrsettings.moc"
#include "tests/core/moc_testsettings.cpp"
