/*
 * Keeps the application's theme. It reads style sheet files and theme files of "name: value;"
 * variables, puts the selected theme's values (custom values winning) into every sheet, applies
 * the result and a widget style to the QApplication, and emits changed(). Link binds an update
 * closure to changed(), which reruns it after each theme change while its target lives;
 * LinkPalette also reruns it on every repolish of its widget. InterlinkTheme ties the theme to a
 * settings property and, when that says System, to ColorSchemeSource. Files must be added before
 * selectTheme() can use them.
 */
#include "widgets/theme/stylehelper.h"

#include "core/helpers/connectionhelper.h"
#include "core/settings/abstractsettings.h"
#include "widgets/helpers/mediahelper.h"
#include "widgets/helpers/widgethelper.h"
#include "widgets/logcategories.h"
#include "widgets/shapes/zrectangle.h"
#include "widgets/theme/colorschemesource.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMetaEnum>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

// The keys of ColorThemeEnum as the property editors show them.
[[maybe_unused]] static const char* const kColorThemeKeyTexts[] = {
    QT_TRANSLATE_NOOP("ColorThemeEnum", "System"),
    QT_TRANSLATE_NOOP("ColorThemeEnum", "Light"),
    QT_TRANSLATE_NOOP("ColorThemeEnum", "Dark"),
};

// Set by the first Instance() call; the shown code never deletes it.
StyleHelper* StyleHelper::m_instance = nullptr;

namespace {

// Runs an update each time its widget is polished anew. A child of the
// widget, so it goes with it.
class RestyleWatcher : public QObject
{
public:
    RestyleWatcher(QWidget* widget, std::function<void()> update)
        : QObject(widget)
        , m_update(std::move(update))
    {
        // The filter sees the widget's events before the widget itself does.
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Sent after every new polish, whatever caused it.
        if (watched == parent() && event->type() == QEvent::StyleChange)
            m_update();
        // Returning false lets the StyleChange go on to the widget.
        return false;
    }

private:
    std::function<void()> m_update;
};

} // namespace

struct StyleHelper::Private
{
    // Derived in selectTheme() from the theme's name containing "dark", not from its values.
    bool dark = false;
    QMap<QString, QString> themeValues;
    // Theme name to its parsed variables, one entry per addThemeFile() name.
    QMap<QString, QMap<QString, QString>> themes;
    // Path to raw sheet text; as a QMap it joins the sheets in path order.
    QMap<QString, QString> styleFiles;
    // Set by setCustomValue(); wins over the theme's value of the same name in every lookup.
    QMap<QString, QString> customValues;
    QString currentTheme;
    ConnectionHelper connections;
    // The palette bindings' watchers, which Clean() ends with the rest.
    QList<QPointer<QObject>> restyleWatchers;
    QColor lightMainColor = QColor(0x30, 0x30, 0x30);
    QColor darkMainColor = QColor(Qt::white);
    QString styleSheet;
    // The style object handed to the application; Qt deletes it when another
    // style replaces it.
    QPointer<QStyle> appliedStyle;
    QString appliedStyleKey;

    // Substitution table: every known name with its value (custom values
    // win), the names longest first, and the start they all share. Rebuilt
    // only when a value changes.
    mutable bool substitutionValid = false;
    mutable QHash<QString, QString> substitution;
    mutable QStringList names;
    mutable QString sharedStart;

    void invalidate() { substitutionValid = false; }

    // Names are sorted longest first, ties alphabetically. sharedStart begins as the shortest name
    // and is cut to its common prefix with each name: for "--z-bg-hover", "--z-font", "--z-bg" it
    // becomes "--z-".
    void buildSubstitution() const
    {
        substitution.clear();
        for (auto it = themeValues.constBegin(); it != themeValues.constEnd(); ++it)
            substitution.insert(it.key(), it.value());
        for (auto it = customValues.constBegin(); it != customValues.constEnd(); ++it)
            substitution.insert(it.key(), it.value());
        names = substitution.keys();
        // An empty name would match at every position and leave the shared start empty.
        names.removeAll(QString());
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            return a.size() != b.size() ? a.size() > b.size() : a < b;
        });
        // The shortest name is last after the sort, so sharedStart is never longer than any name
        // and name.at(shared) stays in range.
        sharedStart = names.isEmpty() ? QString() : names.constLast();
        for (const QString& name : std::as_const(names)) {
            qsizetype shared = 0;
            while (shared < sharedStart.size() && sharedStart.at(shared) == name.at(shared))
                ++shared;
            sharedStart.truncate(shared);
        }
        substitutionValid = true;
    }

    // The longest name that the text holds at `position`, or none.
    const QString* nameAt(QStringView text, qsizetype position) const
    {
        // The longest-first order makes the first match the longest: on "--z-bg-hover;" this
        // returns "--z-bg-hover" and not "--z-bg".
        const QStringView rest = text.mid(position);
        for (const QString& name : std::as_const(names))
            if (rest.startsWith(name))
                return &name;
        return nullptr;
    }
};

StyleHelper::StyleHelper()
    : d(std::make_unique<Private>())
{
    // The type is registered under both spellings so that a lookup by either name finds it.
    qRegisterMetaType<StyleHelper::ColorThemeEnum>("StyleHelper::ColorThemeEnum");
    qRegisterMetaType<StyleHelper::ColorThemeEnum>("ColorThemeEnum");
}

StyleHelper::~StyleHelper() = default;

StyleHelper* StyleHelper::Instance()
{
    if (!m_instance) {
        m_instance = new StyleHelper();
        m_instance->d->connections.setName(QStringLiteral("StyleHelper"));
        const QFont font = QApplication::font();
        // The family is quoted because family names may hold spaces.
        m_instance->setCustomValue(QStringLiteral("--z-font-family"),
                                   QLatin1Char('\'') + font.family() + QLatin1Char('\''));
        // A font given in points has no pixel size of its own; the size it is
        // shown at is used then, so the sheet never gets "-1px".
        const int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
        m_instance->setCustomValue(QStringLiteral("--z-font-size"), QString::number(pixels) + QStringLiteral("px"));
        m_instance->setCustomValue(QStringLiteral("--z-font-weight"), QStringLiteral("normal"));
        m_instance->setCustomValue(QStringLiteral("--z-min-btn-size"), QStringLiteral("16px"));
        m_instance->setCustomValue(QStringLiteral("--z-opt-btn-size"), QStringLiteral("24px"));
        // 'g' with 6 digits gives "20.8", so the value is "20.8px".
        m_instance->setCustomValue(QStringLiteral("--z-min-height"),
                                   QString::number(20.8, 'g', 6) + QStringLiteral("px"));
    }
    return m_instance;
}

// ---- Static conveniences --------------------------------------------------

namespace {

// "dark" or "light" for the current value of a ColorThemeEnum property.
QString wantedTheme(AbstractSettings* settings, const QString& key, bool* followsSystem)
{
    // A missing value gives an invalid QVariant that is neither numeric nor text, so it ends as
    // "light".
    const QVariant value = settings->getValue(key, QVariant());
    bool numeric = false;
    int number = value.toInt(&numeric);
    if (!numeric && value.typeId() == QMetaType::QString) {
        // A key name stored as text means the same as the enum value.
        const QMetaEnum meta = QMetaEnum::fromType<StyleHelper::ColorThemeEnum>();
        bool known = false;
        // A stored key such as "Dark" maps to its enum value. Text that is no key, such as
        // "my-dark-theme", falls through to the search for "dark" below.
        const int byKey = meta.keyToValue(value.toString().toUtf8().constData(), &known);
        if (known) {
            numeric = true;
            number = byKey;
        }
    }
    *followsSystem = numeric && number == StyleHelper::System;
    if (*followsSystem)
        return ColorSchemeSource::Instance()->colorScheme() == ColorSchemeSource::Scheme::Dark
            ? QStringLiteral("dark")
            : QStringLiteral("light");
    if (numeric && number == StyleHelper::Dark)
        return QStringLiteral("dark");
    return value.toString().contains(QLatin1String("dark"), Qt::CaseInsensitive) ? QStringLiteral("dark")
                                                                                  : QStringLiteral("light");
}

} // namespace

void StyleHelper::InterlinkTheme(AbstractSettings* settings, QString key)
{
    if (!settings || key.isEmpty())
        return;
    // key and settings are copied into the closure, so it does not depend on the caller's strings.
    auto apply = [settings, key]() {
        bool followsSystem = false;
        Instance()->selectTheme(wantedTheme(settings, key, &followsSystem));
    };
    // The settings object is the context, so the connection ends when the settings object is
    // destroyed.
    connect(settings, &AbstractSettings::propertyChanged, settings, [apply, key](const QString& name) {
        if (name == key)
            apply();
    });
    // The settings object is the context here as well, so that a scheme
    // change after the settings are gone does not reach them.
    connect(ColorSchemeSource::Instance(), &ColorSchemeSource::colorSchemeChanged, settings,
            [settings, key]() {
                bool followsSystem = false;
                const QString wanted = wantedTheme(settings, key, &followsSystem);
                // A scheme change only moves a theme set to System; an explicit Light or Dark
                // stays.
                if (followsSystem)
                    Instance()->selectTheme(wanted);
            });
    // Applied once now, so the theme matches the setting without waiting for a change.
    apply();
}

void StyleHelper::Link(QObject* target, std::function<void()> update, bool callNow)
{
    if (!target || !update)
        return;
    StyleHelper* service = Instance();
    // The guard keeps update from running once target is destroyed; the connection's context is
    // the service, not target.
    const QPointer<QObject> guard(target);
    const auto connection = connect(service, &StyleHelper::changed, service, [guard, update]() {
        if (guard)
            update();
    });
    // Handing the connection to the helper lets Clean() disconnect every binding at once.
    service->d->connections.append(connection, service, target);
    if (callNow)
        update();
}

void StyleHelper::LinkPalette(QWidget* target, std::function<void()> update)
{
    if (!target || !update)
        return;
    // Link copies update before it is moved into the watcher below.
    Link(target, update, true);
    StyleHelper* service = Instance();
    // Entries whose watcher died with its widget are dropped, so the list does not grow with every
    // bound widget ever created.
    service->d->restyleWatchers.removeAll(nullptr);
    service->d->restyleWatchers.append(new RestyleWatcher(target, std::move(update)));
}

QColor StyleHelper::ThemeColor(const QString& name, QColor fallback)
{
    return Instance()->getThemeColor(name, fallback);
}

QString StyleHelper::ThemeValue(const QString& name, QString fallback)
{
    return Instance()->getThemeValue(name, fallback);
}

QColor StyleHelper::MainColor()
{
    return Instance()->mainColor();
}

QIcon StyleHelper::ColoredIcon(QString path, QString darkColour, QString lightColour)
{
    // The colour is chosen once, from the theme at call time; the icon does not follow later theme
    // changes.
    return MediaHelper::iconColored(path, Instance()->isDark() ? darkColour : lightColour,
                                    MediaHelper::defaultColor());
}

void StyleHelper::SetButtonIcon(QPushButton* button, QIcon light, QIcon dark)
{
    Instance()->setButtonIcon(button, light, dark);
}

void StyleHelper::SetLabelIcon(QLabel* label, QIcon light, QIcon dark)
{
    Instance()->setLabelIcon(label, light, dark);
}

void StyleHelper::SetButtonIcon(QPushButton* button, QString path, QString colour)
{
    // "qrc:/..." is turned into the ":/..." form that Qt's file-based loaders accept.
    path.replace(QLatin1String("qrc:/"), QLatin1String(":/"));
    Instance()->setButtonIcon(button, path, colour);
}

void StyleHelper::SetLabelIcon(QLabel* label, QString path, QString colour)
{
    path.replace(QLatin1String("qrc:/"), QLatin1String(":/"));
    Instance()->setLabelIcon(label, path, colour);
}

void StyleHelper::SetPlaceholderColor(QWidget* field, QString name)
{
    if (!field)
        return;
    LinkPalette(field, [field, name]() {
        // Polished first: the polish writes the style sheet's placeholder
        // colour into the palette, and would undo one written before it.
        field->ensurePolished();
        QPalette palette = field->palette();
        const QColor colour = Instance()->getThemeColor(name);
        // An unknown name gives an invalid colour and leaves the palette alone; an unchanged
        // colour is not written again.
        if (!colour.isValid() || palette.color(QPalette::PlaceholderText) == colour)
            return;
        palette.setColor(QPalette::PlaceholderText, colour);
        field->setPalette(palette);
    });
}

ZRectangle* StyleHelper::Wrap(QWidget* widget, QString backgroundName, QString borderName)
{
    // The background is transparent where the theme lacks backgroundName; a missing border name
    // also ends transparent.
    auto* rectangle = new ZRectangle(Qt::transparent);
    Instance()->setZRectColor(rectangle, backgroundName, borderName, Qt::transparent);
    if (widget) {
        auto* layout = new QVBoxLayout(rectangle);
        // Zero margins let the widget fill the rectangle; the layout reparents the widget to it.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(widget);
    }
    return rectangle;
}

void StyleHelper::ShowIconsInMenu(QMenu* menu)
{
    if (!menu)
        return;
    // Only actions already in the menu are changed; actions added later keep their own setting.
    for (QAction* action : menu->actions())
        action->setIconVisibleInMenu(true);
}

void StyleHelper::Clean()
{
    StyleHelper* service = Instance();
    service->d->connections.clear();
    // The list is emptied before deleting. A watcher already gone with its widget gives a null
    // pointer, and deleting null does nothing.
    const QList<QPointer<QObject>> watchers = std::exchange(service->d->restyleWatchers, {});
    for (const QPointer<QObject>& watcher : watchers)
        delete watcher.data();
}

// ChooseStyleKey("windowsvista", {"Windows", "Fusion"}) has no exact match; "windowsvista" holds
// "Windows" when case is ignored, so "Windows" is returned. No match at all returns the first key,
// and an empty list returns an empty string.
QString StyleHelper::ChooseStyleKey(const QString& wanted, const QStringList& keys)
{
    if (keys.isEmpty())
        return QString();
    if (keys.contains(wanted, Qt::CaseSensitive))
        return wanted;
    for (const QString& key : keys) {
        if (wanted.contains(key, Qt::CaseInsensitive))
            return key;
    }
    return keys.first();
}

// ---- Registration and selection -------------------------------------------

void StyleHelper::addStyleFile(QString path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcWidgets) << "STYLE FILE NOT ADDED" << path;
        return;
    }
    // Adding a path again replaces its text; the sheet is rebuilt only on the next selectTheme().
    d->styleFiles.insert(path, QString::fromUtf8(file.readAll()));
}

void StyleHelper::addThemeFile(QString path, QString name)
{
    QFile file(path);
    // A file that cannot be opened is skipped without a message; a name added again replaces its
    // variables.
    if (!file.open(QIODevice::ReadOnly))
        return;
    d->themes.insert(name, parseTheme(QString::fromUtf8(file.readAll())));
}

// ":root {\n  --z-bg: #fff;\n}" loses ":root {" and every "}", then each trimmed line loses one
// trailing ';' and is split at ": ", giving {"--z-bg": "#fff"}. A line without ": ", or with it
// twice, is skipped.
QMap<QString, QString> StyleHelper::parseTheme(QString text) const
{
    text.remove(QStringLiteral(":root {"), Qt::CaseSensitive);
    text.remove(QLatin1Char('}'), Qt::CaseSensitive);
    QMap<QString, QString> variables;
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    for (QString line : lines) {
        line = line.trimmed();
        if (line.endsWith(QLatin1Char(';')))
            line.chop(1);
        const QStringList parts = line.split(QStringLiteral(": "), Qt::KeepEmptyParts);
        if (parts.size() != 2)
            continue;
        variables.insert(parts.at(0).trimmed(), parts.at(1).trimmed());
    }
    return variables;
}

void StyleHelper::selectTheme(QString name)
{
    // An unknown name changes nothing, but bound updates still run against the current theme.
    if (!d->themes.contains(name)) {
        emit changed();
        return;
    }
    d->currentTheme = name;
    d->dark = name.contains(QLatin1String("dark"), Qt::CaseInsensitive);
    d->themeValues = d->themes.value(name);
    // The substitution table is rebuilt lazily by the replaceThemeColors() calls below.
    d->invalidate();
    // An absent name hands MediaHelper an invalid colour.
    MediaHelper::setDisabledColour(getThemeColor(QStringLiteral("--z-disabled-text"), QColor()));

    QString sheet;
    for (auto it = d->styleFiles.constBegin(); it != d->styleFiles.constEnd(); ++it)
        sheet += replaceThemeColors(it.value()) + QStringLiteral("\r\n");
    d->styleSheet = sheet;
    // Only a widget application gets the sheet; a QGuiApplication keeps it in styleSheet() alone.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->setStyleSheet(sheet);
    // The widget style is set after the sheet, and bindings run last, once both are in place.
    applyWidgetStyle();
    emit changed();
}

void StyleHelper::applyWidgetStyle()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // A light theme asks for "windowsvista"; where that key is missing, ChooseStyleKey picks a
    // close or first key.
    const QString wanted = d->dark ? QStringLiteral("Fusion") : QStringLiteral("windowsvista");
    const QString key = ChooseStyleKey(wanted, QStyleFactory::keys());
    if (key.isEmpty())
        return;
    // Installing the same style again would only rebuild it and polish every
    // widget a second time; the style sheet has just been applied anyway.
    if (d->appliedStyle && d->appliedStyleKey == key)
        return;
    QStyle* style = QStyleFactory::create(key);
    if (!style)
        return;
    QApplication::setStyle(style);
    // The QPointer is cleared when Qt deletes this style on replacement, so a style set elsewhere
    // makes the next call install again.
    d->appliedStyle = style;
    d->appliedStyleKey = key;
}

QList<QString> StyleHelper::themes() const
{
    return d->themes.keys();
}

QString StyleHelper::currentTheme() const
{
    return d->currentTheme;
}

bool StyleHelper::isDark() const
{
    return d->dark;
}

QMap<QString, QString> StyleHelper::themeVariables(const QString& name) const
{
    return d->themes.value(name);
}

QString StyleHelper::styleSheet() const
{
    return d->styleSheet;
}

QString StyleHelper::widgetStyle() const
{
    // Empty once another style has replaced the one installed here.
    return d->appliedStyle ? d->appliedStyleKey : QString();
}

QString StyleHelper::getThemeValue(const QString& name, QString fallback) const
{
    // Custom values are looked up first, then the theme, then the fallback.
    const auto custom = d->customValues.constFind(name);
    if (custom != d->customValues.constEnd())
        return custom.value();
    const auto theme = d->themeValues.constFind(name);
    if (theme != d->themeValues.constEnd())
        return theme.value();
    return fallback;
}

QColor StyleHelper::getThemeColor(const QString& name, QColor fallback) const
{
    const auto custom = d->customValues.constFind(name);
    if (custom != d->customValues.constEnd())
        return QColor(custom.value());
    const auto theme = d->themeValues.constFind(name);
    if (theme != d->themeValues.constEnd())
        return QColor(theme.value());
    return fallback;
}

QColor StyleHelper::mainColor() const
{
    return d->dark ? d->darkMainColor : d->lightMainColor;
}

void StyleHelper::setCustomValue(QString name, QString value)
{
    // The applied sheet is not rebuilt here; a new value reaches it at the next selectTheme().
    d->customValues.insert(name, value);
    d->invalidate();
    emit changed();
}

QString StyleHelper::replaceThemeColors(QString text) const
{
    if (!d->substitutionValid)
        d->buildSubstitution();
    if (d->substitution.isEmpty() || text.isEmpty())
        return text;
    // One pass from the left, the longest name at each place first, so that
    // a name that begins another is not taken out of it; what a value brings
    // in is not looked at again. Only where the names' shared start occurs
    // is a name looked for.
    QString result;
    result.reserve(text.size() + text.size() / 4);
    qsizetype from = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        // Without a shared start, every position is tried; otherwise the scan jumps to its next
        // occurrence.
        at = d->sharedStart.isEmpty() ? at : text.indexOf(d->sharedStart, at);
        if (at < 0)
            break;
        const QString* name = d->nameAt(text, at);
        if (!name) {
            // The shared start matched here, but no whole name did, so the scan moves on by one.
            ++at;
            continue;
        }
        // With a single name "--z-bg" and text "a:--z-bg;", the name is found at 2: "a:" and the
        // value are appended, the scan resumes at 8, finds nothing more, and ";" is appended.
        result += QStringView(text).mid(from, at - from);
        result += d->substitution.value(*name);
        at += name->size();
        from = at;
    }
    result += QStringView(text).mid(from);
    return result;
}

// ---- Theme-bound setters ----------------------------------------------------

void StyleHelper::setButtonIcon(QPushButton* button, QIcon light, QIcon dark)
{
    if (!button)
        return;
    // Without a dark icon, the icon is set once and not bound to theme changes.
    if (dark.isNull()) {
        button->setIcon(light);
        return;
    }
    Link(button, [button, light, dark]() { button->setIcon(Instance()->isDark() ? dark : light); }, true);
}

namespace {

// The icon of a path-and-colour form for the theme of the moment: the file as
// it is in a light theme, recoloured in a dark one. Each is made when a
// theme first needs it (the cache keeps it): making the icon a theme does
// not show reads and parses its file for nothing. A recoloured icon that
// cannot be made leaves the file as it is, as an icon form given no dark
// icon does.
QIcon themeIcon(bool dark, const QString& path, const QString& colour)
{
    if (dark) {
        const QIcon recoloured = MediaHelper::iconColored(path, colour, MediaHelper::defaultColor());
        if (!recoloured.isNull())
            return recoloured;
    }
    return MediaHelper::icon(path);
}

} // namespace

void StyleHelper::setButtonIcon(QPushButton* button, QString path, QString colour)
{
    if (!button || path.isEmpty())
        return;
    Link(button, [button, path, colour]() { button->setIcon(themeIcon(Instance()->isDark(), path, colour)); }, true);
}

void StyleHelper::setButtonIconThemeColor(QPushButton* button, QString path, QString name)
{
    if (!button || path.isEmpty())
        return;
    Link(button, [button, path, name]() {
        // An unknown name recolours with "#000".
        button->setIcon(MediaHelper::iconColored(path, Instance()->getThemeValue(name, QStringLiteral("#000")),
                                                 MediaHelper::defaultColor()));
    }, true);
}

void StyleHelper::setLabelIcon(QLabel* label, QIcon light, QIcon dark)
{
    if (!label)
        return;
    // The size is taken now: a label resized later still gets pixmaps of this size.
    const QSize size(label->width(), label->height());
    if (dark.isNull()) {
        label->setPixmap(light.pixmap(size, QIcon::Normal, QIcon::Off));
        return;
    }
    Link(label, [label, light, dark, size]() {
        const QIcon& icon = Instance()->isDark() ? dark : light;
        label->setPixmap(icon.pixmap(size, QIcon::Normal, QIcon::Off));
    }, true);
}

void StyleHelper::setLabelIcon(QLabel* label, QString path, QString colour)
{
    if (!label)
        return;
    const QSize size(label->width(), label->height());
    // Unlike the icon form, this one is always bound, even with no dark variant.
    Link(label, [label, path, colour, size]() {
        label->setPixmap(themeIcon(Instance()->isDark(), path, colour).pixmap(size, QIcon::Normal, QIcon::Off));
    }, true);
}

void StyleHelper::setMenuActionIcon(QAction* action, QIcon light, QIcon dark)
{
    if (!action)
        return;
    if (dark.isNull()) {
        action->setIcon(light);
        return;
    }
    Link(action, [action, light, dark]() { action->setIcon(Instance()->isDark() ? dark : light); }, true);
}

void StyleHelper::setMenuActionIcon(QAction* action, QString path, QString colour)
{
    if (!action)
        return;
    Link(action, [action, path, colour]() { action->setIcon(themeIcon(Instance()->isDark(), path, colour)); }, true);
}

void StyleHelper::setZRectColor(ZRectangle* rectangle, QString backgroundName, QString borderName, QColor fallback)
{
    // With both names empty there is nothing to follow, so no binding is made.
    if (!rectangle || (backgroundName.isEmpty() && borderName.isEmpty()))
        return;
    Link(rectangle, [rectangle, backgroundName, borderName, fallback]() {
        StyleHelper* service = Instance();
        if (!backgroundName.isEmpty())
            rectangle->setBackground(service->getThemeColor(backgroundName, fallback));
        if (!borderName.isEmpty())
            rectangle->setBorderColor(service->getThemeColor(borderName, Qt::transparent));
    }, true);
}

void StyleHelper::setZRectColorWithBorder(ZRectangle* rectangle, QString backgroundName, QString borderName,
                                          QColor backgroundFallback, QColor borderFallback)
{
    if (!rectangle)
        return;
    // Both colours are always set, each falling back to its own colour when its name is unknown.
    Link(rectangle, [rectangle, backgroundName, borderName, backgroundFallback, borderFallback]() {
        StyleHelper* service = Instance();
        rectangle->setBackground(service->getThemeColor(backgroundName, backgroundFallback));
        rectangle->setBorderColor(service->getThemeColor(borderName, borderFallback));
    }, true);
}

void StyleHelper::setStyledBackground(QWidget* widget, QString name, QColor fallback)
{
    if (!widget)
        return;
    // Bound through LinkPalette, so a repolish that resets the background is followed by the theme
    // colour again.
    LinkPalette(widget, [widget, name, fallback]() {
        WidgetHelper::ChangeBackground(widget, Instance()->getThemeColor(name, fallback));
    });
}
