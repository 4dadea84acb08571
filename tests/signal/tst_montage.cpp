/*
 * Exercises Montage, an ordered list of heap-allocated AmplifierChannel pointers, through its
 * public and protected operations. The helpers in the anonymous namespace build channels and
 * montages, and the OpenMontage subclass exposes the protected calls to the tests. The tests cover
 * list editing and ownership, renumbering, JSON and line-based text loading and saving, copy and
 * move semantics, and how sample frequency and filter objects reach the channels. The last test
 * checks that filter objects shared between copies survive until their last holder clears its
 * channels.
 */
#include "signal/abstractfilter.h"
#include "signal/montage.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Reaches the protected operations.
class OpenMontage : public Montage
{
public:
    using Montage::Montage;
    using Montage::operator=;
    using Montage::createChannelFilterList;
    using Montage::getData;
    using Montage::makeNewListFromFile;
    using Montage::removeChannelFilterList;
};

// Allocates a channel on the heap and gives it a name; whichever montage or list receives the
// pointer takes ownership.
AmplifierChannel* channel(const QString& name, ChannelType type = EEG, int index = 0)
{
    auto* result = new AmplifierChannel(unsigned(index), 1.0f, type);
    result->setChannelName(name);
    return result;
}

// Heap-allocated so tests can hold it in a unique_ptr; the channels are appended in the order
// given.
Montage* montageOf(const QStringList& names)
{
    auto* montage = new Montage;
    for (const QString& name : names)
        montage->push_back(channel(name));
    return montage;
}

} // namespace

class TestMontage : public QObject
{
    Q_OBJECT
private slots:
    void emptyMontage()
    {
        Montage montage;
        QVERIFY(montage.empty());
        QCOMPARE(montage.size(), 0);
        QCOMPARE(montage.getCurrentSampleFreq(), 0.0f);
        QCOMPARE(montage.getMontageName(), QString());
        QCOMPARE(montage.getMontageFileName(), QString());
        QCOMPARE(int(montage.getType()), 0);
        // Indexing an empty montage yields nullptr rather than failing, which the later range
        // checks rely on.
        QCOMPARE(montage[0], nullptr);
    }

    void listOperations()
    {
        // The montage takes ownership of the listed pointers in the order given.
        Montage montage({channel("A"), channel("B"), channel("C")});
        QCOMPARE(montage.getChannelNames(), (QList<QString>{"A", "B", "C"}));
        QCOMPARE(montage[-1], nullptr);
        QCOMPARE(montage[3], nullptr);
        QCOMPARE(montage[1]->getName(), QString("B"));

        montage.insert(0, channel("Z"));
        // Inserting at an index equal to the size appends, so "E" lands after "C".
        montage.insert(4, channel("E"));
        QCOMPARE(montage.getChannelNames(), (QList<QString>{"Z", "A", "B", "C", "E"}));

        // Indexes outside 0..size-1 are ignored, so the size stays 5.
        montage.removeChannel(5); // outside: nothing
        montage.removeChannel(-1);
        QCOMPARE(montage.size(), 5);
        montage.removeChannel(0);
        QCOMPARE(montage.getChannelNames(), (QList<QString>{"A", "B", "C", "E"}));

        // The test expects resize not to grow the list past its current four channels.
        montage.resize(10);
        QCOMPARE(montage.size(), 4);
        montage.clearChannel();
        QVERIFY(montage.empty());
    }

    void eraseHandsTheChannelBack()
    {
        Montage montage({channel("A"), channel("B")});
        AmplifierChannel* a = montage[0];
        // Erase releases the removed channel to the caller and returns the channel that now
        // occupies that index.
        AmplifierChannel* next = montage.erase(0);
        QCOMPARE(next->getName(), QString("B"));
        QCOMPARE(montage.size(), 1);
        QCOMPARE(a->getName(), QString("A")); // still alive, ours now
        delete a;
        // An index past the end returns nullptr and leaves the list unchanged.
        QCOMPARE(montage.erase(1), nullptr);
        QCOMPARE(montage.size(), 1);
        AmplifierChannel* b = montage[0];
        // Removing the last channel still takes it out but returns nullptr, since nothing follows
        // it; the caller must delete it.
        QCOMPARE(montage.erase(0), nullptr); // the last one
        QVERIFY(montage.empty());
        delete b;
    }

    void numbering()
    {
        Montage montage({channel("A", EEG, 7), channel("B", ECG, 2), channel("C"),
                         channel("D", ECG)});
        // Renumbering sets each index to its 1-based position, overriding the 7, 2 and 0 given at
        // construction.
        montage.rebuildMontageChannelList();
        for (int i = 0; i < montage.size(); ++i)
            QCOMPARE(montage[i]->getIndex(), i + 1);
        // ECG channels are reported by their new numbers: "B" is at position 2 and "D" at position
        // 4.
        QCOMPARE(montage.getECGChannel(), (QSet<int>{2, 4}));
        Montage none({channel("A")});
        QVERIFY(none.getECGChannel().isEmpty());
    }

    void byName()
    {
        Montage montage({channel("Fz"), channel("Cz"), channel("Cz")});
        // With a duplicate name the first match wins; the lookup is case-sensitive, and an unknown
        // name gives -1.
        QCOMPARE(montage.getIndexByName("Cz"), 1);
        QCOMPARE(montage.getIndexByName("cz"), -1);
        QCOMPARE(montage.getIndexByName("Pz"), -1);
    }

    void channelDataList()
    {
        Montage montage({channel("A"), channel("B"), channel("C")});
        QList<ChannelData> data(5);
        for (int i = 0; i < data.size(); ++i) {
            data[i].color = QColor(Qt::red);
            data[i].text = QString::number(i);
        }
        // The list is cut to the montage's three channels and each entry gets its channel's name,
        // while the colour and text already there are kept.
        montage.makeChannelDataList(data);
        QCOMPARE(data.size(), 3);
        QCOMPARE(data[2].name, QString("C"));
        QCOMPARE(data[2].text, QString("2"));
        QCOMPARE(data[2].color, QColor(Qt::red));
        QList<ChannelData> grown;
        // An empty list grows to the montage's size with default entries, so no colour is set.
        montage.makeChannelDataList(grown);
        QCOMPARE(grown.size(), 3);
        QVERIFY(!grown[0].color.isValid());
    }

    void jsonFileName_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fileName");
        // The file name is the name plus ".xml", unless the name already contains ".xml". A
        // "file_name" key is not read. A non-string name counts as empty but still gets ".xml",
        // and a missing name leaves both fields empty.
        QTest::newRow("plain") << QByteArray("{\"name\":\"Default\"}") << "Default" << "Default.xml";
        QTest::newRow("contains .xml")
            << QByteArray("{\"name\":\"my.xml.old\"}") << "my.xml.old" << "my.xml.old";
        QTest::newRow("file_name ignored")
            << QByteArray("{\"name\":\"A\",\"file_name\":\"other.xml\"}") << "A" << "A.xml";
        QTest::newRow("name not a string") << QByteArray("{\"name\":5}") << "" << ".xml";
        QTest::newRow("no name") << QByteArray("{\"file_name\":\"x.xml\"}") << "" << "";
    }

    void jsonFileName()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, name);
        QFETCH(QString, fileName);
        // With no "chan_list" in the object, the montage is built with no channels.
        const Montage montage(QJsonDocument::fromJson(json).object());
        QCOMPARE(montage.getMontageName(), name);
        QCOMPARE(montage.getMontageFileName(), fileName);
        QVERIFY(montage.empty());
    }

    void jsonRoundTrip()
    {
        Montage montage({channel("Fp1", EEG, 1), channel("ECG", ECG, 2)});
        montage.setMontageName("Sleep");
        montage.setCurrentSampleFreq(500);
        montage[1]->setLPF(40);
        const QJsonObject json = montage.toJson();
        QCOMPARE(json.value("name").toString(), QString("Sleep"));
        // setMontageName does not derive a file name, so the saved "file_name" is empty.
        QCOMPARE(json.value("file_name").toString(), QString());
        QCOMPARE(json.value("chan_list").toArray().size(), 2);

        const Montage back(json);
        QCOMPARE(back.getMontageName(), QString("Sleep"));
        // Loading derives "Sleep.xml" from the name, as in jsonFileName.
        QCOMPARE(back.getMontageFileName(), QString("Sleep.xml"));
        // The montage's sample frequency is not restored from JSON.
        QCOMPARE(back.getCurrentSampleFreq(), 0.0f);
        QCOMPARE(back.size(), 2);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(back[i]->toJson(), montage[i]->toJson());
        // A channel built from JSON carries a filter sample frequency of 100, not the 500 set on
        // the montage it was saved from.
        QCOMPARE(back[1]->getFilterRef().sampleFreq, 100.0f);
    }

    void fromJsonAppends()
    {
        Montage montage({channel("Old")});
        // fromJson appends to the existing "Old" channel instead of replacing it; the non-object
        // element 7 still yields a channel with an empty name.
        montage.fromJson(QJsonDocument::fromJson(
                             "{\"chan_list\":[{\"name\":\"New1\"},{\"name\":\"New2\"},7]}")
                             .object());
        QCOMPARE(montage.getChannelNames(), (QList<QString>{"Old", "New1", "New2", ""}));
        QCOMPARE(montage.getMontageName(), QString()); // no "name": unchanged
    }

    void fromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QString>>("names");
        // Each line describes one channel as semicolon-separated key=value pairs.
        QTest::newRow("two lines")
            << "index=1;name=Fp1;type=EEG;g1=0;g2=0;scale=1;LPF=0;HPF=0;BSO=0\n"
               "index=2;name=Fp2;type=EEG;g1=0;g2=0;scale=1;LPF=0;HPF=0;BSO=0\n"
            << QList<QString>{"Fp1", "Fp2"};
        QTest::newRow("empty") << "" << QList<QString>{};
        // A lone carriage return still yields one unnamed channel, while fully empty text yields
        // none.
        QTest::newRow("carriage return only") << "\r" << QList<QString>{""};
        // The first line parses even without HPF and BSO, "rubbish" becomes a default channel, and
        // the blank line adds nothing.
        QTest::newRow("malformed line gives a default channel")
            << "index=1;name=Fp1;type=EEG;g1=0;g2=0;scale=1;LPF=0\nrubbish\n\n"
            << QList<QString>{"Fp1", ""};
    }

    void fromText()
    {
        QFETCH(QString, text);
        QFETCH(QList<QString>, names);
        OpenMontage montage({channel("Before")});
        // Loading text replaces the existing "Before" channel rather than appending to it.
        montage.makeNewListFromFile(text);
        QCOMPARE(montage.getChannelNames(), names);
        const Montage constructed(text);
        QCOMPARE(constructed.getChannelNames(), names);
    }

    void textRoundTrip()
    {
        Montage montage({channel("Fp1", EEG, 1), channel("Lead", ECG, 2)});
        montage[1]->setLPF(40);
        QByteArray text;
        for (int i = 0; i < montage.size(); ++i)
            text += montage[i]->makeTextView();
        const Montage back(QString::fromUtf8(text));
        QCOMPARE(back.size(), 2);
        QCOMPARE(back[1]->getName(), QString("Lead"));
        QCOMPARE(back[1]->getChannelType(), ECG);
        QCOMPARE(back[1]->getLPF(), 40.0f);
    }

    void assignment()
    {
        std::unique_ptr<Montage> source(montageOf({"A", "B", "C"}));
        source->fromJson(QJsonDocument::fromJson("{\"name\":\"Src\"}").object());
        source->setCurrentSampleFreq(250);
        OpenMontage target({channel("1"), channel("2"), channel("3"), channel("4"), channel("5")});
        target.setCurrentSampleFreq(1000);
        // Assignment copies the channels, name and file name and shrinks the target from five to
        // three channels, but the target keeps its own sample frequency of 1000.
        target = *source;
        QCOMPARE(target.getChannelNames(), (QList<QString>{"A", "B", "C"}));
        QCOMPARE(target.getMontageName(), QString("Src"));
        QCOMPARE(target.getMontageFileName(), QString("Src.xml"));
        QCOMPARE(target.getCurrentSampleFreq(), 1000.0f);
        // The channels are distinct objects, not shared pointers.
        QVERIFY(target[0] != (*source)[0]); // copies
        // Assigning from a pointer behaves like assigning from the object; assigning from itself
        // or from null leaves the target unchanged.
        target = source.get();
        QCOMPARE(target.size(), 3);
        target = target; // itself: nothing
        QCOMPARE(target.size(), 3);
        target = static_cast<const Montage*>(nullptr);
        QCOMPARE(target.size(), 3);
        QCOMPARE(target.getData()[2]->getName(), QString("C"));
    }

    void copyChannelsIntoOwnListChangesNothing()
    {
        std::unique_ptr<Montage> montage(montageOf({"A", "B"}));
        QList<AmplifierChannel*> out{channel("X")};
        // The list ends with exactly the montage's two channels, so "X" is not kept alongside
        // them; the test deletes what it receives.
        montage->copyChannels(out);
        QCOMPARE(out.size(), 2);
        QCOMPARE(out[1]->getName(), QString("B"));
        qDeleteAll(out);
    }

    void moveConstruction()
    {
        Montage source(QJsonDocument::fromJson("{\"name\":\"M\",\"chan_list\":[{\"name\":\"A\"}]}")
                           .object());
        source.setCurrentSampleFreq(200);
        Montage moved(std::move(source));
        QCOMPARE(moved.getMontageName(), QString("M"));
        QCOMPARE(moved.getMontageFileName(), QString("M.xml"));
        QCOMPARE(moved.getCurrentSampleFreq(), 200.0f);
        QCOMPARE(moved.size(), 1);
        // The moved-from montage is left with no channels, an empty name and a zero frequency.
        QCOMPARE(source.size(), 0);
        QCOMPARE(source.getMontageName(), QString());
        QCOMPARE(source.getCurrentSampleFreq(), 0.0f);
    }

    void sampleFrequencyReachesChannels()
    {
        OpenMontage montage({channel("A"), channel("B")});
        montage[0]->setLPF(30);
        montage[1]->setBSF(50);
        // Setting the montage's frequency pushes it into each channel's filter settings.
        montage.setCurrentSampleFreq(250);
        QCOMPARE(montage[0]->getFilterRef().sampleFreq, 250.0f);
        // Each channel with one filter set (an LPF of 30 on "A", a BSF of 50 on "B") gets one
        // filter object; removing the list empties them again.
        montage.createChannelFilterList();
        QCOMPARE(montage[0]->getFilterRef().filterObjects.size(), 1);
        QCOMPARE(montage[1]->getFilterRef().filterObjects.size(), 1);
        montage.removeChannelFilterList();
        QVERIFY(montage[0]->getFilterRef().filterObjects.isEmpty());
    }

    // Montage copies share the filter objects of the original's channels; any
    // order of destruction deletes each object once (sanitizer build).
    void copiesShareFilterObjects()
    {
        // Heap-allocated so it can be deleted before the copies that share its filter objects.
        auto* original = new OpenMontage({channel("A"), channel("B")});
        (*original)[0]->setLPF(30);
        (*original)[1]->setBSF(50);
        original->setCurrentSampleFreq(500);
        original->createChannelFilterList();
        // QPointer becomes null when the filter is deleted, which lets the test observe each
        // holder's release.
        QPointer<AbstractFilter> lowPass = (*original)[0]->getFilterRef().filterObjects.first();

        Montage copy;
        copy = *original;
        QList<AmplifierChannel*> loose;
        // copyChannels adds a third holder of the same filter objects, beside the original and
        // "copy".
        original->copyChannels(loose);
        QCOMPARE(copy[0]->getFilterRef().filterObjects.first(), lowPass.data());

        delete original; // removes its filter list, then its channels
        // Deleting the original leaves the filter alive because other holders remain.
        QVERIFY(!lowPass.isNull());
        // still usable through the copy
        QCOMPARE(copy[0]->getFilterRef().filterObjects.first()->Process(0.0f), 0.0f);
        qDeleteAll(loose);
        QVERIFY(!lowPass.isNull());
        copy.clearChannel();
        // Clearing the last holder's channels deletes the shared filter.
        QVERIFY(lowPass.isNull());
    }
};

VASOMER_TEST_GUILESS_MAIN(TestMontage)
#include "tst_montage.moc"
