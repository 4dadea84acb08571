/*
 * Turns the shared update checker's latest answer into a new-version notice, shown either as a
 * button or as a menu action. NewVersionChecker listens for VersionChecker's versionFound signal
 * and reads LastVersion. It decides whether the offer is newer than the running version and
 * carries an https link, then emits text, tooltip and visibility signals. NewVersionButton and
 * NewVersionMenuAction each own one checker as a Qt child and wire its signals to their own
 * presentation. Each calls start() last, because a cached answer is handled synchronously inside
 * it. Clicks go back to the checker's action(), which opens the stored link.
 */
#include "widgets/about/newversionnotice.h"

#include "core/helpers/apphelper.h"
#include "core/network/httpsaddress.h"
#include "core/web/versionchecker.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QPushButton>
#include <QUrl>

namespace {

const char* const defaultButtonStyle =
    "QPushButton { color: #000; background: #0BE; text-decoration: none; border-radius: 4px; padding: 4px 8px; }"
    " QPushButton:hover { background: #0AD}";

// A service that offers the running version, or an older one, as new has
// nothing to offer.
bool isNewerThanRunning(const QString& offered)
{
    // A blank offered version counts as newer, so whether the notice shows then depends only on
    // the answer's validity and its link.
    if (offered.trimmed().isEmpty())
        return true;
    // Both versions become comparable numbers through versionToZero4Number; equal numbers give
    // false, so the running version itself is never offered.
    return VersionChecker::versionToZero4Number(offered)
           > VersionChecker::versionToZero4Number(AppHelper::appVersion(true));
}

} // namespace

NewVersionChecker::NewVersionChecker(QString prefix)
    : m_prefix(std::move(prefix))
{
}

NewVersionChecker::~NewVersionChecker() = default;

void NewVersionChecker::setPreliminaryText(QString prefix)
{
    m_prefix = std::move(prefix);
}

void NewVersionChecker::start()
{
    // Queued, so an answer found during a check is handled on a later pass of the event loop, not
    // inside the checker's own emit.
    m_connections << connect(VersionChecker::Instance(), &VersionChecker::versionFound, this,
                             [this](VersionInfo) { handleAnswer(); }, Qt::QueuedConnection);
    // Without a valid earlier answer a check is started. Otherwise the cached answer is applied at
    // once, synchronously, so the owner's connections must already exist.
    if (!VersionChecker::LastVersion().valid)
        VersionChecker::StartChecking(true, CheckPeriodSeconds);
    else
        handleAnswer();
}

void NewVersionChecker::action()
{
    // The checker already refuses other links; a link that reaches the
    // notice by another road must not open a local file or a program either.
    if (!m_link.isEmpty() && isHttpsAddress(m_link))
        AppHelper::openUrl(QUrl(m_link));
}

QString NewVersionChecker::link() const
{
    return m_link;
}

void NewVersionChecker::handleAnswer()
{
    // The latest cached answer is read instead of the one the signal carried, so a queued call
    // that arrives late still shows the newest state.
    const VersionInfo info = VersionChecker::LastVersion();
    // A button that a click cannot act on (no link, or one that is not
    // https) is not offered at all.
    const bool show = info.valid && isNewerThanRunning(info.version) && isHttpsAddress(info.link);
    if (show) {
        // Stored for action(), which opens it on a click.
        m_link = info.link;
        QString text = m_prefix;
        // With no prefix the caption starts with the translated application name and a space: name
        // "App" and version "1.2" give "App 1.2".
        if (text.isEmpty())
            text = QCoreApplication::translate("Generic", qPrintable(QCoreApplication::applicationName())) + QLatin1Char(' ');
        text += info.version;
        emit onSetText(text);
        emit onSetTooltip(tr("Click to download new version") + QLatin1Char(' ') + info.version);
    }
    // Emitted for every answer, also when not shown, so a notice shown for an earlier offer is
    // hidden again once the latest answer no longer qualifies.
    emit onSetVisible(show);
}

NewVersionButton::NewVersionButton(QString prefix, QString buttonStyle, QWidget* parent)
    : QWidget(parent)
    , m_prefix(prefix)
    , m_buttonStyle(QString::fromLatin1(defaultButtonStyle))
{
    // The checker builds captions from the prefix; this widget keeps its own copy in m_prefix for
    // shortening in showText.
    m_checker = new NewVersionChecker(prefix);
    m_checker->setParent(this); // the checker lives as long as its presentation
    if (!buttonStyle.isEmpty())
        m_buttonStyle = buttonStyle;

    // Stays empty and hidden until the checker's first qualifying answer sets its text and
    // visibility.
    m_button = new QPushButton(QString(), this);
    connect(m_button, &QPushButton::clicked, m_checker, &NewVersionChecker::action);
    m_button->setStyleSheet(m_buttonStyle);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setContentsMargins(0, 0, 0, 0);
    m_button->hide();
    setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_button);

    // The whole caption is kept, so setCompact can switch between the whole and the shortened text
    // without waiting for another answer.
    m_connections << connect(m_checker, &NewVersionChecker::onSetText, this, [this](const QString& text) {
        m_text = text;
        showText();
    });
    m_connections << connect(m_checker, &NewVersionChecker::onSetTooltip, m_button, &QPushButton::setToolTip);
    m_connections << connect(m_checker, &NewVersionChecker::onSetVisible, m_button, &QPushButton::setVisible);
    // Emitted on every answer, even when the visibility did not change.
    m_connections << connect(m_checker, &NewVersionChecker::onSetVisible, this, [this](bool visible) {
        m_hasNewVersion = visible;
        emit onHasNewVersionChanged(visible);
    });
    // Last, after every connection, because an answer the checker already holds is handled inside
    // start() itself.
    m_checker->start();
}

NewVersionButton::~NewVersionButton()
{
    m_connections.clear();
}

QPushButton* NewVersionButton::button() const
{
    return m_button;
}

void NewVersionButton::setButtonStyle(QString style)
{
    m_buttonStyle = std::move(style);
    m_button->setStyleSheet(m_buttonStyle);
}

void NewVersionButton::setPreliminaryText(QString prefix)
{
    // Both copies change: the checker's for future captions, this one for shortening. The current
    // caption stays until the next answer arrives.
    m_prefix = prefix;
    m_checker->setPreliminaryText(std::move(prefix));
}

void NewVersionButton::setCompact(bool compact)
{
    if (m_compact == compact)
        return;
    m_compact = compact;
    showText();
}

bool NewVersionButton::isCompact() const
{
    return m_compact;
}

void NewVersionButton::showText()
{
    // Shortened only when compact, a prefix exists and the caption really starts with it. Prefix
    // "New: " and caption "New: 2.0" give "2.0". A caption built from the application name, with
    // an empty prefix, is never shortened.
    const bool shortened = m_compact && !m_prefix.isEmpty() && m_text.startsWith(m_prefix);
    m_button->setText(shortened ? m_text.mid(m_prefix.size()) : m_text);
    // A screen reader hears what the whole caption says.
    m_button->setAccessibleName(shortened ? m_text.trimmed() : QString());
}

bool NewVersionButton::hasNewVersion() const
{
    return m_hasNewVersion;
}

NewVersionMenuAction::NewVersionMenuAction(QString prefix, QWidget* parent)
    : QAction(QStringLiteral("hello"), parent)
{
    // Hidden at first; the placeholder text is replaced by onSetText before onSetVisible(true),
    // because handleAnswer emits in that order.
    setVisible(false);
    m_checker = new NewVersionChecker(prefix);
    m_checker->setParent(this);
    connect(this, &QAction::triggered, m_checker, &NewVersionChecker::action);
    m_connections << connect(m_checker, &NewVersionChecker::onSetText, this, &QAction::setText);
    m_connections << connect(m_checker, &NewVersionChecker::onSetTooltip, this, &QAction::setToolTip);
    m_connections << connect(m_checker, &NewVersionChecker::onSetVisible, this, [this](bool visible) {
        m_hasNewVersion = visible;
        setVisible(visible);
    });
    // Called after the connections for the same reason as in NewVersionButton: a cached answer is
    // emitted synchronously.
    m_checker->start();
}

NewVersionMenuAction::~NewVersionMenuAction()
{
    m_connections.clear();
}

bool NewVersionMenuAction::hasNewVersion() const
{
    return m_hasNewVersion;
}
