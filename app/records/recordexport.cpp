#include "app/records/recordexport.h"

#include "core/xlsxdocument.h"
#include "devices/vasomerexperiment.h"

#include <QCoreApplication>

namespace RecordExport {

namespace {

const QString& essentialText()
{
    static const QString text = QCoreApplication::translate("PageDatabase", "Essential data");
    return text;
}

bool hasExportSuffix(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)
           || fileName.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
}

} // namespace

const QStringList& filters()
{
    static const QStringList list = [] {
        const QString full = QCoreApplication::translate("PageDatabase", "Full data");
        const QString xlsx = QStringLiteral(" (*.xlsx)");
        const QString csv = QStringLiteral(" (*.csv)");
        return QStringList{essentialText() + xlsx, essentialText() + csv, full + xlsx, full + csv};
    }();
    return list;
}

bool isEssential(const QString& filter)
{
    return filter.contains(essentialText());
}

bool isCsv(const QString& filter)
{
    return filter.contains(QLatin1String("*.csv"));
}

QString withFilterSuffix(const QString& fileName, const QString& filter)
{
    if (fileName.isEmpty() || hasExportSuffix(fileName))
        return fileName;
    return fileName + (isCsv(filter) ? QStringLiteral(".csv") : QStringLiteral(".xlsx"));
}

QString proposedName(const QList<VasomerExperiment*>& records)
{
    if (records.isEmpty())
        return QString();
    QString name = records.first()->getTitle();
    if (records.size() > 1)
        name += QLatin1Char('-') + records.last()->getTitle();
    return name;
}

QString proposedFileName(const QList<VasomerExperiment*>& records, const QString& filter)
{
    const QString name = proposedName(records);
    if (name.isEmpty())
        return name;
    return name + (isCsv(filter) ? QStringLiteral(".csv") : QStringLiteral(".xlsx"));
}

QString summarySheetName()
{
    return QCoreApplication::translate("PageDatabase", "Summary");
}

XLSXHelper::SheetList sheets(const QList<VasomerExperiment*>& records, const XLSXHelper::Rows& summary,
                             bool essential)
{
    XLSXHelper::SheetList list;
    list.reserve(records.size() + 1);
    if (!summary.isEmpty())
        list.append({summarySheetName(), summary});
    for (VasomerExperiment* record : records) {
        if (record)
            list.append({record->getTitle(), record->getExportData(essential)});
    }
    return list;
}

bool write(const QList<VasomerExperiment*>& records, const XLSXHelper::Rows& summary, bool essential,
           const QString& fileName, bool csv)
{
    if (fileName.isEmpty() || (records.isEmpty() && summary.isEmpty()))
        return false;
    if (csv) {
        // Record by record, so that the rows of only one record are held at a time.
        QList<VasomerExperiment*> present;
        present.reserve(records.size());
        for (VasomerExperiment* record : records) {
            if (record)
                present.append(record);
        }
        const qsizetype first = summary.isEmpty() ? 0 : 1;
        return XLSXHelper::dataToCSV(
            first + present.size(),
            [&](qsizetype i) {
                if (i < first)
                    return XLSXHelper::Sheet{summarySheetName(), summary};
                VasomerExperiment* record = present.at(i - first);
                return XLSXHelper::Sheet{record->getTitle(), record->getExportData(essential)};
            },
            fileName, QStringLiteral(";"), QStringLiteral("\r\n"));
    }

    // Sheet by sheet into a workbook written as it is filled, so that the
    // samples of only one record are held at a time.
    XLSXStreamWriter workbook;
    if (!workbook.open())
        return false;
    if (!summary.isEmpty() && !XLSXHelper::appendSheet(&workbook, summarySheetName(), summary))
        return false;
    for (VasomerExperiment* record : records) {
        if (record && !XLSXHelper::appendSheet(&workbook, record->getTitle(), record->getExportData(essential)))
            return false;
    }
    if (workbook.sheetNames().isEmpty())
        return false;
    workbook.selectSheet(0);
    return workbook.saveAs(fileName);
}

} // namespace RecordExport
