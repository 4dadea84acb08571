#include "app/records/recordsummary.h"

#include "core/numbers/numerichelpers.h"
#include "core/text/languagecontext.h"
#include "devices/vasomerexperiment.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace {

// Toward zero, as the export writes results; a value read from a damaged
// ".exp" (NaN, huge) must not reach the integer conversion.
int truncated(double value)
{
    if (!std::isfinite(value))
        return 0;
    return int(qBound(-2147483647.0, value, 2147483647.0));
}

RecordSummary::Value foundValue(bool found, double value)
{
    return found ? RecordSummary::Value{double(truncated(value)), true} : RecordSummary::Value{};
}

QVariant cell(const RecordSummary::Value& value)
{
    return value.found ? QVariant(value.value) : QVariant();
}

// The numbers on the screen are written as the interface language writes
// them ("116,0" in Russian, as the PPG selector's "+0,6 / -0,3 В" beside the
// table), taken once per run with the texts; no group separator, so that a
// variance of 1250 reads as one number. Files keep their own form.
const QLocale& screenLocale()
{
    static const QLocale locale = [] {
        const QString language = LanguageContext::currentLanguage();
        QLocale l = language.isEmpty() ? QLocale::c() : QLocale(language);
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    return locale;
}

} // namespace

RecordSummary::RecordSummary(const QList<VasomerExperiment*>& records)
{
    if (records.size() < 2)
        return;
    QList<float> columns[ValueColumnCount];
    m_rows.reserve(records.size());
    for (const VasomerExperiment* record : records) {
        Row row;
        if (record) {
            row.title = record->getTitle();
            row.rodent = record->getRodent();
            row.comment = record->getComment();
            row.values[SBP] = foundValue(record->isSBPFound(), record->getSBP());
            row.values[DBP] = foundValue(record->isDBPFound(), record->getDBP());
            row.values[Pulse] = foundValue(record->isBPMFound(), record->getBPM());
        }
        for (int c = 0; c < ValueColumnCount; ++c) {
            if (row.values[c].found)
                columns[c].append(float(row.values[c].value));
        }
        m_rows.append(row);
    }
    for (int c = 0; c < ValueColumnCount; ++c) {
        if (columns[c].isEmpty())
            continue;
        float statistics[StatisticCount] = {0, 0, 0};
        m_d_cko(columns[c], &statistics[Mean], &statistics[Variance], &statistics[Deviation]);
        // With the digits the floats carry: a mean of 125.3333, not
        // 125.333336 nor 125.33333587646484.
        for (int s = 0; s < StatisticCount; ++s)
            m_statistics[s][c] = {floatDigits(statistics[s]), true};
    }
}

const QStringList& RecordSummary::headerTexts()
{
    // Translated once per run: the interface language changes only with a restart.
    static const QStringList texts = [] {
        auto tr = [](const char* text) { return QCoreApplication::translate("Generic", text); };
        const QString mmHg = tr(QT_TRANSLATE_NOOP("Generic", "mmHg"));
        return QStringList{
            tr(QT_TRANSLATE_NOOP("Generic", "Title")),
            tr(QT_TRANSLATE_NOOP("Generic", "Rodent")),
            tr(QT_TRANSLATE_NOOP("Generic", "Comment")),
            tr(QT_TRANSLATE_NOOP("Generic", "SBP")) + QStringLiteral(", ") + mmHg,
            tr(QT_TRANSLATE_NOOP("Generic", "DBP")) + QStringLiteral(", ") + mmHg,
            tr(QT_TRANSLATE_NOOP("Generic", "Pulse")) + QStringLiteral(", ") + tr(QT_TRANSLATE_NOOP("Generic", "bpm")),
        };
    }();
    return texts;
}

QString RecordSummary::statisticLabel(Statistic statistic)
{
    switch (statistic) {
    case Mean:
        return QCoreApplication::translate("MultiExperimentViewer", "M");
    case Variance:
        return QCoreApplication::translate("MultiExperimentViewer", "D");
    case Deviation:
        return QCoreApplication::translate("MultiExperimentViewer", "CKO");
    case StatisticCount:
        break;
    }
    return QString();
}

QString RecordSummary::valueText(const Value& value)
{
    return value.found ? screenLocale().toString(value.value, 'f', 1) : QStringLiteral("?");
}

XLSXHelper::Rows RecordSummary::sheetRows() const
{
    XLSXHelper::Rows sheet;
    if (isEmpty())
        return sheet;
    sheet.reserve(1 + m_rows.size() + StatisticCount);
    const QStringList& header = headerTexts();
    sheet.append(QList<QVariant>(header.cbegin(), header.cend()));
    for (const Row& row : m_rows) {
        QList<QVariant> cells{row.title, row.rodent, row.comment};
        for (const Value& value : row.values)
            cells.append(cell(value));
        sheet.append(cells);
    }
    for (int s = 0; s < StatisticCount; ++s) {
        QList<QVariant> cells{QString(), QString(), statisticLabel(Statistic(s))};
        for (int c = 0; c < ValueColumnCount; ++c)
            cells.append(cell(m_statistics[s][c]));
        sheet.append(cells);
    }
    return sheet;
}
