#include "app/shell/recoveryoffer.h"

#include "core/helpers/apphelper.h"
#include "core/text/texthelper.h"
#include "devices/recordfiles/recordpairwriter.h"

#include <QDir>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace {

// Before the rodent and pressures of a measurement, under its name.
const QString ListIndent = QStringLiteral("    ");

QString failureLines(const QList<RecoveryFolder::Failure>& failures)
{
    QStringList lines;
    for (const RecoveryFolder::Failure& failure : failures)
        lines << failure.name + QStringLiteral(": ") + RecordPairWriter::failureText(failure.failure);
    return lines.join(QLatin1Char('\n'));
}

// Keeps a box centred on its window while both are shown. The offer comes
// as soon as the event loop runs, before the window has its last size and
// place (a window manager maximises it, a person enlarges it): centred only
// once, on the first ones, the box would stay near the window's corner.
class CentredOnWindow : public QObject
{
public:
    CentredOnWindow(QWidget* box, QWidget* window)
        : QObject(box)
        , m_box(box)
        , m_window(window)
    {
        if (m_window)
            m_window->installEventFilter(this);
    }
    ~CentredOnWindow() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
            centre();
        return QObject::eventFilter(watched, event);
    }

private:
    void centre()
    {
        if (!m_window || !m_box->isVisible() || !m_window->isVisible())
            return;
        // Placed by the window manager's frame, centred by the contents.
        QRect contents = m_box->geometry();
        const QPoint frameOffset = m_box->pos() - contents.topLeft();
        contents.moveCenter(m_window->geometry().center());
        m_box->move(contents.topLeft() + frameOffset);
    }

    QWidget* const m_box;
    const QPointer<QWidget> m_window;
};

} // namespace

RecoveryOffer::Question RecoveryOffer::question(const QList<RecoveryFolder::Entry>& entries)
{
    const int n = int(entries.size());
    Question q;
    q.title = n == 1 ? tr("Unsaved measurement") : tr("Unsaved measurements");
    q.text = tr("%n measurement(s) of the last session were not saved", nullptr, n);
    QStringList lines;
    for (const RecoveryFolder::Entry& entry : entries.mid(0, ListedAtMost)) {
        // The name on a line of its own: the box may be narrow (a small
        // screen), and a line broken anywhere would part a name from its
        // pressures.
        QStringList details;
        if (!entry.properties.rodent.trimmed().isEmpty())
            details << entry.properties.rodent.trimmed();
        details << entry.properties.pressureText();
        lines << entry.name << ListIndent + details.join(QStringLiteral(", "));
    }
    if (n > ListedAtMost)
        lines << tr("and %n more", nullptr, n - ListedAtMost);
    q.list = lines.join(QLatin1Char('\n'));
    q.save = tr("Save");
    q.discard = tr("Discard");
    return q;
}

QString RecoveryOffer::damageText(RecoveryFolder::Damage damage)
{
    switch (damage) {
    case RecoveryFolder::Damage::NoSignalFile: return tr("its signal file (.edf) is missing");
    case RecoveryFolder::Damage::NoPropertiesFile: return tr("its properties file (.exp) is missing");
    case RecoveryFolder::Damage::UnreadableSignals: return tr("its signal file (.edf) cannot be read");
    case RecoveryFolder::Damage::UnreadableProperties: return tr("its properties file (.exp) cannot be read");
    case RecoveryFolder::Damage::ForeignProperties: return tr("its properties file (.exp) holds no measurement");
    case RecoveryFolder::Damage::NotAFile: return tr("one of its files is not an ordinary file");
    }
    return QString();
}

RecoveryOffer::Result RecoveryOffer::offer(QWidget* parent, const QString& recoveryFolder,
                                          const QString& recordsFolder)
{
    Result result;
    // What a save cut short left whole in the records folder is not offered
    // again.
    const RecoveryFolder::Contents contents = RecoveryFolder::read(recoveryFolder, recordsFolder);
    result.setAside = int(contents.setAside.size());

    if (!contents.entries.isEmpty()) {
        const Question q = question(contents.entries);
        QMessageBox box(parent);
        box.setObjectName(QStringLiteral("recoveryOffer"));
        box.setIcon(QMessageBox::Question);
        box.setWindowTitle(q.title);
        box.setText(q.text);
        box.setInformativeText(q.list);
        QPushButton* save = box.addButton(q.save, QMessageBox::AcceptRole);
        QPushButton* discard = box.addButton(q.discard, QMessageBox::DestructiveRole);
        // Escape and the close button decide nothing: the measurements wait
        // for the next start. The box needs a button for that, which it does
        // not show.
        QPushButton* later = box.addButton(QMessageBox::Cancel);
        later->hide();
        box.setEscapeButton(later);
        box.setDefaultButton(save);
        new CentredOnWindow(&box, parent ? parent->window() : nullptr);
        QAbstractButton* chosen = AppHelper::runMessageBox(box);
        if (chosen == save) {
            result.answer = Answer::Saved;
            result.saved = RecoveryFolder::saveInto(contents.entries, recordsFolder);
            const int failed = int(result.saved.failed.size());
            if (failed > 0) {
                AppHelper::warningMessage(
                    tr("%n measurement(s) of the last session could not be saved into the records folder. "
                       "They are offered again at the next start.",
                       nullptr, failed),
                    q.title, QMessageBox::Warning, failureLines(result.saved.failed));
            }
        } else if (chosen == discard) {
            result.answer = Answer::Discarded;
            result.notDiscarded = RecoveryFolder::discard(contents.entries);
            const int failed = int(result.notDiscarded.size());
            if (failed > 0) {
                AppHelper::warningMessage(
                    tr("%n measurement(s) of the last session could not be removed.", nullptr, failed), q.title,
                    QMessageBox::Warning, failureLines(result.notDiscarded));
            }
        } else {
            result.answer = Answer::Later;
        }
    }

    if (result.setAside > 0) {
        // Said as it is: files that could not be moved are where they were.
        QStringList moved;
        QStringList stayed;
        for (const RecoveryFolder::SetAside& aside : contents.setAside) {
            const QString line = aside.name + QStringLiteral(": ") + damageText(aside.damage);
            if (aside.notMoved.isEmpty())
                moved << line;
            else
                stayed << line + QStringLiteral(" (") + aside.notMoved + QLatin1Char(')');
        }
        const QString asideFolder = QDir::toNativeSeparators(RecoveryFolder::asideFolder(recoveryFolder));
        const QString stayFolder = QDir::toNativeSeparators(recoveryFolder);
        QStringList texts;
        if (!moved.isEmpty())
            texts << tr("%n unsaved measurement(s) of the last session could not be read. "
                        "Their files were moved to %1.",
                        nullptr, int(moved.size()))
                         .arg(asideFolder);
        if (!stayed.isEmpty())
            texts << tr("%n unsaved measurement(s) of the last session could not be read. Their files stay in %1: "
                        "they could not be moved to %2.",
                        nullptr, int(stayed.size()))
                         .arg(stayFolder, asideFolder);
        AppHelper::warningMessage(TextHelper::pathsBreakingAtSeparators(texts.join(QStringLiteral("\n\n")),
                                                                        {stayFolder, asideFolder}),
                                  tr("Unsaved measurements"),
                                  QMessageBox::Warning, (moved + stayed).join(QLatin1Char('\n')));
    }
    return result;
}
