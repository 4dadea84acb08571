/*
 * Names and writes the exports of stored records, with an optional summary sheet. The filters
 * offer essential or full data as xlsx or CSV, and the name helpers take the format and suffix
 * from a chosen name and filter. write() skips null records and reads one record's sheet at a
 * time, on the task's thread and one step ahead when a task is given. It feeds each sheet to a CSV
 * writer or a streamed workbook.
 */
#include "app/records/recordexport.h"

#include "core/files/fileutilities.h"
#include "core/tables/xlsxdocument.h"
#include "core/threads/longtask.h"
#include "devices/vasomerexperiment.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>

namespace RecordExport {

namespace {

// Translated once on first use; filters() builds its texts from it and isEssential() looks for it,
// so both agree on the same text.
const QString& essentialText()
{
    static const QString text = QCoreApplication::translate("PageDatabase", "Essential data");
    return text;
}

bool hasCsvSuffix(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
}

bool hasXlsxSuffix(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
}

bool hasExportSuffix(const QString& fileName)
{
    return hasXlsxSuffix(fileName) || hasCsvSuffix(fileName);
}

} // namespace

const QStringList& filters()
{
    // Built once, so a language changed later does not show in these texts. The order is essential
    // xlsx, essential csv, full xlsx, full csv.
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

// The name's own suffix wins over the filter: "a.csv" with an xlsx filter is CSV, and "a.xlsx"
// with a csv filter is not. Only a name with neither suffix follows the filter.
bool isCsvFile(const QString& fileName, const QString& filter)
{
    if (hasCsvSuffix(fileName))
        return true;
    if (hasXlsxSuffix(fileName))
        return false;
    return isCsv(filter);
}

QString withFilterSuffix(const QString& fileName, const QString& filter)
{
    // An empty name stays empty, and a name already ending in either suffix keeps it whatever the
    // filter says.
    if (fileName.isEmpty() || hasExportSuffix(fileName))
        return fileName;
    return fileName + (isCsv(filter) ? QStringLiteral(".csv") : QStringLiteral(".xlsx"));
}

// The first record's title, or the first and last joined by a hyphen: three records titled "A",
// "B" and "C" give "A-C".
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
    // The summary sheet, when there is one, comes first; null records give no sheet at all.
    if (!summary.isEmpty())
        list.append({summarySheetName(), summary});
    for (VasomerExperiment* record : records) {
        if (record)
            list.append({record->getTitle(), record->getExportData(essential)});
    }
    return list;
}

bool write(const QList<VasomerExperiment*>& records, const XLSXHelper::Rows& summary, bool essential,
           const QString& fileName, bool csv, LongTask* task, QString* error)
{
    QString ignored;
    // Without an error pointer the messages go to a local. Cleared so that an early false return,
    // as for an empty name, leaves no old message.
    QString& message = error ? *error : ignored;
    message.clear();
    if (fileName.isEmpty() || (records.isEmpty() && summary.isEmpty()))
        return false;
    QList<VasomerExperiment*> present;
    present.reserve(records.size());
    for (VasomerExperiment* record : records) {
        if (record)
            present.append(record);
    }
    if (task)
        task->setTotal(int(present.size()));
    // A record is read where it lives: the task's owner thread when the file
    // is written aside. There the next record is read while this one is
    // written, so that neither thread waits for the other.
    XLSXHelper::Sheet next;
    LongTask::Call reading;
    // Each call returns a job that fills next, which it holds by reference, so next must outlive
    // every posted read; the scope guard below waits for the last one.
    auto read = [&](qsizetype i) {
        VasomerExperiment* record = present.at(i);
        return [&next, record, essential] { next = {record->getTitle(), record->getExportData(essential)}; };
    };
    if (task && !present.isEmpty())
        reading = task->post(read(0));
    auto recordSheet = [&](qsizetype i, XLSXHelper::Sheet* sheet) {
        if (!task) {
            read(i)();
            *sheet = std::move(next);
            return true;
        }
        // Waits for the read posted earlier, which is always the read of record i: record 0 was
        // posted above, and each step posts i + 1 after taking i.
        if (!reading.wait() || task->isCancelled())
            return false;
        *sheet = std::move(next);
        next = XLSXHelper::Sheet();
        if (i + 1 < present.size())
            reading = task->post(read(i + 1));
        return true;
    };
    // Whatever ends the writing, a read still under way finishes before
    // what it fills goes.
    const auto finishReading = qScopeGuard([&reading] { reading.wait(); });

    if (csv) {
        // Record by record, so that the rows of only one record are held at a time.
        const qsizetype first = summary.isEmpty() ? 0 : 1;
        // The summary, if any, is sheet index 0 and the records follow, so record i is index i +
        // first. Progress advances only on records, matching setTotal.
        return XLSXHelper::dataToCSV(
            first + present.size(),
            [&](qsizetype i, XLSXHelper::Sheet* sheet) {
                if (i < first) {
                    *sheet = {summarySheetName(), summary};
                    return true;
                }
                if (!recordSheet(i - first, sheet))
                    return false;
                if (task)
                    task->advance();
                return true;
            },
            fileName, QStringLiteral(";"), QStringLiteral("\r\n"), task, &message);
    }

    // A target that cannot be written is told before the records are, not
    // after all of them and the packing.
    {
        // Opened and then cancelled, so the existing file stays as it was and nothing is written
        // here; only the error is wanted.
        QSaveFile target(fileName);
        if (!target.open(QIODevice::WriteOnly)) {
            message = FileUtilities::writeFailureReason(QFileInfo(fileName).absolutePath(), target.errorString());
            return false;
        }
        target.cancelWriting();
    }
    // Sheet by sheet into a workbook written as it is filled, so that the
    // samples of only one record are held at a time.
    XLSXStreamWriter workbook;
    if (!workbook.open(&message))
        return false;
    const auto sheetFailed = [&] {
        message = workbook.errorString();
        return false;
    };
    if (!summary.isEmpty() && !XLSXHelper::appendSheet(&workbook, summarySheetName(), summary))
        return sheetFailed();
    for (qsizetype i = 0; i < present.size(); ++i) {
        XLSXHelper::Sheet sheet;
        if (!recordSheet(i, &sheet))
            return false;
        if (!XLSXHelper::appendSheet(&workbook, sheet.first, sheet.second))
            return sheetFailed();
        if (task)
            task->advance();
    }
    // Reached only when every record was null and there was no summary: no sheets means no file,
    // and no message.
    if (workbook.sheetNames().isEmpty())
        return false;
    workbook.selectSheet(0);
    return workbook.saveAs(fileName, &message, task);
}

} // namespace RecordExport
