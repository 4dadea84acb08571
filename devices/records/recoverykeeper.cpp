#include "devices/records/recoverykeeper.h"

#include "core/files/fileutilities.h"
#include "devices/logcategories.h"
#include "devices/recordfiles/recordfolder.h"
#include "devices/vasomeronlineexperiment.h"

#include <QFile>
#include <QFileInfo>

namespace {

void removePair(const QString& expPath)
{
    if (expPath.isEmpty())
        return;
    QFile::remove(RecordFolder::companionFile(expPath, QStringLiteral("edf")));
    QFile::remove(expPath);
}

} // namespace

RecoveryKeeper::RecoveryKeeper(VasomerOnlineExperiment* record, QObject* parent)
    : QObject(parent)
    , m_record(record)
{
    m_rewrite.setSingleShot(true);
    m_rewrite.setInterval(RewriteDelayMs);
    connect(&m_rewrite, &QTimer::timeout, this, [this] { write(); });
    // Zero: once the changes of one event (a key, an analysis that sets five
    // properties) are all in, before anything else runs.
    m_properties.setSingleShot(true);
    m_properties.setInterval(0);
    connect(&m_properties, &QTimer::timeout, this, [this] { writeProperties(); });
    m_retry.setSingleShot(true);
    m_retry.setInterval(RetryIntervalMs);
    connect(&m_retry, &QTimer::timeout, this, [this] { write(); });
    // Every property of the record is in its ".exp", and the rodent, the
    // comment and the serial number in the header of its ".edf" too; the
    // name follows the start and whether the serial number is part of it.
    connect(m_record, &AbstractSettings::propertyChanged, this, [this] { changed(); });
    connect(m_record, &VasomerOnlineExperiment::startDateChanged, this, [this] { renamedOrNot(); });
}

RecoveryKeeper::~RecoveryKeeper()
{
    // The program may be ending (a signal, the session's end): the last
    // chance to leave the record where the next start finds it.
    writeOwed();
}

void RecoveryKeeper::setFolder(const QString& folder)
{
    m_folder = folder;
}

QString RecoveryKeeper::folder() const
{
    return m_folder;
}

bool RecoveryKeeper::keep()
{
    m_keeping = true;
    return write();
}

void RecoveryKeeper::release()
{
    m_keeping = false;
    m_rewrite.stop();
    m_properties.stop();
    m_retry.stop();
    removePair(m_keptExp);
    m_keptExp.clear();
    setFailure(QString());
}

bool RecoveryKeeper::isKeeping() const
{
    return m_keeping;
}

QString RecoveryKeeper::keptExpPath() const
{
    return m_keptExp;
}

bool RecoveryKeeper::hasPendingChange() const
{
    return m_rewrite.isActive();
}

void RecoveryKeeper::writePendingChange()
{
    if (m_rewrite.isActive())
        write();
}

QString RecoveryKeeper::failure() const
{
    return m_failure;
}

bool RecoveryKeeper::writeOwed()
{
    if (!m_keeping || m_folder.isEmpty())
        return true;
    if (m_rewrite.isActive() || !m_failure.isEmpty())
        return write();
    return true;
}

void RecoveryKeeper::setRetryInterval(int ms)
{
    m_retry.setInterval(ms);
}

int RecoveryKeeper::retryInterval() const
{
    return m_retry.interval();
}

bool RecoveryKeeper::isRetryPending() const
{
    return m_retry.isActive();
}

void RecoveryKeeper::setFailure(const QString& failure)
{
    if (m_failure == failure)
        return;
    m_failure = failure;
    emit failureChanged();
}

void RecoveryKeeper::changed()
{
    if (!m_keeping || m_folder.isEmpty())
        return;
    // A new name is written at once: it comes alone (a second device shown
    // adds the serial number), not in a burst like typing.
    if (keptName() != m_record->getRecordName()) {
        write();
        return;
    }
    // The properties reach the copy's ".exp" at once, a small file: a name
    // typed just before the program dies is kept. The ".edf", whose header
    // names the rodent too, follows after the burst, as writing its samples
    // at every key would hold up the typing.
    if (!m_keptExp.isEmpty() && m_failure.isEmpty())
        m_properties.start();
    m_rewrite.start();
}

void RecoveryKeeper::writeProperties()
{
    if (!m_keeping || m_keptExp.isEmpty() || keptName() != m_record->getRecordName())
        return;
    QString error;
    // A failure waits for the pair's write after the burst, which tells it.
    if (!m_record->saveCopyProperties(m_folder, &error))
        qCDebug(lcDevices).noquote() << "Properties of unsaved measurement" << m_record->getRecordName()
                                     << "not written at once:" << error;
}

void RecoveryKeeper::renamedOrNot()
{
    // The page tells every record its naming at each relayout; only a name
    // that changed is a change of the pair.
    if (m_keeping && !m_folder.isEmpty() && keptName() != m_record->getRecordName())
        write();
}

QString RecoveryKeeper::keptName() const
{
    return m_keptExp.isEmpty() ? QString() : QFileInfo(m_keptExp).completeBaseName();
}

bool RecoveryKeeper::write()
{
    m_rewrite.stop();
    m_properties.stop();
    m_retry.stop();
    if (!m_keeping || m_folder.isEmpty())
        return false;
    QString error;
    const bool ok = m_record->saveCopy(m_folder, &error);
    if (ok) {
        const QString expPath =
            FileUtilities::FolderSlash(m_folder) + m_record->getRecordName() + QStringLiteral(".exp");
        // Renamed: the pair under the old name goes only now that the new
        // one is whole.
        if (m_keptExp != expPath)
            removePair(m_keptExp);
        m_keptExp = expPath;
        if (!m_failure.isEmpty())
            qCInfo(lcDevices).noquote() << "Unsaved measurement" << m_record->getRecordName() << "kept in"
                                        << m_folder << "after all";
    } else {
        // Once per reason: the retries would fill the log.
        if (error != m_failure)
            qCWarning(lcDevices).noquote() << "Unsaved measurement" << m_record->getRecordName()
                                           << "not kept in" << m_folder << ":" << error;
        m_retry.start();
    }
    setFailure(ok ? QString() : error);
    emit written(ok, error);
    return ok;
}
