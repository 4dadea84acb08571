/*
 * Checks how the settings classes write and read their XML and JSON forms. Golden files fix the
 * exact bytes of saved documents, and data-driven rows trace single values through a save and a
 * reload. Further rows feed broken, truncated or out-of-range input to show which properties are
 * taken and which stay as they were. Each slot builds its own Demo, DemoItems or TestSettings
 * objects, so no state passes between slots, and files are written only inside a QTemporaryDir.
 * The helpers in the anonymous namespace find golden files and pull one element's text out of a
 * saved document.
 */
#include "testfiles.h"
#include "tests/core/testsettings.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

using TestFiles::readAll;

// Builds a golden file's path from the data directory the build defines; the macro and the literal
// join as adjacent string literals before QStringLiteral wraps them.
QString goldenPath(const char* name)
{
    return QStringLiteral(VASOMER_TEST_DATA_DIR "/settings/") + QLatin1String(name);
}

// Reads a golden file whole, so comparisons see its raw bytes, line endings included.
QByteArray golden(const char* name)
{
    return readAll(goldenPath(name));
}

// The text of the first element of that name in a document.
QString elementText(const QString& xml, const QString& name)
{
    QXmlStreamReader reader(xml);
    // The condition moves to the next start element; when that stops on an end element without
    // reaching the end, the loop keeps going, so nested and sibling elements are all visited.
    while (reader.readNextStartElement() || !reader.atEnd()) {
        // Names are compared case-sensitively and the first match returns, so a later element of
        // the same name is never seen.
        if (reader.isStartElement() && reader.name() == name)
            return reader.readElementText(QXmlStreamReader::IncludeChildElements);
        // readNextStartElement stops on an end element and returns false; stepping one token here
        // lets the next call go on to the following sibling.
        if (!reader.isStartElement())
            reader.readNext();
    }
    // A visible marker, so a missing element shows up in a failed comparison instead of matching
    // an expected empty text.
    return QStringLiteral("<missing>");
}

} // namespace

class TestSettingsFormats : public QObject
{
    Q_OBJECT

private slots:
    // The same document must come from saveToString and from saving to a file; the file comparison
    // also fixes the encoding and line endings.
    void demoDocumentIsByteExact()
    {
        Demo demo;
        VASOMER_COMPARE_GOLDEN(demo.saveToString().toUtf8(), goldenPath("demo.xml"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Settings.xml"));
        // metaDescriptor()->save writes the file at the given path and reports success as a bool.
        QVERIFY(demo.metaDescriptor()->save(path));
        VASOMER_COMPARE_GOLDEN(readAll(path), goldenPath("demo.xml")); // no BOM, LF only, one final line break
    }

    void stringMapDocumentIsByteExact()
    {
        DemoItems demo;
        // Keys are given as b then a, so the golden document fixes the order in which the map is
        // written.
        demo.setItems({{QStringLiteral("b"), QStringLiteral("2")}, {QStringLiteral("a"), QStringLiteral("1")}});
        VASOMER_COMPARE_GOLDEN(demo.saveToString().toUtf8(), goldenPath("demoitems.xml"));

        DemoItems other;
        // Reading the golden text into a fresh object must give back the same map, so writing and
        // reading agree on the map's element layout.
        QVERIFY(other.loadFromXMLString(QString::fromUtf8(golden("demoitems.xml"))));
        QCOMPARE(other.getItems(), demo.getItems());
    }

    void emptyStringMapIsAnEmptyElement()
    {
        DemoItems demo;
        const QString xml = demo.saveToString();
        // A default DemoItems has an empty map, written as a self-closing element at first-level
        // indentation; on failure the whole document is printed.
        QVERIFY2(xml.contains(QStringLiteral("\n    <Items/>\n")), qPrintable(xml));
        DemoItems other;
        // The other object starts with one entry, so reading the empty element must clear the map
        // rather than merely leave it empty.
        other.setItems({{QStringLiteral("x"), QStringLiteral("1")}});
        other.loadFromXMLString(xml);
        QVERIFY(other.getItems().isEmpty());
    }

    void stringMapTypeIsRecognised()
    {
        TestSettings settings;
        // propertyByName gives a null pointer when no property has that name, hence the check
        // before use; typeName is printed if the type is not seen as a string map.
        AbstractMetaDescription* items = settings.metaDescriptor()->propertyByName(QStringLiteral("Items"));
        QVERIFY(items);
        QVERIFY2(items->isStringMap(), qPrintable(items->typeName));
    }

    void readingTheDocumentBackChangesNothing()
    {
        Demo demo;
        // The golden document holds the defaults, so loading it into a default Demo must emit no
        // propertyChanged at all.
        QSignalSpy spy(&demo, &ZRSettings::propertyChanged);
        demo.loadFromXMLString(QString::fromUtf8(golden("demo.xml")));
        QCOMPARE(spy.count(), 0);

        // Each of the four properties is moved off its golden value, so the second load has to
        // restore all of them: ru_RU, fullscreen on, ratio 0.2 and an empty folder.
        demo.setLanguage(Demo::en_US);
        demo.setStartFullscreen(false);
        demo.setDatabaseSplitterRatio(0.7);
        demo.setLastImportFolder(QStringLiteral("/x"));
        demo.loadFromXMLString(QString::fromUtf8(golden("demo.xml")));
        QCOMPARE(demo.getLanguage(), Demo::ru_RU);
        QCOMPARE(demo.getStartFullscreen(), true);
        QCOMPARE(demo.getDatabaseSplitterRatio(), 0.2);
        QCOMPARE(demo.getLastImportFolder(), QString());
    }

    void roundTrip_data()
    {
        // Each row names a TestSettings property, a value to set, the exact text its element must
        // hold after saving and, where the text loses precision, the value that reading gives
        // back.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("readBack"); // invalid: the value itself

        // Doubles keep enough digits to give the same double back, so 0.1 + 0.2 keeps its trailing
        // 4 and needs no readBack value.
        QTest::newRow("double sum") << "Ratio" << QVariant(0.1 + 0.2) << "0.30000000000000004" << QVariant();
        // Large and tiny magnitudes switch to exponent form; 5e-324 is the smallest positive
        // subnormal double.
        QTest::newRow("double 1e21") << "Ratio" << QVariant(1e21) << "1e+21" << QVariant();
        QTest::newRow("double tiny") << "Ratio" << QVariant(5e-324) << "5e-324" << QVariant();
        QTest::newRow("double negative") << "Ratio" << QVariant(-0.125) << "-0.125" << QVariant();
        QTest::newRow("int") << "Count" << QVariant(-5) << "-5" << QVariant();
        QTest::newRow("bool") << "Flag" << QVariant(false) << "false" << QVariant();
        QTest::newRow("enum") << "Language" << QVariant::fromValue(TestSettings::en_US) << "en_US" << QVariant();
        // The expected text is the plain string, because elementText reads through
        // QXmlStreamReader, which undoes the escaping of <, >, & and quotes.
        QTest::newRow("string escaped") << "Text" << QVariant(QStringLiteral("a<b>&\"c\" \u044f"))
                                        << QStringLiteral("a<b>&\"c\" \u044f") << QVariant();
        // Line breaks and tabs inside a value must survive the save and the reload unchanged.
        QTest::newRow("line breaks and tabs") << "Text" << QVariant(QStringLiteral("a\nb\tc\n")) << "a\nb\tc\n"
                                              << QVariant();
        // An empty QString gives an empty element text, not the missing marker.
        QTest::newRow("empty string") << "Text" << QVariant(QString()) << "" << QVariant();
        // QPointF coordinates are written with six significant digits, so 0.123456789 becomes
        // 0.123457, and reading gives that rounded point as readBack.
        QTest::newRow("pointf six digits") << "Origin" << QVariant(QPointF(0.123456789, 2)) << "0.123457;2" << QVariant(QPointF(0.123457, 2));
        // Six significant digits also pick exponent form: 1e-7 prints as 1e-07 and 1234567 as
        // 1.23457e+06, which reads back as 1234570.
        QTest::newRow("pointf exponent") << "Origin" << QVariant(QPointF(1e-7, 1234567)) << "1e-07;1.23457e+06" << QVariant(QPointF(1e-7, 1234570));
        // Integer points and sizes join their two numbers with a semicolon.
        QTest::newRow("point") << "Cell" << QVariant(QPoint(3, -4)) << "3;-4" << QVariant();
        QTest::newRow("size") << "Area" << QVariant(QSize(10, 20)) << "10;20" << QVariant();
        // Byte arrays are written as Base64 text; the length 6 keeps the leading zero byte inside
        // the array.
        QTest::newRow("bytes") << "Blob" << QVariant(QByteArray("\x00\xff\x10xyz", 6)) << "AP8QeHl6" << QVariant();
        QTest::newRow("bytes padded") << "Blob" << QVariant(QByteArray("ab")) << "YWI=" << QVariant();
        QTest::newRow("empty bytes") << "Blob" << QVariant(QByteArray()) << "" << QVariant();
        // char is written as its number, here -1, not as a character.
        QTest::newRow("char") << "Letter" << QVariant::fromValue(char(-1)) << "-1" << QVariant();
        QTest::newRow("char max") << "Letter" << QVariant::fromValue(char(127)) << "127" << QVariant();
        // uchar is written in decimal at both ends of its range, 0 and 255.
        QTest::newRow("uchar") << "Byte" << QVariant::fromValue(uchar(255)) << "255" << QVariant();
        QTest::newRow("uchar zero") << "Byte" << QVariant::fromValue(uchar(0)) << "0" << QVariant();
        // Colours are written as # followed by the red, green and blue components in hex.
        QTest::newRow("colour") << "Tint" << QVariant(QColor(0x12, 0x34, 0x56)) << "#123456" << QVariant();
    }

    void roundTrip()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QFETCH(QVariant, readBack);

        TestSettings source;
        // setValue returns false when the value is refused, which would make the row meaningless,
        // so it is checked first.
        QVERIFY(source.setValue(name, value));
        const QString xml = source.saveToString();
        // Only the named element is compared here; the rest of the document is covered by the
        // comparison of whole documents at the end.
        QCOMPARE(elementText(xml, name), text);

        // Starts from other values so that reading has to change something.
        TestSettings target;
        // Every stored scalar property is moved, not only the row's, so the final document
        // comparison also shows that loading restored each of the others.
        target.setRatio(42);
        target.setCount(42);
        target.setFlag(true);
        target.setLanguage(TestSettings::ru_RU);
        target.setText(QStringLiteral("other"));
        target.setOrigin(QPointF(9, 9));
        target.setCell(QPoint(9, 9));
        target.setArea(QSize(9, 9));
        target.setBlob("other");
        target.setLetter('z');
        target.setByte(9);
        target.setTint(Qt::blue);
        target.loadFromXMLString(xml);
        // An invalid readBack means an exact round trip, so the source's own value is expected.
        QCOMPARE(target.getValue(name), readBack.isValid() ? readBack : source.getValue(name));
        // Saving the loaded object must reproduce the source document exactly, which holds even
        // for rounded points because their text is already rounded.
        QCOMPARE(target.saveToString(), xml);
    }

    void pointTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QPointF>("pointF");
        QTest::addColumn<QSize>("size");
        QTest::newRow("integers") << "3;4" << QPoint(3, 4) << QPointF(3, 4) << QSize(3, 4);
        // One number gives the zero point. The next rows show that integer points and sizes
        // truncate fractions, so 1.9 becomes 1, that only the first two parts are read, and that a
        // part that is not a number becomes 0 while the other is kept.
        QTest::newRow("one number") << "3" << QPoint(0, 0) << QPointF(0, 0) << QSize(0, 0);
        QTest::newRow("fractions") << "1.9;2.9" << QPoint(1, 2) << QPointF(1.9, 2.9) << QSize(1, 2);
        QTest::newRow("three parts") << "1;2;3" << QPoint(1, 2) << QPointF(1, 2) << QSize(1, 2);
        QTest::newRow("no number") << "x;5" << QPoint(0, 5) << QPointF(0, 5) << QSize(0, 5);
    }

    void pointTexts()
    {
        QFETCH(QString, text);
        QFETCH(QPoint, point);
        QFETCH(QPointF, pointF);
        QFETCH(QSize, size);
        TestSettings settings;
        // The same text goes into all three elements, because arg fills every %1.
        settings.loadFromXMLString(QStringLiteral("<R><Cell>%1</Cell><Origin>%1</Origin><Area>%1</Area></R>").arg(text));
        QCOMPARE(settings.getCell(), point);
        QCOMPARE(settings.getOrigin(), pointF);
        QCOMPARE(settings.getArea(), size);
    }

    // A coordinate an int cannot hold leaves an integer point or size as it
    // was, in a file and in a text value; a point of doubles takes it.
    void coordinatesBeyondInt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("expected"); // invalid: left as it was

        QTest::newRow("point, huge x") << "Cell" << "1e300;5" << QVariant();
        QTest::newRow("point, huge negative y") << "Cell" << "5;-1e300" << QVariant();
        // 2147483648 is one past INT_MAX and -2147483649 one below INT_MIN, so the limits are
        // tested exactly.
        QTest::newRow("point, just beyond") << "Cell" << "2147483648;0" << QVariant();
        QTest::newRow("point, just below") << "Cell" << "0;-2147483649" << QVariant();
        // NaN has no int value and is refused like an overflow.
        QTest::newRow("point, not a number") << "Cell" << "nan;1" << QVariant();
        // Fractions just inside the range truncate toward zero to INT_MAX and INT_MIN; INT_MIN is
        // written as -2147483647 - 1 because 2147483648 is not an int literal.
        QTest::newRow("point, at the limits") << "Cell" << "2147483647.9;-2147483648.9"
                                              << QVariant(QPoint(2147483647, -2147483647 - 1));
        QTest::newRow("size, huge") << "Area" << "1e300;5" << QVariant();
        // Only the height overflows, yet the whole size stays as it was.
        QTest::newRow("size, huge height") << "Area" << "5;3e9" << QVariant();
        // A negative width within range is taken as it stands.
        QTest::newRow("size, in range") << "Area" << "-1;2000000000" << QVariant(QSize(-1, 2000000000));
        // QPointF takes 1e300 because a double can hold it.
        QTest::newRow("point of doubles, huge") << "Origin" << "1e300;5" << QVariant(QPointF(1e300, 5));
    }

    void coordinatesBeyondInt()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QVariant, expected);
        // Both objects start from the same values, so before names what refused input must leave
        // in place.
        const auto preset = [](TestSettings& settings) {
            settings.setCell(QPoint(9, 9));
            settings.setArea(QSize(9, 9));
            settings.setOrigin(QPointF(9, 9));
        };

        TestSettings fromFile;
        preset(fromFile);
        const QVariant before = fromFile.getValue(name);
        // The root is named T, not TestSettings; documentFaults shows that the root name is not
        // checked.
        fromFile.loadFromXMLString(QStringLiteral("<T><%1>%2</%1><Count>8</Count></T>").arg(name, text));
        QCOMPARE(fromFile.getValue(name), expected.isValid() ? expected : before);
        QCOMPARE(fromFile.getCount(), 8); // the rest of the file is read

        TestSettings fromText;
        preset(fromText);
        // setTextValue takes comma-separated coordinates, so the semicolons are swapped, and its
        // bool result must say whether the value was taken.
        QCOMPARE(fromText.setTextValue(name, QString(text).replace(QLatin1Char(';'), QLatin1Char(','))),
                 expected.isValid());
        QCOMPARE(fromText.getValue(name), expected.isValid() ? expected : before);
    }

    // An enumeration property takes only its enumeration's keys and values,
    // from a file, JSON or a text; anything else leaves it as it was.
    void enumerationTakesOnlyItsValues_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("taken"); // else en_US stays; taken means ru_RU

        // en_US is 0 and ru_RU is 1, as the number rows and enumerationRefusesNumbersBySetValue
        // show; 12, -1 and 2 name no key here.
        QTest::newRow("xml, number beyond") << "xml" << "12" << false;
        QTest::newRow("xml, negative") << "xml" << "-1" << false;
        QTest::newRow("xml, beyond int") << "xml" << "99999999999" << false;
        QTest::newRow("xml, fraction") << "xml" << "1.5" << false;
        QTest::newRow("xml, empty") << "xml" << "" << false;
        QTest::newRow("xml, number") << "xml" << "1" << true;
        QTest::newRow("xml, key") << "xml" << "ru_RU" << true;
        // A key qualified with the class name is also accepted from XML.
        QTest::newRow("xml, scoped key") << "xml" << "TestSettings::ru_RU" << true;
        QTest::newRow("json, number beyond") << "json" << "12" << false;
        QTest::newRow("json, negative") << "json" << "-1" << false;
        QTest::newRow("json, fraction") << "json" << "1.5" << false;
        QTest::newRow("json, huge") << "json" << "1e300" << false;
        // A JSON string that holds a number is still checked against the enumeration and refused.
        QTest::newRow("json, text of a number beyond") << "json" << "\"12\"" << false;
        QTest::newRow("json, unknown key") << "json" << "\"xx_XX\"" << false;
        QTest::newRow("json, number") << "json" << "1" << true;
        QTest::newRow("json, key") << "json" << "\"ru_RU\"" << true;
        QTest::newRow("text, number beyond") << "text" << "2" << false;
        QTest::newRow("text, unknown key") << "text" << "xx_XX" << false;
        QTest::newRow("text, number") << "text" << "1" << true;
        QTest::newRow("text, key") << "text" << "ru_RU" << true;
    }

    void enumerationTakesOnlyItsValues()
    {
        QFETCH(QString, form);
        QFETCH(QString, input);
        QFETCH(bool, taken);
        TestSettings settings;
        settings.setLanguage(TestSettings::en_US);
        // The spy is created after en_US is set, so it counts only what the load emits: nothing
        // for refused input and exactly one signal for taken input.
        QSignalSpy changed(&settings, &TestSettings::changedLanguage);
        if (form == QLatin1String("xml")) {
            settings.loadFromXMLString(QStringLiteral("<T><Language>%1</Language><Count>8</Count></T>").arg(input));
            QCOMPARE(settings.getCount(), 8);
        } else if (form == QLatin1String("json")) {
            // loadFromJson returns true even when Language is refused, so a bad member fails only
            // itself.
            QVERIFY(settings.loadFromJson(QStringLiteral("{\"Language\": %1, \"Count\": 8}").arg(input)));
            QCOMPARE(settings.getCount(), 8);
        } else {
            // setTextValue is the only form here that reports the outcome for this one property,
            // so its result is compared with taken.
            QCOMPARE(settings.setTextValue(QStringLiteral("Language"), input), taken);
        }
        QCOMPARE(int(settings.getLanguage()), int(taken ? TestSettings::ru_RU : TestSettings::en_US));
        QCOMPARE(changed.size(), taken ? 1 : 0);
    }

    void enumerationRefusesNumbersBySetValue()
    {
        TestSettings settings;
        // Out-of-range and fractional numbers are refused and the default ru_RU stays; 0 is
        // accepted as en_US's number, and an enum QVariant is taken directly.
        QVERIFY(!settings.setValue(QStringLiteral("Language"), 12));
        QVERIFY(!settings.setValue(QStringLiteral("Language"), 0.5));
        QCOMPARE(settings.getLanguage(), TestSettings::ru_RU);
        QVERIFY(settings.setValue(QStringLiteral("Language"), 0));
        QCOMPARE(settings.getLanguage(), TestSettings::en_US);
        QVERIFY(settings.setValue(QStringLiteral("Language"), QVariant::fromValue(TestSettings::ru_RU)));
        QCOMPARE(settings.getLanguage(), TestSettings::ru_RU);
    }

    void documentFaults_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<int>("hidden");

        // Defaults: Count 3, Text "hello", Flag true, Hidden 9.
        QTest::newRow("well formed") << "<TestSettings><Count>5</Count><Text>t</Text><Flag>false</Flag></TestSettings>"
                                     << 5 << "t" << false << 9;
        // Truncation keeps what was read before the break: Count is taken, while the unfinished
        // Text keeps hello.
        QTest::newRow("truncated in an element")
            << "<TestSettings><Count>5</Count><Text>abc" << 5 << "hello" << true << 9;
        // An element cut off inside its start tag is not taken, but Text, closed before it, is.
        QTest::newRow("truncated after an element")
            << "<TestSettings><Count>5</Count><Text>t</Text><Fl" << 5 << "t" << true << 9;
        // The root name is not checked, so a document with another root still sets Count.
        QTest::newRow("wrong root") << "<VasomerSettings><Count>5</Count></VasomerSettings>" << 5 << "hello" << true << 9;
        // Element names match case-sensitively, so count and TEXT are ignored.
        QTest::newRow("case mismatch") << "<TestSettings><count>5</count><TEXT>t</TEXT></TestSettings>" << 3 << "hello"
                                       << true << 9;
        // A scalar element with child elements is refused as a whole and stays hello, and reading
        // goes on to take Flag.
        QTest::newRow("scalar with children")
            << "<T><Count>5</Count><Text>a<b/>c</Text><Flag>false</Flag></T>" << 5 << "hello" << true << 9;
        // Properties are found at any depth, inside unknown wrappers and next to elements with
        // attributes, and unknown names are skipped.
        QTest::newRow("unknown elements and wrappers")
            << "<Wrap><Foo><Bar x=\"1\"><Count>5</Count></Bar></Foo><Zed>1</Zed><Flag>false</Flag></Wrap>" << 5
            << "hello" << false << 9;
        // Hidden is not stored, so its element is ignored and Hidden keeps 9.
        QTest::newRow("not stored property ignored") << "<T><Hidden>1</Hidden><Count>4</Count></T>" << 4 << "hello"
                                                     << true << 9;
        // A Count that does not convert keeps 3 and does not stop Flag from being read.
        QTest::newRow("value that does not convert")
            << "<T><Count>abc</Count><Flag>false</Flag></T>" << 3 << "hello" << false << 9;
        // Repeated elements are applied in document order, so the last one wins.
        QTest::newRow("later element wins") << "<T><Count>4</Count><Count>6</Count></T>" << 6 << "hello" << true << 9;
        // Input that is not XML at all changes nothing.
        QTest::newRow("garbage") << "\x01\x02 not xml" << 3 << "hello" << true << 9;
        QTest::newRow("empty") << "" << 3 << "hello" << true << 9;
        // A mismatched end tag stops reading: Count before it is taken, Flag after it is not.
        QTest::newRow("mismatched end tag") << "<T><Count>4</Count></X><Flag>false</Flag>" << 4 << "hello" << true
                                            << 9;
    }

    void documentFaults()
    {
        QFETCH(QString, xml);
        QFETCH(int, count);
        QFETCH(QString, text);
        QFETCH(bool, flag);
        QFETCH(int, hidden);
        TestSettings settings;
        // The descriptor's loadFromXmlString must return true for every row, broken documents
        // included; faults show only in which values were taken.
        QVERIFY(settings.metaDescriptor()->loadFromXmlString(xml));
        QCOMPARE(settings.getCount(), count);
        QCOMPARE(settings.getText(), text);
        QCOMPARE(settings.getFlag(), flag);
        QCOMPARE(settings.getHidden(), hidden);
    }

    void unknownEnumKeyLeavesTheValue()
    {
        TestSettings settings;
        settings.setLanguage(TestSettings::en_US);
        // An unknown key is refused like a bad number, and the Count after it is still read.
        settings.loadFromXMLString(QStringLiteral("<T><Language>xx_XX</Language><Count>8</Count></T>"));
        QCOMPARE(settings.getLanguage(), TestSettings::en_US);
        QCOMPARE(settings.getCount(), 8);
    }

    void propertiesAfterAMapAreRead()
    {
        TestSettings source;
        // Byte and Tint are moved off their defaults, so reading them back shows that properties
        // following the map's nested elements are still read; one map value is empty.
        source.setItems({{QStringLiteral("k1"), QStringLiteral("v1")}, {QStringLiteral("k2"), QStringLiteral("")}});
        source.setByte(200);
        source.setTint(QColor(1, 2, 3));
        TestSettings target;
        target.loadFromXMLString(source.saveToString());
        QCOMPARE(target.getItems(), source.getItems());
        QCOMPARE(target.getByte(), uchar(200));
        QCOMPARE(target.getTint(), QColor(1, 2, 3));
    }

    void notStoredPropertyHasNoElement()
    {
        TestSettings settings;
        const QString xml = settings.saveToString();
        QVERIFY(!xml.contains(QStringLiteral("Hidden")));
        // A default document starts with an XML declaration without encoding, a root named after
        // the class, and Language as the first child at a four-space indent.
        QVERIFY(xml.startsWith(QStringLiteral("<?xml version=\"1.0\"?>\n<TestSettings>\n    <Language>ru_RU</Language>\n")));
        // Hidden is left out of the JSON form as well.
        QVERIFY(!settings.saveToJson().contains(QStringLiteral("Hidden")));
    }

    void saveFailsOnUnwritableDocuments_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        // Each row makes a document the writer cannot produce: text with a control character or a
        // lone surrogate, which XML 1.0 cannot hold, or a map key that is not a valid element
        // name.
        QTest::newRow("control character") << QStringLiteral("a\x01") << QStringLiteral("k");
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QStringLiteral("k");
        QTest::newRow("key with blank") << QStringLiteral("ok") << QStringLiteral("a b");
        QTest::newRow("key with digit first") << QStringLiteral("ok") << QStringLiteral("1a");
        QTest::newRow("key with colon") << QStringLiteral("ok") << QStringLiteral("a:b");
        QTest::newRow("empty key") << QStringLiteral("ok") << QString();
    }

    void saveFailsOnUnwritableDocuments()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Settings.xml"));
        // The constructor's path argument names the file that save writes to.
        TestSettings settings(path);
        QVERIFY(settings.save());
        const QByteArray before = readAll(path);
        // A first good save leaves a file, so the failed save can be shown to leave it unchanged.
        QVERIFY(!before.isEmpty());

        settings.setText(text);
        settings.setItems({{key, QStringLiteral("v")}});
        // ignoreMessage requires the debug message that a failed save logs and keeps it out of the
        // test log.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Settings not saved to")));
        QVERIFY(!settings.save());
        QCOMPARE(readAll(path), before);
        // The folder still holds only Settings.xml, so no temporary or partial file is left
        // behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Settings.xml")});
    }

    void saveFailsWhenTheTargetIsAFolder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Settings.xml"));
        // A folder with the file's name makes the target unwritable for both the XML and the JSON
        // save.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Settings.xml")));
        TestSettings settings(path);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Could not write")));
        QVERIFY(!settings.save());
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Could not write")));
        QVERIFY(!settings.metaDescriptor()->saveToJsonFile(path));
        // Neither failed save removes or replaces the folder.
        QVERIFY(QFileInfo(path).isDir());
    }

    void loadOfAMissingFileFails()
    {
        TestSettings settings;
        // Loading from a path that does not exist returns false in both forms.
        QVERIFY(!settings.metaDescriptor()->load(QStringLiteral("/nonexistent/Settings.xml")));
        QVERIFY(!settings.metaDescriptor()->loadFromJsonFile(QStringLiteral("/nonexistent/Settings.json")));
    }

    void jsonForms()
    {
        Demo demo;
        const QString compact = demo.saveToJsonString();
        // Compact JSON lists members sorted by name, as QJsonObject keeps its keys, and writes the
        // empty folder as an empty string.
        QCOMPARE(compact, QStringLiteral("{\"DatabaseSplitterRatio\":0.2,\"Language\":\"ru_RU\","
                                         "\"LastImportFolder\":\"\",\"StartFullscreen\":true}"));
        QCOMPARE(demo.saveToJsonByteArray(), compact);
        // The descriptor's byte array is the UTF-8 form of the same text.
        QCOMPARE(demo.metaDescriptor()->saveToJsonByteArray(), compact.toUtf8());
        const QString indented = demo.saveToJsonString(QJsonDocument::Indented);
        // Indented output uses four spaces and puts a space after each colon.
        QVERIFY(indented.contains(QStringLiteral("\n    \"Language\": \"ru_RU\",\n")));

        Demo other;
        other.setLanguage(Demo::en_US);
        other.setStartFullscreen(false);
        // 0.1 + 0.2 comes back through JSON unchanged, so JSON numbers keep full double precision
        // too.
        other.setDatabaseSplitterRatio(0.1 + 0.2);
        other.setLastImportFolder(QStringLiteral("C:/x"));
        QVERIFY(demo.loadFromJson(other.saveToJsonString()));
        QCOMPARE(demo.getLanguage(), Demo::en_US);
        QCOMPARE(demo.getStartFullscreen(), false);
        QCOMPARE(demo.getDatabaseSplitterRatio(), 0.1 + 0.2);
        QCOMPARE(demo.getLastImportFolder(), QStringLiteral("C:/x"));

        // Member names are exact.
        QVERIFY(demo.loadFromJson(QStringLiteral("{\"language\":\"ru_RU\"}")));
        // The lower-case member matches nothing, yet loadFromJson succeeds, so en_US from the
        // previous load stays.
        QCOMPARE(demo.getLanguage(), Demo::en_US);
    }

    void jsonFaults_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("message");
        // Each row pairs bad JSON with the debug message expected before loadFromJson returns
        // false; the empty text row waits for no message.
        QTest::newRow("array") << "[1,2]" << "JSON is not an object.";
        QTest::newRow("empty object") << "{}" << "JSON object is empty";
        QTest::newRow("garbage") << "{\"a\":" << "Failed to create JSON doc.";
        QTest::newRow("empty text") << "" << "";
    }

    void jsonFaults()
    {
        QFETCH(QString, json);
        QFETCH(QString, message);
        TestSettings settings;
        if (!message.isEmpty())
            QTest::ignoreMessage(QtDebugMsg,
                                 qPrintable(message + QStringLiteral(" AbstractMetaDescriptor::loadFromJson")));
        QVERIFY(!settings.loadFromJson(json));
        // A refused document leaves Count at its default 3.
        QCOMPARE(settings.getCount(), 3);
    }

    void jsonFileRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.json"));
        // The last constructor argument selects JSON, so save and reload use the JSON form at that
        // path.
        TestSettings source(path, false, nullptr, ZRSettings::JSON);
        source.setCount(11);
        source.setText(QStringLiteral("j"));
        QVERIFY(source.save());
        // The file holds exactly the compact JSON text, with nothing added.
        QCOMPARE(readAll(path), source.saveToJsonByteArray().toUtf8());
        TestSettings target(path, false, nullptr, ZRSettings::JSON);
        // reload reads the file at the constructor's path and returns true on success.
        QVERIFY(target.reload());
        QCOMPARE(target.getCount(), 11);
        QCOMPARE(target.getText(), QStringLiteral("j"));
    }

    void elementInALargerDocument()
    {
        TestSettings first;
        first.setCount(1);
        first.setOrigin(QPointF(0.5, 0.25));
        // Values of several kinds are moved off their defaults, so the embedded round trip covers
        // negative char, uchar, a map and bytes.
        first.setLetter(-3);
        first.setByte(250);
        first.setItems({{QStringLiteral("k"), QStringLiteral("v")}});
        first.setBlob("\x01\x02");
        Demo second;
        second.setLanguage(Demo::en_US);

        QString xml;
        // Both objects write into one Component element of a shared writer, and the reader later
        // finds the Demo content as its own element after the TestSettings content.
        QXmlStreamWriter writer(&xml);
        writer.setAutoFormatting(true);
        writer.writeStartDocument();
        writer.writeStartElement(QStringLiteral("Component"));
        QVERIFY(first.metaDescriptor()->saveXmlContent(writer));
        QVERIFY(second.metaDescriptor()->saveXmlContent(writer));
        // writeEndDocument also closes the Component element that is still open.
        writer.writeEndDocument();

        TestSettings readFirst;
        Demo readSecond;
        QXmlStreamReader reader(xml);
        // With Demo as the name, reading stops right on Demo's start element and leaves the reader
        // there for the second object.
        readFirst.metaDescriptor()->loadXmlContent(QStringLiteral("Demo"), reader);
        QVERIFY(reader.isStartElement());
        QCOMPARE(reader.name(), QStringLiteral("Demo"));
        // None matches no element, so the second read runs to the end of the document.
        readSecond.metaDescriptor()->loadXmlContent(QStringLiteral("None"), reader);
        QVERIFY(reader.atEnd());

        QCOMPARE(readFirst.getCount(), 1);
        QCOMPARE(readFirst.getOrigin(), QPointF(0.5, 0.25));
        QCOMPARE(readFirst.getLetter(), char(-3));
        QCOMPARE(readFirst.getByte(), uchar(250));
        QCOMPARE(readFirst.getItems(), first.getItems());
        QCOMPARE(readFirst.getBlob(), QByteArray("\x01\x02"));
        QCOMPARE(readSecond.getLanguage(), Demo::en_US);
        QCOMPARE(readFirst.getLanguage(), TestSettings::ru_RU); // Demo's element is not read into the first
    }
};

VASOMER_TEST_GUILESS_MAIN(TestSettingsFormats)
#include "tst_settingsformats.moc"
#include "tests/core/moc_testsettings.cpp"
