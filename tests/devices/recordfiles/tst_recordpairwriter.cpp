// The one way a record's pair comes into a folder (RecordPairWriter), cut
// short at every step, and the tidy that reads exactly what it leaves: what
// the writer made is completed or removed, and nothing else is touched.

#include "devices/recordfiles/recordpairwriter.h"
#include "signal/edfwriter.h"
#include "testfiles.h"
#include "tests/signal/edfbytes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using TestFiles::Entries;
using TestFiles::filesIn;
using TestFiles::readAll;
using TestFiles::writeFile;

namespace {

bool touch(const QString& path)
{
    return writeFile(path, "x");
}

// Dates the file's last change `seconds` back from now.
bool writtenAgo(const QString& path, int seconds)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite)
           && file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime);
}

QByteArray propertiesOf(const char* rodent)
{
    return QByteArray("<?xml version=\"1.0\"?>\n<VasomerOnlineExperiment>\n    <Rodent>%1</Rodent>\n"
                      "</VasomerOnlineExperiment>\n")
        .replace("%1", rodent);
}

QString part(const QString& name, const char* tag = "k3j9x2qa")
{
    return RecordPairWriter::partName(name, QLatin1String(tag));
}

// The folder's names, a part shown as the name it is for and ".~".
QString namesIn(const QString& folder)
{
    QStringList names = filesIn(folder, Entries::FilesAndFolders);
    for (QString& name : names) {
        if (RecordPairWriter::isPartName(name))
            name = RecordPairWriter::placedName(name) + QStringLiteral(".~");
    }
    return names.join(QLatin1Char(','));
}

} // namespace

class TestRecordPairWriter : public QObject
{
    Q_OBJECT

private slots:
    // A part name holds a mark no person types, keeps the ".edf" an EDF+
    // file (only ".bdf" makes the writer choose BDF+) and is no record to a
    // listing of ".edf" files.
    void partNamesAreTheWritersOwn()
    {
        QTemporaryDir dir;
        const QString edf = dir.filePath(QStringLiteral("2026-12-14 10-00-00 (A1).edf"));
        RecordPairWriter writer(edf.chopped(4), RecordPairWriter::Placing::New);
        QString written;
        QVERIFY(writer.writeEdf([&written](const QString& path, FileOperations::FileFailure*) {
            written = path;
            EDFWriter edfWriter(path, QList<QString>{QStringLiteral("Pressure")}, 10, {}, {100.0});
            edfWriter.writeData(QList<float>(10, 1.0f));
            return edfWriter.isFileOpen() && edfWriter.close(true);
        }));
        QVERIFY(written.startsWith(edf + QStringLiteral(".vasomer-part-")));
        QVERIFY(RecordPairWriter::isPartName(QFileInfo(written).fileName()));
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.edf")}, QDir::Files), QStringList());
        const EdfBytes::File file = EdfBytes::parseFile(written);
        QVERIFY(file.valid);
        QVERIFY(!file.bdf);
        QVERIFY(writer.place());
        QCOMPARE(filesIn(dir.path()), QStringList{QFileInfo(edf).fileName()});

        for (const char* name : {"r.exp.AbCdEf", "r.exp.AbCdEf.part", "r.edf.part", "Report.csv.Backup",
                                 "r.exp.vasomer-part-K3J9X2QA", "r.exp.vasomer-part-k3j9x2q", "r.txt.vasomer-part-k3j9x2qa",
                                 "r.exp.vasomer-part-k3j9x2qa.AbCdEf"}) {
            QVERIFY2(!RecordPairWriter::isPartName(QLatin1String(name)), name);
            QVERIFY2(RecordPairWriter::placedName(QLatin1String(name)).isEmpty(), name);
        }
        QCOMPARE(RecordPairWriter::placedName(QStringLiteral("r (2).exp.vasomer-part-k3j9x2qa")),
                 QStringLiteral("r (2).exp"));
        QCOMPARE(RecordPairWriter::placedName(QFileInfo(written).fileName()), QFileInfo(edf).fileName());

        // Where no file can be made the failure says why, with the file's path.
        RecordPairWriter nowhere(dir.filePath(QStringLiteral("missing/r")), RecordPairWriter::Placing::New);
        QVERIFY(!nowhere.writeExp(QByteArray("<VasomerExperiment/>")));
        QCOMPARE(nowhere.failure().reason, FileOperations::FileFailure::Missing);
        QCOMPARE(nowhere.failedPath(), dir.filePath(QStringLiteral("missing/r.exp")));
        QVERIFY(!RecordPairWriter::failureText(nowhere.failure()).isEmpty());
    }

    // A person's own files in the records folder stay, whatever their
    // names: exports and their copies, edited copies of a record's
    // properties, names of the form QSaveFile gives its temporaries, and
    // names that end as a download's part does.
    void peoplesFilesStay()
    {
        QTemporaryDir dir;
        const QStringList kept{
            QStringLiteral("Report.csv"),
            QStringLiteral("Report.csv.Backup"),
            QStringLiteral("Summary.xlsx"),
            QStringLiteral("Summary.xlsx.Before"),
            QStringLiteral("r.edf"),
            QStringLiteral("r.exp"),
            QStringLiteral("r.exp.Edited"),
            QStringLiteral("r.exp.AbCdEf"),
            QStringLiteral("t.xlsx.xYzZyX"),
            QStringLiteral("r.edf.QwErTy.part"),
            QStringLiteral("gone.exp.QwErTy.part"),
            QStringLiteral("r.exp.vasomer-part-K3J9X2QA"),
            QStringLiteral("notes.txt.vasomer-part-k3j9x2qa"),
        };
        for (const QString& name : kept)
            QVERIFY(touch(dir.filePath(name)));
        // Folders and whatever is inside them stay.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub")));
        QVERIFY(QDir(dir.path()).mkpath(part(QStringLiteral("d.edf"))));
        QVERIFY(touch(dir.filePath(QStringLiteral("sub/") + part(QStringLiteral("r.edf")))));

        QCOMPARE(RecordPairWriter::tidy(dir.path()), QStringList());
        QStringList expected = kept;
        expected << QStringLiteral("sub") << part(QStringLiteral("d.edf"));
        expected.sort();
        QStringList present = filesIn(dir.path(), Entries::FilesAndFolders);
        present.sort();
        QCOMPARE(present, expected);
        QCOMPARE(filesIn(dir.filePath(QStringLiteral("sub"))), QStringList{part(QStringLiteral("r.edf"))});
        QVERIFY(RecordPairWriter::tidy(QString()).isEmpty());
        QVERIFY(RecordPairWriter::tidy(dir.filePath(QStringLiteral("missing"))).isEmpty());
    }

    // What writers cut short left: parts of ".edf" files go; the ".exp"'s
    // part beside its placed ".edf" completes the pair when it holds a
    // record's properties and is newer than an ".exp" there; otherwise it
    // goes.
    void leftoversCompleteOrGo()
    {
        QTemporaryDir dir;
        const auto at = [&dir](const QString& name) { return dir.filePath(name); };
        const QStringList plain{"cut.edf", "UP.EDF", "again.edf", "again.exp", "old.edf", "lone.edf"};
        for (const QString& name : plain)
            QVERIFY(touch(at(name)));
        QVERIFY(writtenAgo(at(QStringLiteral("again.exp")), 60));
        const QMap<QString, QByteArray> parts{
            {part("gone.edf"), "x"},                        // an ".edf" never placed
            {part("new.exp"), propertiesOf("New")},           // no ".edf" beside it
            {part("cut.exp"), propertiesOf("Cut")},           // cut between the two renames
            {part("UP.exp"), propertiesOf("Up")},             // the same, suffix in upper case
            {part("again.exp"), propertiesOf("Again")},       // saved again, newer
            {part("lone.exp"), "<html><Rodent>x</Rodent></html>"}, // no record's properties
        };
        for (auto it = parts.cbegin(); it != parts.cend(); ++it)
            QVERIFY(writeFile(at(it.key()), it.value()));

        QStringList handled = RecordPairWriter::tidy(dir.path());
        handled.sort();
        QStringList expected = parts.keys();
        expected.sort();
        QCOMPARE(handled, expected);
        QCOMPARE(filesIn(dir.path()), (QStringList{"UP.EDF", "UP.exp", "again.edf", "again.exp", "cut.edf", "cut.exp",
                                                   "lone.edf", "old.edf"}));
        QVERIFY(readAll(at(QStringLiteral("cut.exp"))).contains("<Rodent>Cut</Rodent>"));
        QVERIFY(readAll(at(QStringLiteral("UP.exp"))).contains("<Rodent>Up</Rodent>"));
        QVERIFY(readAll(at(QStringLiteral("again.exp"))).contains("<Rodent>Again</Rodent>"));
        QVERIFY(RecordPairWriter::tidy(dir.path()).isEmpty());
    }

    // A person's file beside a record that looks like a part of its ".exp"
    // (a backup named "R2.exp.Backup.part"), newer than the record's ".exp"
    // and a record's properties: the tidy never puts it in the record's
    // place, nor in an ".exp" that is missing, nor removes it. The record's
    // ".exp" keeps its bytes.
    void lookAlikesOfAPartStay_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("withExp");
        for (const bool withExp : {true, false}) {
            const char* beside = withExp ? "beside its .exp" : "without an .exp";
            for (const char* name : {"R2.exp.Backup.part", "R2.exp.AbCdEf.part", "R2.exp.part", "R2.exp.Backup",
                                     "R2.exp.vasomer-part-K3J9X2QA", "R2.exp.vasomer-part-k3j9x2q",
                                     "R2.EXP.vasomer-part-k3j9x2qa", "R2.exp.vasomer-part-k3j9x2qa.part",
                                     "R2.exp.vasomer-part-k3j9x2qa.AbCdEf"})
                QTest::addRow("%s, %s", name, beside) << QString::fromLatin1(name) << withExp;
        }
    }

    void lookAlikesOfAPartStay()
    {
        QFETCH(QString, name);
        QFETCH(bool, withExp);
        QTemporaryDir dir;
        const QString exp = dir.filePath(QStringLiteral("R2.exp"));
        QVERIFY(touch(dir.filePath(QStringLiteral("R2.edf"))));
        if (withExp) {
            QVERIFY(writeFile(exp, propertiesOf("Measured")));
            QVERIFY(writtenAgo(exp, 3600));
        }
        const QString look = dir.filePath(name);
        QVERIFY(writeFile(look, propertiesOf("Backup")));

        QCOMPARE(RecordPairWriter::tidy(dir.path()), QStringList());
        QCOMPARE(readAll(look), propertiesOf("Backup"));
        if (withExp)
            QCOMPARE(readAll(exp), propertiesOf("Measured"));
        else
            QVERIFY(!QFileInfo::exists(exp));
        QCOMPARE(filesIn(dir.path()).size(), withExp ? 3 : 2);
    }

    // A pair written again and cut after its new properties were written
    // whole: the newer properties take the record's name; older ones, or
    // ones that do not read as a record's, go.
    void newerWholePropertiesWin_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<int>("partAge");
        QTest::addColumn<QString>("rodent");
        QTest::newRow("newer") << propertiesOf("New") << 0 << "New";
        QTest::newRow("newer, written by a stored record")
            << QByteArray("<VasomerExperiment><Rodent>New</Rodent></VasomerExperiment>") << 0 << "New";
        QTest::newRow("older") << propertiesOf("New") << 120 << "Old";
        QTest::newRow("newer but cut off") << QByteArray("<VasomerOnlineExperiment><Rodent>New") << 0 << "Old";
        QTest::newRow("newer but no record's") << QByteArray("<html><Rodent>New</Rodent></html>") << 0 << "Old";
        QTest::newRow("newer, empty") << QByteArray() << 0 << "Old";
    }

    void newerWholePropertiesWin()
    {
        QFETCH(QByteArray, written);
        QFETCH(int, partAge);
        QFETCH(QString, rodent);
        QTemporaryDir dir;
        const QString exp = dir.filePath(QStringLiteral("r.exp"));
        QVERIFY(writeFile(exp, propertiesOf("Old")));
        QVERIFY(writtenAgo(exp, 60));
        QVERIFY(touch(dir.filePath(QStringLiteral("r.edf"))));
        const QString partPath = dir.filePath(part(QStringLiteral("r.exp")));
        QVERIFY(writeFile(partPath, written));
        if (partAge > 0)
            QVERIFY(writtenAgo(partPath, partAge));

        QCOMPARE(RecordPairWriter::tidy(dir.path()), QStringList{part(QStringLiteral("r.exp"))});
        QCOMPARE(filesIn(dir.path()), (QStringList{"r.edf", "r.exp"}));
        QVERIFY(readAll(exp).contains("<Rodent>" + rodent.toUtf8() + "</Rodent>"));
    }

    // Named pipes, sockets, devices and links of a part's name are no
    // writer's files: the tidy neither removes them nor gives them a
    // record's name, and never waits on them.
    void onlyRegularFilesAreTidied()
    {
#ifdef Q_OS_UNIX
        QTemporaryDir dir;
        QVERIFY(touch(dir.filePath(QStringLiteral("r.edf"))));
        const QStringList pipes{dir.filePath(part(QStringLiteral("r.exp"))), dir.filePath(part(QStringLiteral("r.edf"))),
                                dir.filePath(QStringLiteral("r.exp.QwErTy.part"))};
        for (const QString& pipe : pipes)
            QVERIFY(TestFiles::makeNamedPipe(pipe));
        QVERIFY(touch(dir.filePath(QStringLiteral("target"))));
        const QString link = dir.filePath(part(QStringLiteral("s.edf")));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("target")), link));
        QStringList handled{QStringLiteral("-")};
        QVERIFY(TestFiles::finishesWithoutWaitingOnPipes([&] { handled = RecordPairWriter::tidy(dir.path()); },
                                                         pipes + QStringList{dir.filePath(QStringLiteral("r.exp"))}));
        QCOMPARE(handled, QStringList());
        for (const QString& pipe : pipes)
            QVERIFY(QFileInfo::exists(pipe));
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("r.exp"))));
#else
        QSKIP("named pipes in a folder are Unix's");
#endif
    }

    // Each writer cut (killed) after each of its steps, then the tidy of the
    // next start: the whole pair or nothing of it, never an ".exp" alone or
    // an ".edf" without its properties, and no part file either way.
    void cutAtEveryStep_data()
    {
        using Step = RecordPairWriter::Step;
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("tidied");
        for (const char* way : {"written", "copied"}) {
            const QString w = QString::fromLatin1(way);
            // The import copies the ".edf" first.
            const bool copied = w == QLatin1String("copied");
            QTest::addRow("%s, exp part made", way)
                << w << int(Step::ExpTemporaryCreated) << (copied ? "R.edf.~,R.exp.~" : "R.exp.~") << "";
            QTest::addRow("%s, exp part written", way)
                << w << int(Step::ExpTemporaryWritten) << (copied ? "R.edf.~,R.exp.~" : "R.exp.~") << "";
            QTest::addRow("%s, edf part made", way)
                << w << int(Step::EdfTemporaryCreated) << (copied ? "R.edf.~" : "R.edf.~,R.exp.~") << "";
            QTest::addRow("%s, edf part written", way)
                << w << int(Step::EdfTemporaryWritten) << (copied ? "R.edf.~" : "R.edf.~,R.exp.~") << "";
            QTest::addRow("%s, edf in place", way) << w << int(Step::EdfInPlace) << "R.edf,R.exp.~" << "R.edf,R.exp";
            QTest::addRow("%s, exp in place", way) << w << int(Step::ExpInPlace) << "R.edf,R.exp" << "R.edf,R.exp";
            QTest::addRow("%s, not cut", way) << w << -1 << "R.edf,R.exp" << "R.edf,R.exp";
        }
        QTest::newRow("moved, exp part made") << "moved" << int(Step::ExpTemporaryCreated) << "R.exp.~" << "";
        QTest::newRow("moved, exp part written") << "moved" << int(Step::ExpTemporaryWritten) << "R.exp.~" << "";
        QTest::newRow("moved, edf in place") << "moved" << int(Step::EdfInPlace) << "R.edf,R.exp.~" << "R.edf,R.exp";
        QTest::newRow("moved, exp in place") << "moved" << int(Step::ExpInPlace) << "R.edf,R.exp" << "R.edf,R.exp";
        QTest::newRow("moved, not cut") << "moved" << -1 << "R.edf,R.exp" << "R.edf,R.exp";
    }

    void cutAtEveryStep()
    {
        QFETCH(QString, way);
        QFETCH(int, step);
        QFETCH(QString, left);
        QFETCH(QString, tidied);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Records"));
        const QString sources = dir.filePath(QStringLiteral("sources"));
        QVERIFY(QDir().mkpath(folder) && QDir().mkpath(sources));
        QVERIFY(writeFile(sources + QStringLiteral("/R.edf"), "signals"));
        QVERIFY(writeFile(sources + QStringLiteral("/R.exp"), propertiesOf("Cut short")));
        {
            RecordPairWriter writer(folder + QStringLiteral("/R"), way == QLatin1String("written")
                                                                         ? RecordPairWriter::Placing::Replace
                                                                         : RecordPairWriter::Placing::New);
            writer.setCut([step](RecordPairWriter::Step at) { return int(at) == step; });
            bool done = false;
            if (way == QLatin1String("written")) {
                done = writer.writeExp(propertiesOf("Cut short"))
                       && writer.writeEdf([](const QString& path, FileOperations::FileFailure*) {
                              return writeFile(path, "signals");
                          })
                       && writer.place();
            } else if (way == QLatin1String("copied")) {
                done = writer.copyEdf(sources + QStringLiteral("/R.edf"))
                       && writer.copyExp(sources + QStringLiteral("/R.exp")) && writer.place();
            } else {
                writer.moveEdf(sources + QStringLiteral("/R.edf"));
                done = writer.copyExp(sources + QStringLiteral("/R.exp")) && writer.place();
            }
            QCOMPARE(done, step < 0);
            QCOMPARE(writer.wasCut(), step >= 0);
        }
        QCOMPARE(namesIn(folder), left);
        RecordPairWriter::tidy(folder);
        QCOMPARE(namesIn(folder), tidied);
        if (!tidied.isEmpty()) {
            QCOMPARE(readAll(folder + QStringLiteral("/R.edf")), QByteArray("signals"));
            QVERIFY(readAll(folder + QStringLiteral("/R.exp")).contains("<Rodent>Cut short</Rodent>"));
        }
        // A moved ".edf" is in one place only.
        if (way == QLatin1String("moved"))
            QCOMPARE(QFileInfo::exists(sources + QStringLiteral("/R.edf")), tidied.isEmpty());
    }

    // Placed as new, nothing is overwritten: a name taken meanwhile fails
    // with the file's name, and nothing of the write is left; a moved
    // ".edf" goes back where it was.
    void newPlacingNeverOverwrites_data()
    {
        QTest::addColumn<QString>("taken");
        QTest::addColumn<bool>("moved");
        QTest::newRow("edf taken") << "R.edf" << false;
        QTest::newRow("exp taken") << "R.exp" << false;
        QTest::newRow("edf taken, moved") << "R.edf" << true;
        QTest::newRow("exp taken, moved") << "R.exp" << true;
    }

    void newPlacingNeverOverwrites()
    {
        QFETCH(QString, taken);
        QFETCH(bool, moved);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("source.edf"));
        QVERIFY(writeFile(source, "signals"));
        const QString folder = dir.filePath(QStringLiteral("Records"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(folder + QLatin1Char('/') + taken, "mine"));
        RecordPairWriter writer(folder + QStringLiteral("/R"), RecordPairWriter::Placing::New);
        if (moved)
            writer.moveEdf(source);
        else
            QVERIFY(writer.copyEdf(source));
        QVERIFY(writer.writeExp(propertiesOf("R")));
        QVERIFY(!writer.place());
        QCOMPARE(writer.failure().reason, FileOperations::FileFailure::Exists);
        QCOMPARE(writer.failedPath(), folder + QLatin1Char('/') + taken);
        QCOMPARE(readAll(folder + QLatin1Char('/') + taken), QByteArray("mine"));
        QCOMPARE(readAll(source), QByteArray("signals"));
        QCOMPARE(namesIn(folder), taken);
    }
};

QTEST_GUILESS_MAIN(TestRecordPairWriter)
#include "tst_recordpairwriter.moc"
