/*
 * Tests AmplifierChannel: its defaults and class-wide value lists, and how setting filter values
 * extends the offered lists. It also covers its text fields by index and its semicolon-separated
 * line and JSON forms in both directions. Finally it checks how filter objects are built, shared
 * between copies and deleted. OpenChannel exposes the protected setCurrentValue so its field
 * numbering can be checked against getTextValue, which numbers some fields differently. The
 * scenario channelTextUnderLocale runs in a child process started under a foreign locale, and
 * textFormsIgnoreLocale compares its printed result with fixed text.
 */
#include "signal/amplifierchannel.h"
#include "signal/butterworthfilter.h"
#include "signal/iirfilter.h"
#include "signal/notchfilter.h"
#include "testsupport.h"

#include <QJsonDocument>

namespace {

// Reaches the protected field setter.
class OpenChannel : public AmplifierChannel
{
public:
    using AmplifierChannel::setCurrentValue;
};

} // namespace

// The text forms are files and views shared between machines: they never
// follow the user's locale.
VASOMER_SCENARIO(channelTextUnderLocale)
{
    AmplifierChannel channel(2, 0.5f, ECG);
    channel.setChannelName("Lead");
    channel.setHPF(0.5f);
    channel.setLPF(70);
    // This line has seven parts, so only LPF follows scale; fields 5 and 7 read back its scale and
    // low-pass.
    const AmplifierChannel back(QStringLiteral("index=1;name=X;type=EEG;g1=0;g2=0;scale=2.5;LPF=0.25"));
    // Joins the text line, the filter view and three single fields with | into exactly the string
    // textFormsIgnoreLocale expects.
    return QString::fromUtf8(channel.makeTextView()) + channel.getTextFilterView() + "|"
        + back.getTextValue(5) + "|" + back.getTextValue(7) + "|" + channel.getTextValue(6);
}

class TestAmplifierChannel : public QObject
{
    Q_OBJECT
private slots:
    void defaults()
    {
        AmplifierChannel channel;
        QCOMPARE(channel.getIndex(), 0);
        QCOMPARE(channel.getName(), QString());
        QCOMPARE(channel.getChannelType(), EEG);
        QCOMPARE(channel.getScale(), 1.0f);
        QCOMPARE(channel.getGroup1(), 0u);
        QCOMPARE(channel.getGroup2(), 0u);
        QCOMPARE(channel.getLPF(), 0.0f);
        QCOMPARE(channel.getHPF(), 0.0f);
        QCOMPARE(channel.getBSF(), 0.0f);
        QCOMPARE(channel.getFilterRef().sampleFreq, 100.0f);
        QCOMPARE(channel.getFilterRef().lowPassValues, (QList<float>{0, 20, 30, 40, 50, 60, 70}));
        QCOMPARE(channel.getFilterRef().highPassValues,
                 (QList<float>{0, 0.5f, 1, 2, 5, 10, 20, 50}));
        QCOMPARE(channel.getFilterRef().notchValues, (QList<float>{0, 50, 60}));
        QCOMPARE(channel.getCurrentIndexLPF(), 0u);
        QVERIFY(channel.getFilterRef().filterObjects.isEmpty());

        // The three-argument constructor sets index, scale and type in that order.
        AmplifierChannel numbered(4, 2.5f, PPG);
        QCOMPARE(numbered.getIndex(), 4);
        QCOMPARE(numbered.getScale(), 2.5f);
        QCOMPARE(numbered.getChannelType(), PPG);
    }

    void classLists()
    {
        AmplifierChannel first;
        AmplifierChannel second;
        // The group range holds the texts 0 through 136, so it has 137 entries.
        QCOMPARE(AmplifierChannel::st_GroupRange.size(), 137);
        QCOMPARE(AmplifierChannel::st_GroupRange.first(), QString("0"));
        QCOMPARE(AmplifierChannel::st_GroupRange.last(), QString("136"));
        QCOMPARE(AmplifierChannel::st_TypeRange,
                 (QList<QString>{"EEG", "ECG", "EMG", "EOG", "Resp", "GSR", "PPG", "Temp"}));
        // The class list's first notch entry is "0 " with a trailing space, while getBSFValues
        // builds "0" from the numeric list.
        QCOMPARE(AmplifierChannel::st_BSFRange, (QList<QString>{"0 ", "50", "60"}));
        QCOMPARE(AmplifierChannel::st_LPFRange.size(), 7);
        QCOMPARE(AmplifierChannel::st_HPFRange.size(), 8);
        QCOMPARE(first.getBSFValues(), (QList<QString>{"0", "50", "60"}));
    }

    void filterValueLists()
    {
        AmplifierChannel channel;
        // A low-pass value not yet offered is appended and becomes the current index, 7 here;
        // setting 20 afterwards finds it at index 1 and adds nothing.
        channel.setLPF(25);
        QCOMPARE(channel.getFilterRef().lowPassValues,
                 (QList<float>{0, 20, 30, 40, 50, 60, 70, 25}));
        QCOMPARE(channel.getCurrentIndexLPF(), 7u);
        channel.setLPF(20);
        QCOMPARE(channel.getFilterRef().lowPassValues.size(), 8);
        QCOMPARE(channel.getCurrentIndexLPF(), 1u);
        channel.setHPF(0.5f);
        QCOMPARE(channel.getCurrentIndexHPF(), 1u);
        channel.setBSF(60);
        QCOMPARE(channel.getCurrentIndexBSF(), 2u);
        QCOMPARE(channel.getHPFValues().at(1), QString("0.5"));

        // setFilterData takes only the three values
        AmplifierChannel::Filters other;
        other.lowPass = 33;
        other.highPass = 3;
        other.notch = 55;
        other.sampleFreq = 500;
        other.lowPassValues = {1};
        AmplifierChannel target;
        target.setFilterData(other);
        QCOMPARE(target.getLPF(), 33.0f);
        QCOMPARE(target.getHPF(), 3.0f);
        QCOMPARE(target.getBSF(), 55.0f);
        // The target keeps its own sample rate and value lists.
        QCOMPARE(target.getFilterRef().sampleFreq, 100.0f);
        QCOMPARE(target.getFilterRef().lowPassValues.size(), 7);
        QCOMPARE(target.getCurrentIndexLPF(), 0u); // 33 is not in the list
    }

    void types_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::newRow("ECG") << "ECG" << int(ECG);
        QTest::newRow("Temp") << "Temp" << int(Temp);
        // Matching is case sensitive. "ecg", unknown text and empty text all give EEG, replacing
        // the GSR the channel started with.
        QTest::newRow("lower case") << "ecg" << int(EEG);
        QTest::newRow("unknown") << "XYZ" << int(EEG);
        QTest::newRow("empty") << "" << int(EEG);
    }

    void types()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        AmplifierChannel channel(1, 1, GSR);
        channel.setTextChannelType(text);
        QCOMPARE(int(channel.getChannelType()), type);
    }

    void typeOutOfRangeHasNoText()
    {
        AmplifierChannel channel;
        // Type 9 lies beyond the eight type names, so its text is empty.
        channel.setChannelType(ChannelType(9));
        QCOMPARE(channel.getTextType(), QString());
        channel.setChannelType(Resp);
        QCOMPARE(channel.getTextType(), QString("Resp"));
    }

    void textValues_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        // Fields in order are number, type, name, both groups, scale, high-pass, low-pass and
        // notch; fields 9 and -1 are out of range and give empty text.
        QTest::newRow("number") << 0 << "12";
        QTest::newRow("type") << 1 << "EOG";
        QTest::newRow("name") << 2 << "Fp1";
        QTest::newRow("G1") << 3 << "3";
        QTest::newRow("G2") << 4 << "136";
        QTest::newRow("scale") << 5 << "0.125";
        QTest::newRow("high-pass") << 6 << "0.5";
        QTest::newRow("low-pass") << 7 << "70";
        QTest::newRow("notch") << 8 << "50";
        QTest::newRow("beyond") << 9 << "";
        QTest::newRow("negative") << -1 << "";
    }

    void textValues()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        AmplifierChannel channel(12, 0.125f, EOG);
        channel.setChannelName("Fp1");
        channel.setGroup1(3);
        channel.setGroup2(136);
        channel.setHPF(0.5f);
        channel.setLPF(70);
        channel.setBSF(50);
        QCOMPARE(channel.getTextValue(field), text);
    }

    void setCurrentValueByTextNumbering_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("readBack"); // getTextValue field
        QTest::addColumn<QString>("expected");
        // setCurrentValue numbers name 1 and type 2 and puts low-pass before high-pass, the
        // reverse of getTextValue, so readBack names the field to read for each row.
        QTest::newRow("number") << 0 << "7" << 0 << "7";
        QTest::newRow("name") << 1 << "Cz" << 2 << "Cz";
        QTest::newRow("type") << 2 << "EMG" << 1 << "EMG";
        QTest::newRow("G1") << 3 << "9" << 3 << "9";
        QTest::newRow("G2") << 4 << "11" << 4 << "11";
        QTest::newRow("scale") << 5 << "2.5" << 5 << "2.5";
        QTest::newRow("low-pass") << 6 << "40" << 7 << "40";
        QTest::newRow("high-pass") << 7 << "1" << 6 << "1";
        QTest::newRow("notch") << 8 << "60" << 8 << "60";
        // Text that is not a number sets 0. Field 9 changes nothing, so the number stays at its
        // default of 0.
        QTest::newRow("not a number") << 5 << "abc" << 5 << "0";
        QTest::newRow("beyond changes nothing") << 9 << "5" << 0 << "0";
    }

    void setCurrentValueByTextNumbering()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(int, readBack);
        QFETCH(QString, expected);
        OpenChannel channel;
        channel.setCurrentValue(field, text);
        QCOMPARE(channel.getTextValue(readBack), expected);
        // a value set this way is not added to the offered values
        QCOMPARE(channel.getFilterRef().lowPassValues.size(), 7);
    }

    void textLine()
    {
        AmplifierChannel channel(1, 1.0f, EEG);
        channel.setChannelName("Fp1");
        // Scale 1 prints as 1, and the notch key is written as BSO.
        QCOMPARE(channel.makeTextView(),
                 QByteArray("index=1;name=Fp1;type=EEG;g1=0;g2=0;scale=1;LPF=0;HPF=0;BSO=0\n"));

        AmplifierChannel full(3, 0.1234567f, Temp);
        full.setChannelName(QString::fromUtf8("Kanal ä"));
        full.setGroup1(5);
        full.setGroup2(6);
        full.setLPF(40);
        full.setHPF(0.5f);
        full.setBSF(60);
        // Scale prints with six significant digits, so 0.1234567 becomes 0.123457, and reading the
        // line back gives that rounded value; the name keeps its UTF-8.
        QCOMPARE(full.makeTextView(),
                 QString::fromUtf8("index=3;name=Kanal ä;type=Temp;g1=5;g2=6;scale=0.123457;"
                                   "LPF=40;HPF=0.5;BSO=60\n")
                     .toUtf8());
        const AmplifierChannel back(QString::fromUtf8(full.makeTextView()));
        QCOMPARE(back.getIndex(), 3);
        QCOMPARE(back.getName(), full.getName());
        QCOMPARE(back.getChannelType(), Temp);
        QCOMPARE(back.getGroup1(), 5u);
        QCOMPARE(back.getGroup2(), 6u);
        QCOMPARE(back.getScale(), 0.123457f);
        QCOMPARE(back.getLPF(), 40.0f);
        QCOMPARE(back.getHPF(), 0.5f);
        QCOMPARE(back.getBSF(), 60.0f);
    }

    void parseText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fields"); // getTextValue 0..8 joined by "|"
        // Every field of a channel built from unusable text keeps its default.
        const QString untouched = "0|EEG||0|0|1|0|0|0";
        // At least seven parts are needed. Six leave the channel untouched, and HPF and BSO are
        // read only when present.
        QTest::newRow("seven parts")
            << "index=3;name=C3;type=ECG;g1=1;g2=2;scale=2;LPF=40" << "3|ECG|C3|1|2|2|0|40|0";
        QTest::newRow("six parts") << "index=3;name=C3;type=ECG;g1=1;g2=2;scale=2" << untouched;
        QTest::newRow("empty") << "" << untouched;
        QTest::newRow("garbage") << "no separators here" << untouched;
        // Keys are ignored; values are read by their position in the line.
        QTest::newRow("positions decide")
            << "a=5;b=Fz;c=EOG;d=0;e=0;f=1;g=0" << "5|EOG|Fz|0|0|1|0|0|0";
        // A value stops at the next equals sign, so name=a=b gives a.
        QTest::newRow("value ends at equals sign")
            << "index=1;name=a=b;type=EEG;g1=0;g2=0;scale=1;LPF=0" << "1|EEG|a|0|0|1|0|0|0";
        // A part without an equals sign gives an empty name, yet still takes a position, since the
        // type comes from the third part.
        QTest::newRow("part without equals sign is skipped")
            << "index=2;Fz;type=EMG;g1=0;g2=0;scale=1;LPF=0" << "2|EMG||0|0|1|0|0|0";
        QTest::newRow("not numbers read 0")
            << "index=x;name=N;type=PPG;g1=y;g2=z;scale=s;LPF=l;HPF=h;BSO=b"
            << "0|PPG|N|0|0|0|0|0|0";
        // The trailing carriage return and line feed are stripped from the last value, so BSO
        // reads 50.
        QTest::newRow("carriage return and line feed")
            << "index=4;name=O1;type=EEG;g1=0;g2=0;scale=1;LPF=30;HPF=1;BSO=50\r\n"
            << "4|EEG|O1|0|0|1|1|30|50";
        QTest::newRow("extra parts ignored")
            << "index=4;name=O1;type=EEG;g1=0;g2=0;scale=1;LPF=30;HPF=1;BSO=50;x=9;y=8"
            << "4|EEG|O1|0|0|1|1|30|50";
    }

    void parseText()
    {
        QFETCH(QString, text);
        QFETCH(QString, fields);
        const AmplifierChannel channel(text);
        QStringList values;
        for (int i = 0; i <= 8; ++i)
            values << channel.getTextValue(i);
        QCOMPARE(values.join('|'), fields);
    }

    void json()
    {
        const AmplifierChannel channel;
        const QJsonObject json = channel.toJson();
        // QJsonObject sorts keys, and the three filter values nest under filters.
        QCOMPARE(QJsonDocument(json).toJson(QJsonDocument::Compact),
                 QByteArray("{\"G1\":0,\"G2\":0,\"filters\":{\"BSF\":0,\"HPF\":0,\"LPF\":0},"
                            "\"index\":0,\"name\":\"\",\"scale\":1,\"type\":0}"));

        AmplifierChannel full(2, 0.5f, ECG);
        full.setChannelName("Lead II");
        full.setGroup1(7);
        full.setGroup2(8);
        full.setLPF(25);
        full.setHPF(0.5f);
        full.setBSF(50);
        full.getFilterRef().sampleFreq = 250;
        AmplifierChannel back(full.toJson());
        QCOMPARE(back.getIndex(), 2);
        QCOMPARE(back.getName(), QString("Lead II"));
        QCOMPARE(back.getChannelType(), ECG);
        QCOMPARE(back.getScale(), 0.5f);
        QCOMPARE(back.getGroup1(), 7u);
        QCOMPARE(back.getGroup2(), 8u);
        QCOMPARE(back.getLPF(), 25.0f);
        QCOMPARE(back.getHPF(), 0.5f);
        QCOMPARE(back.getBSF(), 50.0f);
        // neither the rate nor the value lists travel in JSON
        QCOMPARE(back.getFilterRef().sampleFreq, 100.0f);
        QCOMPARE(back.getFilterRef().lowPassValues.size(), 7);
    }

    void jsonMissingOrMistyped_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("fields");
        // A missing scale reads 0 here, unlike the text form's default of 1.
        QTest::newRow("empty object") << QByteArray("{}") << "0|EEG||0|0|0|0|0|0";
        // Values of the wrong JSON type read as 0 or empty and are not converted from strings; a
        // filters array gives no filter values.
        QTest::newRow("mistyped")
            << QByteArray("{\"index\":\"3\",\"name\":5,\"type\":\"ECG\",\"scale\":\"2\","
                          "\"filters\":[1,2]}")
            << "0|EEG||0|0|0|0|0|0";
        // Type 6 is PPG, the seventh type name, and a partial filters object sets only LPF.
        QTest::newRow("filters partly")
            << QByteArray("{\"scale\":1,\"type\":6,\"filters\":{\"LPF\":30}}")
            << "0|PPG||0|0|1|0|30|0";
    }

    void jsonMissingOrMistyped()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, fields);
        const AmplifierChannel channel(QJsonDocument::fromJson(json).object());
        QStringList values;
        for (int i = 0; i <= 8; ++i)
            values << channel.getTextValue(i);
        QCOMPARE(values.join('|'), fields);
    }

    void filterView()
    {
        AmplifierChannel channel;
        channel.setHPF(0.5f);
        channel.setLPF(70);
        channel.setBSF(50);
        // HP, LP and BS are each printed with six decimals.
        QCOMPARE(channel.getTextFilterView(), QString("HP:0.500000;LP:70.000000;BS:50.000000;"));
        channel.getFilterRef().lowPass = 10; // not through a setter: the text stays
        QCOMPARE(channel.getTextFilterView(), QString("HP:0.500000;LP:70.000000;BS:50.000000;"));
        channel.setLPF(30);
        QCOMPARE(channel.getTextFilterView(), QString("HP:0.500000;LP:30.000000;BS:50.000000;"));
    }

    void buildFilters()
    {
        AmplifierChannel channel;
        channel.setLPF(30);
        channel.setBSF(50);
        channel.getFilterRef().sampleFreq = 250;
        channel.createFilterObjects();
        const QList<AbstractFilter*> objects = channel.getFilterRef().filterObjects;
        // Only non-zero settings get an object, in the order low-pass, high-pass, notch; here that
        // makes a low-pass and a notch.
        QCOMPARE(objects.size(), 2);
        auto* lowPass = qobject_cast<ButterworthFilter*>(objects.at(0));
        QVERIFY(lowPass);
        QVERIFY(lowPass->firstStage());
        QCOMPARE(lowPass->firstStage()->sectionCount(), 2);
        QVERIFY(qobject_cast<NotchFilter*>(objects.at(1)));
        QCOMPARE(objects.at(1)->filterName(), QString("NotchFilter"));
        // A second call keeps the existing objects instead of building new ones.
        channel.createFilterObjects();
        QCOMPARE(channel.getFilterRef().filterObjects, objects);
        channel.removeFilterObjects();
        QVERIFY(channel.getFilterRef().filterObjects.isEmpty());

        AmplifierChannel all;
        all.setLPF(40);
        all.setHPF(1);
        all.setBSF(60);
        all.createFilterObjects();
        QCOMPARE(all.getFilterRef().filterObjects.size(), 3);
        QCOMPARE(all.getFilterRef().filterObjects.at(1)->filterName(), QString("ButterworthFilter"));
    }

    // Copies share the filter objects; each object is deleted exactly once,
    // and no copy is left holding a deleted one (checked by the sanitizer build).
    void copiesShareFilters()
    {
        QPointer<AbstractFilter> watched;
        auto* original = new AmplifierChannel;
        original->setLPF(30);
        original->createFilterObjects();
        // QPointer turns null when its object is deleted, which shows the moment the shared filter
        // goes.
        watched = original->getFilterRef().filterObjects.first();

        auto* byPointer = new AmplifierChannel(original);
        AmplifierChannel byCopy(*original);
        AmplifierChannel assigned;
        assigned.setBSF(50);
        assigned.createFilterObjects(); // replaced by the assignment below
        assigned = *original;
        QCOMPARE(byPointer->getFilterRef().filterObjects.first(), watched.data());
        QCOMPARE(assigned.getFilterRef().filterObjects.first(), watched.data());

        // Removing the objects from one holder, and then deleting two holders, leave the filter
        // alive while other copies still hold it.
        original->removeFilterObjects();
        QVERIFY(!watched.isNull());
        delete original;
        QVERIFY(!watched.isNull());
        delete byPointer;
        QVERIFY(!watched.isNull());
        // byCopy can still run the filter: zero input gives zero output.
        QCOMPARE(byCopy.getFilterRef().filterObjects.first()->Process(0.0f), 0.0f);
        byCopy.removeFilterObjects();
        QVERIFY(!watched.isNull());
        // Replacing the last holder's contents releases the final reference, and only then is the
        // filter deleted.
        assigned = AmplifierChannel();
        QVERIFY(watched.isNull());
    }

    void textFormsIgnoreLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("de_DE") << "de_DE.UTF-8";
        QTest::newRow("ru_RU") << "ru_RU.UTF-8";
    }

    void textFormsIgnoreLocale()
    {
        QFETCH(QString, locale);
        VASOMER_REQUIRE_LOCALE(locale);
        // The child process gets LC_ALL and LANG set to the locale, so it runs under that locale
        // from its start.
        const TestSupport::ChildResult result =
            TestSupport::runScenario("channelTextUnderLocale", {{"LC_ALL", locale}, {"LANG", locale}});
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.errors));
        // Every number keeps a decimal point; a locale writing decimal commas would change values
        // such as 0.5 and 2.5.
        QCOMPARE(result.output,
                 QString("index=2;name=Lead;type=ECG;g1=0;g2=0;scale=0.5;LPF=70;HPF=0.5;BSO=0\n"
                         "HP:0.500000;LP:70.000000;BS:0.000000;|2.5|0.25|0.5"));
    }

    void equalsByName()
    {
        AmplifierChannel channel;
        channel.setChannelName("Fz");
        // Comparing with a string matches the channel name, case sensitively.
        QVERIFY(channel == QString("Fz"));
        QVERIFY(!(channel == QString("fz")));
    }
};

VASOMER_TEST_GUILESS_MAIN(TestAmplifierChannel)
#include "tst_amplifierchannel.moc"
