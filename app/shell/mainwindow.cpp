#include "app/shell/mainwindow.h"

#include "app/common/vasomerbasepage.h"
#include "app/devicepanel/measurementguard.h"
#include "app/devicepanel/vasomerdeviceview.h"
#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "app/pages/pageaboutapp.h"
#include "app/pages/pagedatabase.h"
#include "app/pages/pageexperimentmulti.h"
#include "app/pages/pagesettings.h"
#include "core/helpers/apphelper.h"
#include "core/helpers/connectionhelper.h"
#include "core/text/languagecontext.h"
#include "devices/basevasomerdevice.h"
#include "widgets/about/newversionnotice.h"
#include "widgets/controls/pagetabbutton.h"
#include "widgets/theme/stylehelper.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QMetaEnum>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QMoveEvent>
#include <QWindow>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcMainWindow, "vasomer.mainwindow")

// The debug mode's offer on a button, hidden from a plain look: the mouse
// opens it only by a right click with Ctrl held (a plain right click does
// nothing), the keyboard by its context-menu keys (the Menu key, which Qt
// turns into a keyboard context menu, and Shift+F10, which it does not) on
// the focused button, and assistive technology by the button's ShowMenu
// action, which asks for the same keyboard context menu.
class HiddenOfferFilter : public QObject
{
public:
    explicit HiddenOfferFilter(QWidget* button)
        : QObject(button)
    {
        button->setContextMenuPolicy(Qt::CustomContextMenu);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_F10 || !key->modifiers().testFlag(Qt::ShiftModifier))
                return false;
            auto* button = static_cast<QWidget*>(watched);
            const QPoint centre = button->rect().center();
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, centre, button->mapToGlobal(centre),
                                   key->modifiers());
            QCoreApplication::sendEvent(button, &menu);
            return true;
        }
        if (event->type() != QEvent::ContextMenu)
            return false;
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        // Only a plain right click is stopped; the button then asks for its
        // custom menu.
        return menuEvent->reason() == QContextMenuEvent::Mouse
            && !menuEvent->modifiers().testFlag(Qt::ControlModifier);
    }
};

// Whether some panel's device is measuring or some panel keeps a finished
// measurement that has not been saved.
bool holdsMeasurement(const QList<VasomerDeviceView*>& panels)
{
    for (VasomerDeviceView* panel : panels) {
        if (!panel)
            continue;
        const BaseVasomerDevice* device = panel->getDevice();
        if (panel->hasUnsavedRecord() || (device && device->isMeasuring()))
            return true;
    }
    return false;
}

// The spacing of the top panel where it has no room for its usual one.
constexpr int TopPanelNarrowSpacing = 2;

// What closing asks about, panel by panel: a measurement running, a finished
// one not saved.
struct PanelState
{
    QPointer<VasomerDeviceView> panel;
    bool measuring = false;
    bool unsaved = false;
    bool operator==(const PanelState& other) const
    {
        return panel == other.panel && measuring == other.measuring && unsaved == other.unsaved;
    }
};

QList<PanelState> panelStates(const QList<VasomerDeviceView*>& panels)
{
    QList<PanelState> states;
    for (VasomerDeviceView* panel : panels) {
        if (panel)
            states.append({panel, panel->isMeasuring(), panel->hasUnsavedRecord()});
    }
    return states;
}

} // namespace

struct MainWindow::Private
{
    ConnectionHelper connections;
    QList<QPointer<QWidget>> headerWidgets;
    QPointer<VasomerBasePage> currentPage;
    QList<QPushButton*> navigationButtons;
    // Beside each navigation button: its page, or until that page is first
    // shown, the placeholder in the stack and how to build the page.
    struct PageEntry
    {
        QPointer<VasomerBasePage> page;
        QWidget* placeholder = nullptr;
        std::function<VasomerBasePage*()> make;
    };
    QList<PageEntry> pages;
    QStackedLayout* stack = nullptr;
    // The top panel's rows: the first holds the page switches and the
    // new-version notice, and the page's header widgets as far as they fit;
    // the others, made only where the first has no room for them, the rest.
    QVBoxLayout* topRows = nullptr;
    QHBoxLayout* topLayout = nullptr;
    QList<QHBoxLayout*> moreRows;
    QWidget* topPanel = nullptr;
    // A page switch with a caption, which it gives up where the top panel
    // has no room for it.
    struct Caption
    {
        QPushButton* button = nullptr;
        QLabel* label = nullptr;
        QString title;
        int widthWith = 0;
        int widthWithout = 0;
    };
    QList<Caption> captions;
    // The least widths of the top panel at which the experiment page, the
    // page with the widest header, keeps the captions, and then the usual
    // gaps: its header at its most compact beside them, in one row. Every
    // page keeps each exactly above its width, so that the switches stay in
    // their places from page to page. Measured whenever that page is
    // fitted; its header changes while it is current.
    int captionsLeastWidth = 0;
    int spacingLeastWidth = 0;
    bool fittingTopPanel = false;
    // The window follows the screen it is on, and that screen's room.
    bool screenWatched = false;
    ConnectionHelper screenConnection;
    // The top panel's spacing, and the least it narrows to as the last room
    // it gives up.
    int topSpacing = 0;
    QPointer<PageDatabase> records; // built when first shown
    PageExperimentMulti* experiment = nullptr;
    QPushButton* recordsButton = nullptr;
    QPushButton* greenDot = nullptr;
    NewVersionButton* newVersion = nullptr;
    bool changingLanguage = false;
    // Closing was agreed to before a restart; the closing itself asks no more.
    bool closeAgreed = false;
    // The end of the session was agreed to with the panels as they were then:
    // the closing it brings asks no more while they are so.
    bool sessionEndAgreed = false;
    QList<PanelState> sessionEndPanels;

    void markNewRecord(bool mark)
    {
        greenDot->setVisible(mark);
        // The dot takes no focus; whoever reaches the Records button by Tab
        // hears it there.
        recordsButton->setAccessibleDescription(mark ? greenDot->accessibleName() : QString());
    }

    void setRowSpacing(int spacing)
    {
        topLayout->setSpacing(spacing);
        for (QHBoxLayout* row : std::as_const(moreRows))
            row->setSpacing(spacing);
    }

    // The page's header widgets after the new-version notice in the first
    // row, or where `wrap`, each in the first row with room for it (`fits`
    // tells) and else in a row of its own below, in their order: the
    // number of rows this takes.
    int layOutHeader(bool wrap, const std::function<bool()>& fits)
    {
        for (const QPointer<QWidget>& widget : std::as_const(headerWidgets)) {
            if (!widget)
                continue;
            topLayout->removeWidget(widget);
            for (QHBoxLayout* row : std::as_const(moreRows))
                row->removeWidget(widget);
        }
        for (QHBoxLayout* row : std::as_const(moreRows)) {
            topRows->removeItem(row);
            delete row;
        }
        moreRows.clear();
        // A widget the page keeps with the next goes onto a row with it.
        QList<QList<QWidget*>> units;
        bool joinNext = false;
        for (const QPointer<QWidget>& widget : std::as_const(headerWidgets)) {
            if (!widget)
                continue;
            if (!joinNext || units.isEmpty())
                units.append(QList<QWidget*>());
            units.last().append(widget);
            joinNext = currentPage && currentPage->keepsWithNext(widget);
        }
        QHBoxLayout* row = topLayout;
        for (const QList<QWidget*>& unit : std::as_const(units)) {
            for (QWidget* widget : unit)
                row->addWidget(widget);
            // A row of its own takes a unit whatever its width.
            if (!wrap || (row != topLayout && row->count() == unit.size()) || fits())
                continue;
            for (QWidget* widget : unit)
                row->removeWidget(widget);
            row = new QHBoxLayout;
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(topLayout->spacing());
            topRows->addLayout(row);
            moreRows.append(row);
            for (QWidget* widget : unit)
                row->addWidget(widget);
        }
        for (QHBoxLayout* more : std::as_const(moreRows))
            more->addStretch(1);
        return 1 + int(moreRows.size());
    }

    // A switch without its caption shows it as its tooltip; its accessible
    // name keeps the caption either way.
    void showCaptions(bool shown)
    {
        for (const Caption& caption : std::as_const(captions)) {
            if (caption.label->isVisibleTo(caption.button) == shown)
                continue;
            caption.label->setVisible(shown);
            caption.button->setMinimumWidth(shown ? caption.widthWith : caption.widthWithout);
            caption.button->setToolTip(shown ? QString() : caption.title);
        }
    }
};

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , d(new Private)
{
    setWindowTitle(QCoreApplication::translate("Generic", "Vasomer") + QStringLiteral(" ")
                   + AppHelper::appVersion(true));

    QWidget* central = buildFrame();
    buildPages(central);
    buildNewVersionNotice();
    showFirstPage();
    connectToModelAndSession();
}

QWidget* MainWindow::buildFrame()
{
    // The frame comes first and everything is made in its place, the
    // experiment page's header widgets in the top panel that shows them: a
    // widget moved to a new parent is restyled with all it holds (a combo
    // box with its popup, a long text laid out anew), and a window built
    // apart and then put together was restyled many times over before its
    // first frame.
    auto* central = new QWidget(this);
    central->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* topPanel = new QWidget(central);
    d->topPanel = topPanel;
    StyleHelper::Instance()->setStyledBackground(topPanel, QStringLiteral("--z-panel-bg"));
    d->topRows = new QVBoxLayout(topPanel);
    d->topRows->setContentsMargins(8, 8, 8, 8);
    d->topLayout = new QHBoxLayout;
    d->topLayout->setContentsMargins(0, 0, 0, 0);
    d->topRows->addLayout(d->topLayout);
    d->topSpacing = d->topRows->spacing();
    d->topLayout->setSpacing(d->topSpacing);
    column->addWidget(topPanel);
    d->stack = new QStackedLayout;
    d->stack->setContentsMargins(0, 0, 0, 0);
    column->addLayout(d->stack, 100);
    setCentralWidget(central);
    return central;
}

void MainWindow::buildPages(QWidget* central)
{
    d->experiment = new PageExperimentMulti(central, d->topPanel);
    // Room the header gave up or took back by itself may change what the
    // page switches can show.
    d->connections << connect(d->experiment, &PageExperimentMulti::headerChanged, this, [this] { fitTopPanel(); });

    // Its style sheet goes on once it is in its place (below).
    d->greenDot = new QPushButton;
    d->greenDot->setFixedSize(10, 10);
    d->greenDot->setToolTip(tr("New experiment in database"));
    d->greenDot->setAccessibleName(tr("New experiment in database"));
    // A mark, not a control: pressing it does nothing, so Tab passes it by.
    d->greenDot->setFocusPolicy(Qt::NoFocus);
    d->greenDot->hide();

    d->connections << connect(d->experiment, &PageExperimentMulti::newRecordSaved, this,
                              [this] { showNewRecords(); });

    addPage(d->experiment, nullptr, true);
    // Nothing of the other pages is on the screen before they are chosen:
    // they are built then, so that the first frame waits only for what it
    // shows.
    d->recordsButton = addDeferredPage(PageDatabase::pageTitle(), PageDatabase::pageIcon(), d->greenDot, true,
                                       [this, central]() -> VasomerBasePage* {
                                           d->records = new PageDatabase(central);
                                           return d->records;
                                       });
    QPushButton* settingsButton = addDeferredPage(PageSettings::pageTitle(), PageSettings::pageIcon(), nullptr,
                                                  false, [central] { return new PageSettings(central); });
    addDeferredPage(PageAboutApp::pageTitle(), PageAboutApp::pageIcon(), nullptr, false,
                    [central] { return new PageAboutApp(central); });
    // The theme's green for it, which stands out at 3:1 or more from the
    // button's grey in each theme: one green cannot do that in both.
    QPushButton* dot = d->greenDot;
    StyleHelper::Link(dot, [dot] {
        dot->setStyleSheet(QStringLiteral("QPushButton { border-radius: 5px; border: 0; background: ")
                           + StyleHelper::ThemeColor(QStringLiteral("--z-new-mark"), QColor(0x008800)).name()
                           + QStringLiteral(" }"));
    }, true);
    d->connections << connect(d->recordsButton, &QPushButton::clicked, this, [this] { d->markNewRecord(false); });

    settingsButton->installEventFilter(new HiddenOfferFilter(settingsButton));
    d->connections << connect(settingsButton, &QWidget::customContextMenuRequested, this,
                              [this, settingsButton](const QPoint& at) {
                                  offerDebugMode(settingsButton->mapToGlobal(at));
                              });
}

void MainWindow::buildNewVersionNotice()
{
    d->topLayout->addStretch(100);
    d->newVersion = new NewVersionButton(QCoreApplication::translate("Generic", "New version") + QStringLiteral(" "),
                                         QString(), d->topPanel);
    d->topLayout->addWidget(d->newVersion);
    // The notice comes (and goes) with the update service's answer, long
    // after the panel was fitted: it takes its room as the rest gives it up.
    d->connections << connect(d->newVersion, &NewVersionButton::onHasNewVersionChanged, this,
                              [this] { fitTopPanel(); });
}

void MainWindow::showFirstPage()
{
    // The page goes into the stack behind a placeholder, so that it is not
    // shown (and so styled) before its header widgets have moved to the top
    // panel: styled there first, each would be styled again by the move.
    d->stack->insertWidget(0, d->experiment);
    setCurrentPage(d->experiment);

    fitToScreen(false);
    // The window starts with the focus on the first page switch. Left to
    // itself it would give it to the first Tab stop of its chain, the
    // experiment page's pressure-limit selector, made before the switches.
    d->navigationButtons.first()->setFocus(Qt::OtherFocusReason);

    VasomerSettings* settings = VasomerModel::currentSettings();
    if (settings)
        d->connections << connect(settings, &VasomerSettings::changedLanguage, this, [this] { changeLanguage(); });

    if (settings && settings->getStartFullscreen())
        showMaximized();
    else
        show();
}

void MainWindow::connectToModelAndSession()
{
    if (VasomerModel* model = VasomerModel::Instance())
        d->connections << connect(model, &VasomerModel::onOpenRecord, this,
                                  [this](const QString& path) { openRecord(path); });

#if QT_CONFIG(sessionmanager)
    // The session ends (a logout, the system's shutdown): Windows and the
    // desktop's session manager ask through Qt.
    d->connections << connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        const bool interactive = manager.allowsInteraction();
        if (!agreeToSessionEnd(interactive))
            manager.cancel();
        else if (interactive)
            manager.release();
    });
#endif
}

MainWindow::~MainWindow()
{
    d->connections.clear();
}

QPushButton* MainWindow::addPage(VasomerBasePage* page, QWidget* extra, bool withCaption)
{
    d->pages.append({page, nullptr, {}});
    return addNavigation(page->title(), page->icon(), extra, withCaption);
}

QPushButton* MainWindow::addDeferredPage(const QString& title, const QString& icon, QWidget* extra,
                                         bool withCaption, std::function<VasomerBasePage*()> make)
{
    auto* placeholder = new QWidget(centralWidget());
    d->stack->addWidget(placeholder);
    d->pages.append({nullptr, placeholder, std::move(make)});
    return addNavigation(title, icon, extra, withCaption);
}

VasomerBasePage* MainWindow::pageAt(int index)
{
    Private::PageEntry& entry = d->pages[index];
    if (!entry.page && entry.make) {
        VasomerBasePage* page = entry.make();
        entry.make = nullptr;
        const int at = d->stack->indexOf(entry.placeholder);
        d->stack->insertWidget(at, page);
        // The stack puts a page it takes in under its siblings; this one is
        // shown at once, and on top it keeps the place among the window's
        // children that a page made with the window has.
        page->raise();
        d->stack->removeWidget(entry.placeholder);
        delete entry.placeholder;
        entry.placeholder = nullptr;
        entry.page = page;
    }
    return entry.page;
}

QPushButton* MainWindow::addNavigation(const QString& title, const QString& iconPath, QWidget* extra,
                                       bool withCaption)
{
    auto* button = new PageTabButton(d->topPanel);
    button->setObjectName(title);
    // The button shows its caption through a label of its own; assistive
    // technology and the tests find it by this name.
    button->setAccessibleName(title);
    button->setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(8, 8, 8, 8);

    auto* icon = new QLabel(button);
    icon->setFixedSize(24, 24);
    StyleHelper::SetLabelIcon(icon, iconPath, QStringLiteral("#FFF"));
    layout->addWidget(icon, 0, Qt::AlignVCenter);

    int minimumWidth = 0;
    int widthWithoutCaption = 0;
    QLabel* caption = nullptr;
    if (withCaption) {
        caption = new QLabel(title, button);
        layout->addWidget(caption, 1, Qt::AlignLeft | Qt::AlignVCenter);
        const QMargins margins = layout->contentsMargins();
        minimumWidth = int(std::floor(caption->sizeHint().width() * 1.1 + 8 + margins.left() + margins.right() + 20));
        widthWithoutCaption = margins.left() + icon->width() + margins.right();
    } else {
        button->setToolTip(title);
        button->setContentsMargins(0, 0, 0, 0);
        layout->setContentsMargins(6, 6, 6, 6);
        button->setFixedWidth(38);
    }
    if (extra) {
        layout->addWidget(extra, 100, Qt::AlignLeft | Qt::AlignTop);
        // Room for the extra widget even while it is hidden, so the button
        // does not change its width when it appears.
        if (withCaption) {
            minimumWidth += extra->minimumWidth() + 4;
            widthWithoutCaption += layout->spacing() + extra->minimumWidth();
        }
    }
    if (withCaption) {
        button->setMinimumWidth(minimumWidth);
        d->captions.append({button, caption, title, minimumWidth, widthWithoutCaption});
    }
    button->setMinimumHeight(38);

    const int index = d->navigationButtons.size();
    d->navigationButtons.append(button);
    d->topLayout->addWidget(button);
    d->connections << connect(button, &QPushButton::clicked, this, [this, index] {
        if (VasomerBasePage* target = pageAt(index))
            setCurrentPage(target);
    });
    // Assistive technology toggles a checkable button instead of clicking
    // it: a toggle on shows the page, a toggle off of the current page's
    // button is undone.
    d->connections << connect(button, &QPushButton::toggled, this, [this, index, button](bool checked) {
        const bool current = d->currentPage && d->currentPage == d->pages.at(index).page;
        if (checked && !current) {
            if (VasomerBasePage* target = pageAt(index))
                setCurrentPage(target);
            if (button == d->recordsButton)
                d->markNewRecord(false);
        } else if (!checked && current) {
            button->setChecked(true);
        }
    });
    return button;
}

void MainWindow::setCurrentPage(VasomerBasePage* page)
{
    // Header widgets leaving the top panel go back to their page, which owns
    // them; without a parent they would outlive the window.
    for (QWidget* widget : std::as_const(d->headerWidgets)) {
        if (!widget)
            continue;
        widget->hide();
        widget->setParent(d->currentPage);
    }
    d->headerWidgets.clear();
    d->currentPage = page;

    d->stack->setCurrentWidget(page);
    // The button beside the page is checked, found by the page itself: its
    // object name is only the page's title, which a language could give to
    // two pages alike.
    for (int i = 0; i < d->navigationButtons.size(); ++i)
        d->navigationButtons.at(i)->setChecked(d->pages.at(i).page == page);

    for (QWidget* widget : page->getHeaderWidgets()) {
        if (!widget)
            continue;
        d->topLayout->addWidget(widget);
        d->headerWidgets.append(widget);
        widget->show();
    }
    fitTopPanel();
}

void MainWindow::fitTopPanel()
{
    // The page's header tells of itself while it is being fitted: that is
    // part of this fitting.
    if (d->fittingTopPanel)
        return;
    d->fittingTopPanel = true;
    const int width = d->topPanel->width();
    const bool experiment = d->currentPage == d->experiment;
    const int pageCompactions = experiment ? PageExperimentMulti::headerCompactions() : 0;
    const int compactions = pageCompactions + 3;
    // The page's header gives up room first, then the page switches their
    // captions, then the gaps narrow, and last the new-version notice gives
    // up its prefix.
    const auto compact = [&](int count) {
        if (experiment)
            d->experiment->compactHeader(std::min(count, pageCompactions), width);
        d->showCaptions(count <= pageCompactions && width >= d->captionsLeastWidth);
        d->setRowSpacing(count > pageCompactions + 1 || width < d->spacingLeastWidth
                             ? std::min(d->topSpacing, TopPanelNarrowSpacing)
                             : d->topSpacing);
        d->newVersion->setCompact(count > pageCompactions + 2);
    };
    const auto fits = [this, width] {
        // The layout keeps each widget's least size until told that it
        // changed.
        for (const QPointer<QWidget>& widget : std::as_const(d->headerWidgets))
            if (widget)
                widget->updateGeometry();
        d->newVersion->updateGeometry();
        // Nor does a row learn it from the rows' layout.
        d->topLayout->invalidate();
        for (QHBoxLayout* row : std::as_const(d->moreRows))
            row->invalidate();
        d->topRows->invalidate();
        return d->topRows->minimumSize().width() <= width;
    };

    // One row, as little given up as it takes.
    d->layOutHeader(false, fits);
    if (experiment) {
        d->captionsLeastWidth = 0;
        d->spacingLeastWidth = 0;
        compact(pageCompactions);
        fits();
        d->captionsLeastWidth = d->topRows->minimumSize().width();
        compact(pageCompactions + 1);
        fits();
        d->spacingLeastWidth = d->topRows->minimumSize().width();
    }
    bool fitted = false;
    for (int count = 0; count <= compactions && !fitted; ++count) {
        compact(count);
        fitted = fits();
    }
    // Where one row has no room for everything even so, the page's header
    // wraps onto more rows: as few as can be, and of those ways the one that
    // gives up least. Nothing is squeezed over its neighbour or cut.
    if (!fitted) {
        const int least = d->layOutHeader(true, fits);
        for (int count = 0; count <= compactions; ++count) {
            compact(count);
            if (d->layOutHeader(true, fits) == least)
                break;
        }
    }
    d->fittingTopPanel = false;
}

// The window's least size is 800 x 600 where the screen has room for it
// with the window's frame, else the room there is: a window larger than its
// screen runs off its edges, and what lies beyond them cannot be reached.
void MainWindow::fitToScreen(bool place)
{
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // The window manager's frame, known once the window is shown.
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QSize room = available.size().shrunkBy(frame);
    const QSize least = QSize(800, 600).boundedTo(room);
    if (minimumSize() != least)
        setMinimumSize(least);
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    if (width() > room.width() || height() > room.height())
        resize(size().boundedTo(room));
    if (!place || !isVisible() || available.contains(frameGeometry()))
        return;
    // Moved in as far as it takes, so that its title bar stays in reach.
    const QRect placed = frameGeometry();
    move(std::clamp(placed.x(), available.left(), std::max(available.left(), available.right() + 1 - placed.width())),
         std::clamp(placed.y(), available.top(), std::max(available.top(), available.bottom() + 1 - placed.height())));
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!d->screenWatched && windowHandle()) {
        d->screenWatched = true;
        const auto watch = [this](QScreen* screen) {
            d->screenConnection.clear();
            if (screen)
                d->screenConnection << connect(screen, &QScreen::availableGeometryChanged, this,
                                               [this] { fitToScreen(true); });
            // Moved onto another screen by a person, it goes where they put it.
            fitToScreen(false);
        };
        d->connections << connect(windowHandle(), &QWindow::screenChanged, this, watch);
        watch(windowHandle()->screen());
    }
    fitToScreen(true);
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // The window manager's frame came. Where a person moved the window
    // partly off the screen, it stays there.
    fitToScreen(false);
}

// The window's layouts have placed the top panel and the page by now, and
// the page has fitted its header to its new width.
void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    fitTopPanel();
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // The window sees a key only when the focused control did not use it: in
    // the records table Ctrl+Home goes to the first row, in a combo box to the
    // first entry. Every other key ends here: the window has no other
    // shortcuts.
    if (event->key() == Qt::Key_Home && event->modifiers().testFlag(Qt::ControlModifier))
        toggleVirtualDevice();
}

void MainWindow::bringToFront()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::showNewRecords()
{
    // A records page not built yet reads the folder when it is.
    if (d->records)
        d->records->setNeedsReload();
    d->markNewRecord(true);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    const bool sessionEnds =
        d->sessionEndAgreed && panelStates(d->experiment->devicePanels()) == d->sessionEndPanels;
    if (d->closeAgreed || sessionEnds || mayClose())
        event->accept();
    else
        event->ignore();
}

void MainWindow::endUnattended()
{
    d->closeAgreed = true;
    close();
    // The window's close ends the event loop, but a box open on a loop of its
    // own (a question a person left unanswered) would hold the program: every
    // loop ends now, and the boxes return as closed without an answer.
    QCoreApplication::exit(0);
}

bool MainWindow::agreeToSessionEnd(bool interactionAllowed)
{
    if (!interactionAllowed) {
        endUnattended();
        return true;
    }
    d->sessionEndAgreed = false;
    if (!mayClose())
        return false;
    d->sessionEndAgreed = true;
    d->sessionEndPanels = panelStates(d->experiment->devicePanels());
    return true;
}

bool MainWindow::mayClose()
{
    // A running measurement would be cut off, a finished one lost: each is
    // asked about first, and a Cancel to either keeps the window.
    const QList<VasomerDeviceView*> panels = d->experiment->devicePanels();
    return MeasurementGuard::confirmStopMeasuring(panels)
           && MeasurementGuard::settleUnsaved(panels, MeasurementGuard::Before::Closing);
}

void MainWindow::toggleVirtualDevice()
{
    VasomerSettings* settings = VasomerModel::currentSettings();
    // Switching closes or adds simulated devices: not while a measurement is
    // running or waits to be saved.
    if (!settings || holdsMeasurement(d->experiment->devicePanels()))
        return;
    const int current = settings->getUseVirtualVasomer();
    qCDebug(lcMainWindow).noquote() << (current == 0 ? QStringLiteral("Use virtual vasomer")
                                                     : QStringLiteral("Stop using virtual vasomer"));
    settings->setUseVirtualVasomer(current == 0 ? 1 : 0);
}

void MainWindow::changeLanguage()
{
    VasomerSettings* settings = VasomerModel::currentSettings();
    if (d->changingLanguage || !settings)
        return;
    const QString newCode = QString::fromLatin1(
        QMetaEnum::fromType<VasomerSettings::VasomerLanguage>().valueToKey(settings->getLanguage()));
    const QString currentCode = LanguageContext::currentLanguage();
    // Back to the language the window speaks (after a "Not now"): stored for
    // the next start, with no restart to ask for.
    if (newCode == currentCode)
        return;
    d->changingLanguage = true;

    const auto both = [&](const char* text) {
        return qMakePair(LanguageContext::translate(QStringLiteral("Generic"), QString::fromUtf8(text), currentCode),
                         LanguageContext::translate(QStringLiteral("Generic"), QString::fromUtf8(text), newCode));
    };
    const auto buttonText = [](const QPair<QString, QString>& texts) {
        return texts.first == texts.second ? texts.first : texts.first + QStringLiteral("/") + texts.second;
    };
    // The texts are named here so that the translation tools find them.
    const auto title = both(QT_TRANSLATE_NOOP("Generic", "Language change"));
    const auto message = both(
        QT_TRANSLATE_NOOP("Generic", "To translate the app to the other language a restart is required. \nRestart now?"));
    const auto ok = both(QT_TRANSLATE_NOOP("Generic", "OK"));
    const auto notNow = both(QT_TRANSLATE_NOOP("Generic", "Not now"));
    const auto cancel = both(QT_TRANSLATE_NOOP("Generic", "Cancel"));

    const int answer = AppHelper::confirmDialogWithCancel(
        title.first + QStringLiteral("/") + title.second, message.first + QStringLiteral("\r\n\r\n") + message.second,
        QMessageBox::Question, {buttonText(ok), buttonText(notNow), buttonText(cancel)});
    if (answer == -1) {
        // Back to the language the interface shows; the change signal this
        // sends meets the guard above.
        settings->setLanguage(currentCode.contains(QStringLiteral("en"), Qt::CaseInsensitive)
                                  ? VasomerSettings::en_US
                                  : VasomerSettings::ru_RU);
    } else {
        // Stored for the next start only: translators installed now would
        // give every text made from here on (pages built when first shown,
        // dialogs, Qt's own buttons) the new language beside the old one.
        settings->save();
        // The new instance starts only once this one may go: a measurement
        // not yet saved is asked about first, and a Cancel there keeps this
        // instance alone (the language then changes with the next start).
        if (answer == 1 && mayClose()) {
            d->closeAgreed = true;
            if (!AppHelper::restart())
                d->closeAgreed = false;
        }
    }
    d->changingLanguage = false;
}

void MainWindow::openRecord(const QString& path)
{
    VasomerSettings* settings = VasomerModel::currentSettings();
    if (!settings || !QFileInfo::exists(path))
        return;
    settings->setLastExperimentPath(path);
    d->recordsButton->click();
    if (!d->records)
        return;
    d->records->reload();
    d->records->scrollToCurrent();
}

void MainWindow::offerDebugMode(const QPoint& position)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* action = menu->addAction(QCoreApplication::translate("Generic", "DebugMode"));
    connect(action, &QAction::triggered, this, [] {
        if (VasomerSettings* settings = VasomerModel::currentSettings())
            settings->setDebugMode(true);
    });
    // The one entry is active at once: Enter takes it, and a screen reader
    // hears it, however the menu was asked for.
    menu->popup(position);
    menu->setActiveAction(action);
}
