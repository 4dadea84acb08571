/*
 * Builds an "about" page: a scrolling grid of captioned rows with buttons for the manual, API,
 * change log and new version, then the version, OS, optional network addresses, contacts and
 * developers. The constructor puts a ZScrollViewer in cell 0,0 of an outer grid layout.
 * showChangeLog later stacks a panel in that same cell, hides the viewer, and on close shows it
 * again and returns the focus. Theme-dependent text, icons and backgrounds are set through
 * StyleHelper callbacks so they follow the theme shown. The anonymous helpers format the rich-text
 * rows and keep keyboard focus from leaving the first and last rows out of view.
 */
#include "widgets/about/aboutappwidget.h"

#include "core/files/fileutilities.h"
#include "core/helpers/apphelper.h"
#include "core/platform/platform.h"
#include "core/text/languagecontext.h"
#include "widgets/about/newversionnotice.h"
#include "widgets/controls/menubutton.h"
#include "widgets/controls/uihelper.h"
#include "widgets/controls/zscrollviewer.h"
#include "widgets/theme/stylehelper.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSysInfo>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The organisation's contacts: our own configuration, not the widget's data.
const char* const feedbackAddress = "support@vasomer.example.org";

// A note in brackets in the theme's colour for secondary text, which reads at
// 4.5:1 or more on the theme's background; in the text's own colour where no
// theme is registered.
QString grayNote(const QString& text)
{
    // An invalid colour means no theme colour is registered; the plain bracketed note is then
    // returned without a span.
    const QColor colour = StyleHelper::ThemeColor(QStringLiteral("--z-sub-text"));
    // The text is HTML-escaped before the brackets go round it, so a '<' in a kernel version or
    // date cannot break the label's rich text.
    const QString note = QLatin1Char('(') + text.toHtmlEscaped() + QLatin1Char(')');
    if (!colour.isValid())
        return note;
    // colour.name() gives the "#rrggbb" form, so the result is a span whose color is that hex
    // value, wrapped round "(text)".
    return QStringLiteral("<span style=\"color: %1\">%2</span>").arg(colour.name(), note);
}

QString versionText()
{
    // The "built on" date is the executable file's last-modified time in yyyy-MM-dd form, so
    // copying or touching the file changes what is shown.
    const QFileInfo executable(QCoreApplication::applicationFilePath());
    return AppHelper::appVersion(true) + QLatin1Char(' ')
           + grayNote(QStringLiteral("built on ") + executable.lastModified().toString(QStringLiteral("yyyy-MM-dd")));
}

QString systemText()
{
    // The bitness is inferred from the CPU architecture string alone: "x86_64" or "arm64" give 64,
    // "i386" gives 32.
    const QString bits = QSysInfo::currentCpuArchitecture().contains(QLatin1String("64")) ? QStringLiteral("64")
                                                                                           : QStringLiteral("32");
    QString name;
    // On Windows the name is "Windows " plus productVersion; elsewhere prettyProductName is used.
    // In both cases the kernel version follows as a gray note.
    if (AppHelper::OS() == QLatin1String("windows"))
        name = QStringLiteral("Windows ") + QSysInfo::productVersion();
    else
        name = QSysInfo::prettyProductName();
    return name.toHtmlEscaped() + QLatin1Char(' ') + bits + QStringLiteral("-bit ")
           + grayNote(QSysInfo::kernelVersion());
}

QPushButton* styledButton(const QString& caption, const QString& style, const QString& tooltip)
{
    // The button has no parent; ownership passes to whatever layout it is added to.
    auto* button = new QPushButton(caption);
    button->setStyleSheet(style);
    button->setToolTip(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QPushButton* linkButton(const QString& link, const QString& caption)
{
    QPushButton* button = UIHelper::GenerateLinkButton(link, caption, QString(), QStringLiteral("link"));
    button->setFlat(true);
    // This is the same object name the address buttons in the constructor use.
    button->setObjectName(QStringLiteral("linkButton"));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The rows above the first control and below the last one (the version,
// the developers) take no focus, so the area would never scroll to them by
// keyboard: the first control brings the top of the page into view with it,
// the last one the bottom, as far as the control itself stays in view.
void revealEndsWithTheirControls(QScrollArea* area, QWidget* content)
{
    // Pixels of space kept between the focused control and the viewport edge after the adjusting
    // scroll.
    constexpr int Margin = 8;
    // The area is the connection's context object, so the handler is dropped once the area is
    // destroyed. It ignores focus changes outside the content.
    QObject::connect(qApp, &QApplication::focusChanged, area, [area, content](QWidget*, QWidget* now) {
        if (!now || !content->isAncestorOf(now))
            return;
        const int top = now->mapTo(content, QPoint()).y();
        bool above = false;
        bool below = false;
        // Only enabled, visible, Tab-focusable widgets count as other stops. Each is compared with
        // the focused control by its top edge within the content.
        for (QWidget* other : content->findChildren<QWidget*>()) {
            if (other == now || !(other->focusPolicy() & Qt::TabFocus) || !other->isEnabled()
                || !other->isVisibleTo(content))
                continue;
            const int otherTop = other->mapTo(content, QPoint()).y();
            above |= otherTop < top;
            below |= otherTop > top;
        }
        // A control with stops both above and below it is left to the area's own scrolling. Only
        // the first or last stop adjusts the view.
        if (above && below)
            return;
        // A guarded pointer, because the widget may be deleted before the queued call runs.
        const QPointer<QWidget> focused(now);
        // After the area's own scroll to the control, which follows the
        // change of focus.
        QMetaObject::invokeMethod(
            area,
            [area, content, focused, above, below] {
                // If the focus has moved on before the queued call runs, nothing is scrolled.
                if (!focused || !focused->hasFocus())
                    return;
                QScrollBar* bar = area->verticalScrollBar();
                // Top-left and size in content coordinates. QRect::bottom() is top + height - 1.
                const QRect shown(focused->mapTo(content, QPoint()), focused->size());
                // For the last stop, its top goes Margin below the viewport's top, clamped to the
                // maximum. With a single stop both flags are false, and this branch wins.
                if (!below)
                    bar->setValue(std::min(bar->maximum(), shown.top() - Margin));
                else if (!above)
                    bar->setValue(std::max(bar->minimum(), shown.bottom() + Margin - area->viewport()->height()));
            },
            Qt::QueuedConnection);
    });
}

QPushButton* closeButton(QWidget* parent)
{
    // "X" is the caption used when no close icon is available. The text is cleared below once an
    // icon exists.
    auto* button = new QPushButton(QStringLiteral("X"), parent);
    button->setToolTip(QCoreApplication::translate("Generic", "Close"));
    if (!MenuButton::CloseIcon().isNull()) {
        button->setText(QString());
        button->setIconSize(QSize(24, 24));
        button->setFlat(true);
        // Drawn in the theme shown, also after a change: dark on a dark
        // panel it would all but vanish.
        StyleHelper::Link(button, [button] { button->setIcon(MenuButton::CloseIcon()); });
    }
    // The 24px font size only matters for the "X" fallback; the icon size is set on its own.
    button->setStyleSheet(QStringLiteral("font-size: 24px"));
    button->setMinimumSize(32, 32);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

QString AboutAppWidget::findManual(const QString& folder, const QString& languageCode)
{
    // The call with false is tried first. If it lists any PDF, that list alone decides the result.
    const QStringList pdfs = FileUtilities::getFilesOfType(folder, QStringLiteral("pdf"), false, true);
    if (!pdfs.isEmpty()) {
        // The file's own name decides: a folder such as "vendor" must not
        // pass for the "en" manual.
        const QString code = languageCode.toLower();
        // Matching is a lowercase substring test on the file name. With code "en", "Manual_EN.pdf"
        // matches. With an empty code, the first PDF is returned.
        if (!code.isEmpty()) {
            for (const QString& path : pdfs) {
                if (QFileInfo(path).fileName().toLower().contains(code))
                    return path;
            }
        }
        // With no name match, the first listed PDF is used, so the result depends on the order
        // getFilesOfType returns.
        return pdfs.first();
    }
    // The call with true is searched only when the first list is empty. Here the whole path is
    // tested for the three words, so a folder name can match.
    const QStringList nested = FileUtilities::getFilesOfType(folder, QStringLiteral("pdf"), true, true);
    for (const QString& path : nested) {
        if (path.contains(QLatin1String("Manual"), Qt::CaseInsensitive)
            || path.contains(QLatin1String("Guide"), Qt::CaseInsensitive)
            || path.contains(QStringLiteral("Руководство")))
            return path;
    }
    // An empty result tells the constructor to fall back to the manual link.
    return QString();
}

AboutAppWidget::AboutAppWidget(QString organisation, QList<QString> links, QString manualLink, QString apiLink,
                               QMap<QString, QDateTime> developers, bool showAddresses, int port, QWidget* parent)
    : QWidget(parent)
{
    setContentsMargins(0, 0, 0, 0);
    // The viewer sits in cell 0,0 of this grid. showChangeLog casts layout() to QGridLayout and
    // stacks its panel in the same cell, so this layout type must stay.
    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* viewer = new ZScrollViewer(Qt::Vertical);
    viewer->setBackgroundAndBorder(Qt::transparent, 0, Qt::transparent, true);
    // Its controls take the focus and the area scrolls to them: a stop of
    // its own would be one more that does nothing.
    viewer->getScrollArea()->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(viewer, 0, 0);

    auto* content = new QWidget();
    content->setContentsMargins(0, 8, 0, 0);
    auto* grid = new QGridLayout(content);
    grid->setColumnStretch(1, 100);
    grid->setVerticalSpacing(16);
    grid->setHorizontalSpacing(16);
    grid->setContentsMargins(8, 0, 8, 8);
    viewer->add(content);

    // A null caption adds no label cell, and a null value adds no value cell. Each call takes the
    // next free row.
    const auto addRow = [grid](const QString& caption, QWidget* value, Qt::Alignment alignment = Qt::AlignTop) {
        const int row = grid->rowCount();
        if (!caption.isNull())
            grid->addWidget(UIHelper::GenerateLabelWithName(caption, QStringLiteral("graytext")), row, 0, Qt::AlignTop);
        if (value)
            grid->addWidget(value, row, 1, alignment);
    };

    // Manual: a file beside the program, else the given link.
    const QString language = LanguageContext::currentLanguage().section(QLatin1Char('_'), 0, 0).toLower();
    const QString manualFile = findManual(QCoreApplication::applicationDirPath(), language);

    auto* buttonRow = new QWidget();
    auto* buttons = new QHBoxLayout(buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    // The manual button appears if either a local file or a link exists. A local file wins over
    // the link.
    if (!manualFile.isEmpty() || !manualLink.isEmpty()) {
        QPushButton* manual = styledButton(
            QCoreApplication::translate("Generic", "Manual"),
            QStringLiteral("QPushButton { color: #FFF; background: #159; text-decoration: none; border-radius: 4px;"
                           " padding: 4px 8px; } QPushButton:hover { background: #048; }"),
            QCoreApplication::translate("Generic", "Open app manual"));
        manual->setObjectName(QStringLiteral("manualButton"));
        const QUrl url = manualFile.isEmpty() ? QUrl(manualLink) : QUrl::fromLocalFile(manualFile);
        // The URL is captured by value, so the lambda does not depend on locals that go out of
        // scope.
        connect(manual, &QPushButton::clicked, this, [url] { AppHelper::openUrl(url); });
        buttons->addWidget(manual);
    }
    if (!apiLink.isEmpty()) {
        QPushButton* api = styledButton(
            QStringLiteral("API"),
            QStringLiteral("QPushButton { color: #000; background: #c9d950; text-decoration: none; border-radius: 4px;"
                           " padding: 4px 8px; } QPushButton:hover { background: #b5c439; }"),
            QCoreApplication::translate("Generic", "Open API in browser") + QLatin1Char('\n') + apiLink);
        api->setObjectName(QStringLiteral("apiButton"));
        connect(api, &QPushButton::clicked, this, [apiLink] { AppHelper::openUrl(QUrl(apiLink)); });
        buttons->addWidget(api);
    }
    // The button is offered only when a translated change-log path exists; showChangeLog reads the
    // text itself.
    if (!AppHelper::translatedChangeLogPath().isEmpty()) {
        QPushButton* changeLog = styledButton(
            QCoreApplication::translate("Generic", "ChangeLog"),
            QStringLiteral("QPushButton { color: #000; background: #ff9900; text-decoration: none; border-radius: 4px;"
                           " padding: 4px 8px; } QPushButton:hover { background: #cc6600; }"),
            QCoreApplication::translate("Generic", "Open change log"));
        changeLog->setObjectName(QStringLiteral("changeLogButton"));
        connect(changeLog, &QPushButton::clicked, this,
                [this, viewer, changeLog] { showChangeLog(viewer, changeLog); });
        buttons->addWidget(changeLog);
    }
    auto* newVersion = new NewVersionButton(QCoreApplication::translate("Generic", "New version") + QLatin1Char(' '));
    newVersion->setObjectName(QStringLiteral("newVersionButton"));
    buttons->addWidget(newVersion);
    // With a null caption, the button row goes into column 1 with no label beside it.
    addRow(QString(), buttonRow, Qt::AlignLeft | Qt::AlignTop);

    auto* versionBox = new QWidget();
    auto* versionLayout = new QHBoxLayout(versionBox);
    versionLayout->setContentsMargins(0, 0, 0, 0);
    versionLayout->setSpacing(0);
    auto* version = new QLabel();
    version->setObjectName(QStringLiteral("versionLabel"));
    version->setTextFormat(Qt::RichText);
    // The notes take the colour of the theme shown, also after a change.
    StyleHelper::Link(version, [version] { version->setText(versionText()); });
    versionLayout->addWidget(version);
    addRow(QCoreApplication::translate("Generic", "Version"), versionBox);

    auto* system = new QLabel();
    system->setObjectName(QStringLiteral("systemLabel"));
    system->setTextFormat(Qt::RichText);
    StyleHelper::Link(system, [system] { system->setText(systemText()); });
    addRow(QCoreApplication::translate("Generic", "OS"), system);

    if (showAddresses) {
        const QStringList addresses = Platform::runningAddresses();
        // With a port of 1 or less, the addresses are shown as selectable plain rows. They are
        // joined with "<br>", which relies on the label detecting rich text.
        if (port <= 1) {
            auto* label = new QLabel(addresses.join(QStringLiteral("<br>")));
            label->setObjectName(QStringLiteral("addressLabel"));
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            addRow(QCoreApplication::translate("Generic", "IP address"), label);
        } else {
            auto* box = new QWidget();
            box->setObjectName(QStringLiteral("addressLinks"));
            auto* column = new QVBoxLayout(box);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            for (const QString& address : addresses) {
                const QString caption = address + QLatin1Char(':') + QString::number(port);
                auto* button = new QPushButton(caption);
                button->setFlat(true);
                button->setObjectName(QStringLiteral("linkButton"));
                button->setStyleSheet(QStringLiteral("text-align: left; padding: 0"));
                button->setCursor(Qt::PointingHandCursor);
                button->setContextMenuPolicy(Qt::CustomContextMenu);
                const QUrl url(QStringLiteral("http://") + caption);
                connect(button, &QPushButton::clicked, this, [url] { AppHelper::openUrl(url); });
                // The context menu is a local QMenu. exec blocks until it closes, and the menu is
                // destroyed when the lambda returns.
                connect(button, &QWidget::customContextMenuRequested, this, [caption, url](const QPoint&) {
                    QMenu menu;
                    menu.addAction(QCoreApplication::translate("Generic", "Copy"), [caption] { QApplication::clipboard()->setText(caption); });
                    menu.addAction(QCoreApplication::translate("Generic", "Open link"), [url] { AppHelper::openUrl(url); });
                    menu.exec(QCursor::pos());
                });
                column->addWidget(button);
            }
            addRow(QCoreApplication::translate("Generic", "IP address"), box);
        }
    }

    auto* contacts = new QWidget();
    contacts->setObjectName(QStringLiteral("contacts"));
    auto* contactLayout = new QVBoxLayout(contacts);
    contactLayout->setContentsMargins(0, 0, 0, 0);
    contactLayout->setSpacing(0);
    // The organisation line and two translated lines become three paragraphs of one selectable
    // rich-text label.
    auto* contactLabel = new QLabel(QStringLiteral("<p>%1</p><p>%2</p><p>%3</p>")
                                        .arg(organisation, tr("Laboratory instruments department, Vasomer project"),
                                             tr("Telephone: by request through the feedback address")));
    contactLabel->setObjectName(QStringLiteral("contactLabel"));
    contactLabel->setTextFormat(Qt::RichText);
    contactLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    contactLayout->addWidget(contactLabel);
    const QString mail = QString::fromLatin1(feedbackAddress);
    QPushButton* feedback = linkButton(QStringLiteral("mailto:") + mail, mail);
    contactLayout->addWidget(feedback, 0, Qt::AlignLeft);
    // The gap before the link list is added only when more than one link follows.
    if (links.size() > 1)
        contactLayout->addSpacing(10);
    for (const QString& link : std::as_const(links)) {
        QString caption = link;
        if (caption.startsWith(QLatin1String("https://")))
            caption.remove(0, 8);
        contactLayout->addWidget(linkButton(link, caption), 0, Qt::AlignLeft);
    }
    addRow(QCoreApplication::translate("Generic", "Feedback") + QLatin1Char('\n'), contacts, Qt::AlignLeft | Qt::AlignTop);

    QLabel* developerLabel = nullptr;
    if (!developers.isEmpty()) {
        const QDate today = QDate::currentDate();
        QString balloonPath = AppHelper::findInResources(QStringLiteral("balloon.png"));
        // Rich text loads ":/" resource paths; the "qrc:" form shows a broken image.
        if (balloonPath.startsWith(QLatin1String("qrc:")))
            balloonPath.remove(0, 3);
        // When no resource is found, the mark falls back to a one-character text built from a
        // UCS-4 code point.
        const QString balloon = balloonPath.isEmpty()
                                    ? [] { const char32_t balloon = 0x1F388; return QString::fromUcs4(&balloon, 1); }()
                                    : QStringLiteral("<img src=\"%1\" width=\"10\" height=\"14\" title=\"%2\""
                                                     " style=\"vertical-align: middle\">")
                                          .arg(balloonPath, QStringLiteral("С днём рождения!"));
        QString text;
        // QMap iterates its keys in ascending, case-sensitive order.
        for (auto it = developers.cbegin(); it != developers.cend(); ++it) {
            const QDate date = it.value().date();
            // Only month and day are compared, so the year stored is ignored. A 29 February date
            // matches only in leap years, and an invalid date never adds the mark.
            if (date.isValid() && date.month() == today.month() && date.day() == today.day())
                text += balloon + QLatin1Char(' ');
            // Names are escaped because they are placed into the label's rich text.
            text += it.key().toHtmlEscaped() + QStringLiteral("<br/>");
        }
        developerLabel = new QLabel(text);
        developerLabel->setObjectName(QStringLiteral("developersLabel"));
        developerLabel->setTextFormat(Qt::RichText);
        developerLabel->setStyleSheet(QStringLiteral("line-height: 16px"));
    }
    // The Developers caption row is always added, even with an empty map. The value cell is filled
    // only when a label was built.
    const int developerRow = grid->rowCount();
    grid->addWidget(UIHelper::GenerateLabelWithName(QCoreApplication::translate("Generic", "Developers"), QStringLiteral("graytext")), developerRow, 0,
                    Qt::AlignTop);
    if (developerLabel)
        grid->addWidget(developerLabel, developerRow, 1);
    // A stretching row after the last one keeps all rows packed at the top.
    grid->setRowStretch(grid->rowCount(), 100);
    // This is called after every row exists, though the lookup of stops happens later, on each
    // focus change.
    revealEndsWithTheirControls(viewer->getScrollArea(), content);
}

AboutAppWidget::~AboutAppWidget() = default;

void AboutAppWidget::showChangeLog(QWidget* covered, QWidget* opener)
{
    // The static is read on the first call and kept for the rest of the process.
    static const QString changeLog = AppHelper::translatedChangeLog();

    // Each call builds a new panel as a child of this widget; closing it hides it.
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("changeLogPanel"));
    panel->setContentsMargins(0, 0, 0, 0);
    // The background of the theme shown, also after a change.
    StyleHelper::Instance()->setStyledBackground(panel, QStringLiteral("--z-bg"), Qt::white);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* viewer = new ZScrollViewer(Qt::Vertical);
    viewer->setTransparentBackground(false);
    // Text alone: the area keeps its Tab stop, from which the keys scroll
    // it, and says what it holds.
    QScrollArea* area = viewer->getScrollArea();
    area->setObjectName(QStringLiteral("changeLogArea"));
    area->setAccessibleName(QCoreApplication::translate("Generic", "ChangeLog"));
    auto* label = new QLabel(changeLog);
    label->setObjectName(QStringLiteral("changeLogText"));
    label->setWordWrap(true);
    label->setContentsMargins(10, 10, 10, 10);
    viewer->add(label);
    layout->addWidget(viewer);
    QPushButton* close = closeButton(panel);
    // The caption is an icon or a sign: the name says what it does.
    close->setAccessibleName(close->toolTip());
    // Inserting at index 0 puts the close button above the scroll viewer.
    layout->insertWidget(0, close, 0, Qt::AlignRight);
    // Read from the top: the close button above the text comes first.
    QWidget::setTabOrder(close, area);

    // What the panel covers leaves the Tab order and what assistive
    // technology reads while it is open, and the focus goes back to the
    // button that opened it when it closes.
    QPointer<QWidget> back(opener);
    QPointer<QWidget> under(covered);
    // The covered part is shown first, so the opener is visible again when the focus is set. The
    // panel is hidden last, after the focus has already left it.
    connect(close, &QPushButton::clicked, panel, [panel, back, under] {
        if (under)
            under->show();
        // The focus is only restored if the opener still exists and is visible.
        if (back && back->isVisible())
            back->setFocus(Qt::OtherFocusReason);
        panel->hide();
    });
    // Escape closes it from wherever the focus is inside, as it closes a
    // dialog: the close button lies several Tabs away from the text.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), panel);
    // The shortcut fires only while the focus is inside the panel or its children.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, close, &QPushButton::click);

    // This relies on the constructor having installed a QGridLayout on this widget.
    auto* outer = static_cast<QGridLayout*>(this->layout());
    // Placing the panel in the viewer's own cell makes it overlap the viewer at the same size.
    outer->addWidget(panel, 0, 0, 1, 1);
    panel->show();
    // Raising it puts the panel above the viewer while both are still shown.
    panel->raise();
    // The focus moves into the panel before the covered part goes: hiding
    // the focused button would pass the focus along the Tab order first.
    area->setFocus(Qt::OtherFocusReason);
    if (covered)
        covered->hide();
}
