#pragma once

#include "devices/records/recoveryfolder.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// What a new start offers of the last session: the finished measurements it
// did not save, which the device panels kept in the recovery folder (a
// signal, a crash or a power cut ended it), to be saved into the records
// folder under the names they would have had, or discarded. Files there that
// are no such measurement are set aside with a word, never offered again.
//
// The boxes go through AppHelper's dialogs (and so through the test seam
// that answers them). Run it only in the program that holds the data folder.
class RecoveryOffer
{
    Q_DECLARE_TR_FUNCTIONS(RecoveryOffer)

public:
    enum class Answer {
        Nothing, // no measurement to offer
        Saved,
        Discarded,
        // The box was closed without an answer (Escape): the measurements
        // wait for the next start.
        Later,
    };
    struct Result
    {
        Answer answer = Answer::Nothing;
        RecoveryFolder::SaveOutcome saved;
        QList<RecoveryFolder::Failure> notDiscarded;
        int setAside = 0;
    };

    // Reads the recovery folder (a measurement that a save cut short left
    // whole in the records folder is let go there and then, RecoveryFolder::
    // read), asks about what it holds (the box a child of `parent`), does
    // what the answer says and tells what failed, then tells about what was
    // set aside.
    static Result offer(QWidget* parent, const QString& recoveryFolder, const QString& recordsFolder);

    // The offer's texts for these measurements, in the current language.
    struct Question
    {
        QString title;
        QString text;
        // Two lines per measurement (its name; under it, indented, its rodent
        // and pressures), for at most ListedAtMost of them, and a line that
        // counts the rest.
        QString list;
        QString save;
        QString discard;
    };
    static constexpr int ListedAtMost = 8;
    static Question question(const QList<RecoveryFolder::Entry>& entries);
    // Why the files of a measurement were set aside.
    static QString damageText(RecoveryFolder::Damage damage);
};
