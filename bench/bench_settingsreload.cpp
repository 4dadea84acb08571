// The records page makes one settings object per stored record and reloads it
// from the record's ".exp" file. This measures that against the floor of
// parsing the same files with a bare XML reader loop, and prints the ratio.

#include "core/zrsettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

constexpr int RecordCount = 5000;

// Shaped like a stored record: eight stored properties.
class RecordSettings : public ZRSettings
{
    Q_OBJECT
    Q_PROPERTY(QString Rodent READ getRodent WRITE setRodent NOTIFY changedRodent)
    Q_CLASSINFO("RodentEditable", "true")
    Q_CLASSINFO("RodentDefault", "\"\"")
    Q_PROPERTY(QString Comment READ getComment WRITE setComment NOTIFY changedComment)
    Q_CLASSINFO("CommentEditable", "true")
    Q_CLASSINFO("CommentDefault", "\"\"")
    Q_PROPERTY(double SBP READ getSBP WRITE setSBP NOTIFY changedSBP)
    Q_CLASSINFO("SBPEditable", "true")
    Q_CLASSINFO("SBPDefault", "0")
    Q_PROPERTY(double SBPTime READ getSBPTime WRITE setSBPTime NOTIFY changedSBPTime)
    Q_CLASSINFO("SBPTimeEditable", "true")
    Q_CLASSINFO("SBPTimeDefault", "-1")
    Q_PROPERTY(double DBP READ getDBP WRITE setDBP NOTIFY changedDBP)
    Q_CLASSINFO("DBPEditable", "true")
    Q_CLASSINFO("DBPDefault", "0")
    Q_PROPERTY(double DBPTime READ getDBPTime WRITE setDBPTime NOTIFY changedDBPTime)
    Q_CLASSINFO("DBPTimeEditable", "true")
    Q_CLASSINFO("DBPTimeDefault", "-1")
    Q_PROPERTY(double BPM READ getBPM WRITE setBPM NOTIFY changedBPM)
    Q_CLASSINFO("BPMEditable", "true")
    Q_CLASSINFO("BPMDefault", "0")
    Q_PROPERTY(QString SN READ getSN WRITE setSN NOTIFY changedSN)
    Q_CLASSINFO("SNEditable", "true")
    Q_CLASSINFO("SNDefault", "\"\"")

public:
    using ZRSettings::ZRSettings;

#define RECORD_ACCESSORS(Type, Name)                                                                           \
    Type get##Name() const { return m_##Name; }                                                                \
    void set##Name(Type value)                                                                                 \
    {                                                                                                          \
        if (m_##Name == value)                                                                                 \
            return;                                                                                            \
        m_##Name = value;                                                                                      \
        emit changed##Name(value);                                                                             \
        changedProperty(QStringLiteral(#Name));                                                                \
    }
    RECORD_ACCESSORS(QString, Rodent)
    RECORD_ACCESSORS(QString, Comment)
    RECORD_ACCESSORS(double, SBP)
    RECORD_ACCESSORS(double, SBPTime)
    RECORD_ACCESSORS(double, DBP)
    RECORD_ACCESSORS(double, DBPTime)
    RECORD_ACCESSORS(double, BPM)
    RECORD_ACCESSORS(QString, SN)
#undef RECORD_ACCESSORS

signals:
    void changedRodent(QString value);
    void changedComment(QString value);
    void changedSBP(double value);
    void changedSBPTime(double value);
    void changedDBP(double value);
    void changedDBPTime(double value);
    void changedBPM(double value);
    void changedSN(QString value);

private:
    QString m_Rodent;
    QString m_Comment;
    double m_SBP = 0;
    double m_SBPTime = -1;
    double m_DBP = 0;
    double m_DBPTime = -1;
    double m_BPM = 0;
    QString m_SN;
};

struct Fixture
{
    QTemporaryDir dir;
    QStringList files;

    Fixture()
    {
        for (int i = 0; i < RecordCount; ++i) {
            const QString path = dir.filePath(QStringLiteral("2026.12.14-10.00.%1.exp").arg(i, 4, 10, QLatin1Char('0')));
            RecordSettings record(path);
            record.setRodent(QStringLiteral("Rat %1").arg(i));
            record.setComment(QStringLiteral("Baseline measurement, cage %1").arg(i % 12));
            record.setSBP(110.5 + i % 30);
            record.setSBPTime(12.345 + i % 7);
            record.setDBP(70.25 + i % 20);
            record.setDBPTime(18.5 + i % 5);
            record.setBPM(350 + i % 80);
            record.setSN(QStringLiteral("VS-%1").arg(1000 + i % 4));
            if (!record.save())
                qFatal("could not write the fixture");
            files.append(path);
        }
    }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void BM_SettingsObjectsReload(benchmark::State& state)
{
    const QStringList& files = fixture().files;
    for (auto _ : state) {
        double sum = 0;
        for (const QString& path : files) {
            auto record = std::make_unique<RecordSettings>(path, false);
            record->reload();
            sum += record->getSBP();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * files.size());
}
BENCHMARK(BM_SettingsObjectsReload)->Unit(benchmark::kMillisecond);

void BM_BareXmlReaderFloor(benchmark::State& state)
{
    const QStringList& files = fixture().files;
    for (auto _ : state) {
        qsizetype total = 0;
        for (const QString& path : files) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            QXmlStreamReader reader(QString::fromUtf8(file.readAll()));
            while (!reader.atEnd()) {
                if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() != QLatin1String("RecordSettings"))
                    total += reader.readElementText().size();
            }
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * files.size());
}
BENCHMARK(BM_BareXmlReaderFloor)->Unit(benchmark::kMillisecond);

// Prints the usual table and, at the end, the ratio of the two runs.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto settings = times.find("BM_SettingsObjectsReload");
        const auto floor = times.find("BM_BareXmlReaderFloor");
        if (settings != times.end() && floor != times.end() && floor->second > 0)
            std::printf("Settings objects reload / bare XML reader: %.2fx (goal: at most 3x)\n",
                        settings->second / floor->second);
    }

private:
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

#include "bench_settingsreload.moc"
