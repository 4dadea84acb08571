#pragma once

#include "core/tables/xlsxhelper.h"

#include <QList>
#include <QString>
#include <QStringList>

class LongTask;
class VasomerExperiment;

// Stored records to one spreadsheet file: an .xlsx workbook or CSV text, with
// the essential values of each record or with all its samples, and a
// "Summary" sheet first when several records go out together.
//
// The chosen save-dialog filter decides the content; the format is the one
// the name typed ends in (".csv" or ".xlsx", in any case), and the filter's
// only for a name with neither (isCsvFile). Texts reach the files through the
// landed writers, which never let a cell become a formula or a link.
namespace RecordExport {

// The four save-dialog filters, translated once per run, in this order:
// essential .xlsx, essential .csv, full .xlsx, full .csv.
const QStringList& filters();
// Essential unless the filter lacks the translated "Essential data" text.
bool isEssential(const QString& filter);
// CSV when the filter holds "*.csv" (case-sensitive), else XLSX.
bool isCsv(const QString& filter);

// Whether the file `fileName` is written as CSV: when it ends in ".csv", in
// any case; not when it ends in ".xlsx"; else when the filter is a CSV one. A
// person who types "study.csv" with the workbook filter chosen means a CSV
// file: a workbook under that name opens as garbage.
bool isCsvFile(const QString& fileName, const QString& filter);

// The file name with the filter's suffix added when it ends in neither
// ".xlsx" nor ".csv" (in any case), as a native save dialog would have done.
// Record titles are time stamps full of dots, so "a suffix" cannot mean
// "anything after the last dot".
QString withFilterSuffix(const QString& fileName, const QString& filter);

// The first record's title, and with more than one record "-" and the last
// one's title; empty for no records.
QString proposedName(const QList<VasomerExperiment*>& records);
// proposedName() with the filter's suffix always appended: the name the save
// dialog starts with. A save dialog takes whatever follows the last dot for
// the suffix and replaces it with the filter's, and every title holds dots
// ("2026.12.15-02.18.02.303" would become "2026.12.15-02.18.02.xlsx"); a
// name that already ends in the filter's suffix keeps the whole title.
QString proposedFileName(const QList<VasomerExperiment*>& records, const QString& filter);

// The translated name of the summary sheet.
QString summarySheetName();

// The sheets of an export: the summary sheet first when `summary` holds rows,
// then one sheet per record, named after its title, with the record's export
// rows. Full content reads a record's samples from its ".edf" first when they
// are not loaded yet.
XLSXHelper::SheetList sheets(const QList<VasomerExperiment*>& records, const XLSXHelper::Rows& summary,
                             bool essential);

// Writes the sheets of sheets() as CSV (";" after every cell, CR LF line
// ends, UTF-8 with a byte-order mark) or as a workbook. Both are written one
// record at a time, the workbook as it is filled, so that only one record's
// rows are held at once. The named file is replaced only by a complete new
// one: on failure (full disk, no permission, folder gone, no records) it is
// as it was, no temporary file is left beside it or in the temporary folder,
// the result is false and `error` says why, as a sentence for the person.
//
// With a task, its total is the number of records and it advances as each
// record is written; after the last record the file is finished (the
// workbook packed, checked and copied beside the target, the bytes sent to
// the disk) and then committed (LongTask's stages). A cancel at any moment up
// to the commit stops the write, at the latest when the step under way
// returns: the file is then as it was, the result false and `error` empty. A
// cancel during the commit comes too late: the result is true, and the task
// counts as cancelled. The task may run the write on a thread of its own
// (LongTask::runAside): the records are read only on the task's owner
// thread, the next one while this one is written (so two records' rows are
// held then), and the bytes are the same either way.
bool write(const QList<VasomerExperiment*>& records, const XLSXHelper::Rows& summary, bool essential,
           const QString& fileName, bool csv, LongTask* task = nullptr, QString* error = nullptr);

} // namespace RecordExport
