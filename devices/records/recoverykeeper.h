#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class VasomerOnlineExperiment;

// Keeps a copy of a finished live record that was not saved in a recovery
// folder, as the record file pair its save would write, so that no end of
// the program (a signal, a crash, a power cut) loses it. The next start
// offers what the folder holds (RecoveryFolder).
//
// While kept, the pair follows the record: a change of what it holds (the
// rodent, the comment, markers and results, the serial number) reaches the
// pair's ".exp" at once (once the event that made it is done), and the whole
// pair is written RewriteDelayMs after the last change of a burst, so that
// typing a name does not write the samples at every key; a change still
// waiting is written when the keeper goes. A new name of the record (its serial number now part of it)
// is written at once, and the pair under the old name removed once the new
// one is whole.
//
// A copy that cannot be written (a folder the system refuses, a full disk)
// leaves the record unprotected: failure() says why until a write succeeds.
// The write is tried again every retryInterval(), at the next change of the
// record, and once more when the keeper goes (the program ends), so that a
// folder mended meanwhile still gets the copy.
//
// GUI thread only. The record must outlive the keeper.
class RecoveryKeeper : public QObject
{
    Q_OBJECT
public:
    static constexpr int RewriteDelayMs = 300;
    static constexpr int RetryIntervalMs = 5000;

    explicit RecoveryKeeper(VasomerOnlineExperiment* record, QObject* parent = nullptr);
    ~RecoveryKeeper() override;

    // Where the pair goes; empty (the default) keeps nothing.
    void setFolder(const QString& folder);
    QString folder() const;

    // From now on the record is kept: its pair is written at once. False
    // when that write failed (failure() says why); it is tried again.
    bool keep();
    // The record was saved or let go: its pair leaves the folder, and
    // changes are no longer followed.
    void release();
    bool isKeeping() const;

    // The ".exp" of the pair in the folder; empty while none was written.
    QString keptExpPath() const;
    // A change waits to be written.
    bool hasPendingChange() const;
    void writePendingChange();

    // Why the record is kept but has no copy that holds it as it is now:
    // the system's words for the last write that failed. Empty while the
    // copy is whole, and while nothing is kept.
    QString failure() const;
    // Writes the pair now when it is owed: a change waits, or the last write
    // failed. True when the copy then holds the record (or nothing is kept).
    bool writeOwed();

    // How long after a failed write it is tried again (RetryIntervalMs).
    void setRetryInterval(int ms);
    int retryInterval() const;
    // A failed write waits to be tried again.
    bool isRetryPending() const;

signals:
    // After each write of the pair: whether it succeeded, else why not.
    void written(bool ok, const QString& error);
    // failure() changed.
    void failureChanged();

private:
    bool write();
    void writeProperties();
    void changed();
    void renamedOrNot();
    void setFailure(const QString& failure);
    // The base name of the pair kept now; empty while none was written.
    QString keptName() const;

    VasomerOnlineExperiment* const m_record;
    QString m_folder;
    QString m_keptExp;
    QString m_failure;
    bool m_keeping = false;
    QTimer m_rewrite;
    QTimer m_properties;
    QTimer m_retry;
};
