#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class AbstractSettings;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;
class ZRectangle;

// The application's one theme service.
//
// It keeps named colour themes (sets of variables such as "--z-bg") and
// style-sheet files written with those variable names. Selecting a theme
// substitutes the variables into every style sheet, installs the joined text
// as the application style sheet, picks a matching widget style and emits
// changed(). Widgets whose look cannot come from a style sheet (icons,
// painted backgrounds, frames) register an update with Link() or one of the
// theme-bound setters; it runs at once and after every theme change, for as
// long as the widget lives.
//
// GUI thread only. Created on first use (after the application font is set:
// the font variables are taken from it then), never destroyed.
class StyleHelper : public QObject
{
    Q_OBJECT

public:
    enum ColorThemeEnum { System = 0, Light = 1, Dark = 2 };
    Q_ENUM(ColorThemeEnum)

    ~StyleHelper() override;

    static StyleHelper* Instance();

    // Makes the theme follow a ColorThemeEnum property of a settings object:
    // Light and Dark pick that theme; System follows the operating system's
    // colour scheme (ColorSchemeSource; light when it is unknown). Nothing
    // happens for a null object or an empty key.
    static void InterlinkTheme(AbstractSettings* settings, QString key);

    // Runs `update` after every theme change for as long as `target` lives,
    // and once at once when `callNow` is true. A null target is ignored. A
    // colour written into a widget's palette here would be lost when the
    // widget is polished anew: setStyledBackground keeps it.
    static void Link(QObject* target, std::function<void()> update, bool callNow = true);

    static QColor ThemeColor(const QString& name, QColor fallback = QColor());
    static QString ThemeValue(const QString& name, QString fallback = QString());
    // White in a dark theme, #303030 otherwise.
    static QColor MainColor();

    // The drawing at `path` with #303030 replaced by `darkColour` in a dark
    // theme and by `lightColour` otherwise, for the theme at the time of the
    // call; it does not follow later changes.
    static QIcon ColoredIcon(QString path, QString darkColour = QStringLiteral("#FFF"),
                             QString lightColour = QStringLiteral("#303030"));

    static void SetButtonIcon(QPushButton* button, QIcon light, QIcon dark);
    static void SetLabelIcon(QLabel* label, QIcon light, QIcon dark);
    // The drawing as it is in a light theme and with #303030 turned into
    // `colour` in a dark one. "qrc:/" paths are accepted.
    static void SetButtonIcon(QPushButton* button, QString path, QString colour = QStringLiteral("#FFF"));
    static void SetLabelIcon(QLabel* label, QString path, QString colour = QStringLiteral("#FFF"));

    // The placeholder text of a text field in the named theme variable's
    // colour, in every theme, for as long as the field lives. The style
    // sheet would draw it in the text colour at half strength, too faint
    // where a placeholder is the only label a field shows. A null field is
    // ignored.
    static void SetPlaceholderColor(QWidget* field, QString name);

    // A new parentless rectangle coloured by the named theme variables (an
    // empty name leaves that colour alone), holding `widget` when given.
    static ZRectangle* Wrap(QWidget* widget, QString backgroundName, QString borderName = QString());

    static void ShowIconsInMenu(QMenu* menu);

    // Ends every binding made so far.
    static void Clean();

    // The widget style for a wanted name among the available style keys: the
    // name itself when listed (case-sensitive), else the first key the wanted
    // name contains ignoring case, else the first key; empty for no keys.
    static QString ChooseStyleKey(const QString& wanted, const QStringList& keys);

    // Registration. A style file that cannot be read is reported on the debug
    // output and left out; a theme file that cannot be read is left out.
    void addStyleFile(QString path);
    void addThemeFile(QString path, QString name);

    // Applies a registered theme (exact name). An unknown name changes
    // nothing but still emits changed().
    void selectTheme(QString name);

    QList<QString> themes() const; // ascending
    QString currentTheme() const;
    bool isDark() const;
    // The variables of a registered theme (empty for an unknown name).
    QMap<QString, QString> themeVariables(const QString& name) const;
    // The application style sheet built by the last selection.
    QString styleSheet() const;
    // The widget style the last selection installed (its style-factory key),
    // while it is still the application's; empty otherwise.
    QString widgetStyle() const;

    // Custom values win over theme values in lookups and substitution.
    QString getThemeValue(const QString& name, QString fallback = QString()) const;
    // An unparsable colour text gives an invalid colour, not the fallback.
    QColor getThemeColor(const QString& name, QColor fallback = QColor()) const;
    QColor mainColor() const;

    // Takes effect in the application style sheet at the next selectTheme.
    void setCustomValue(QString name, QString value);

    // Substitutes every known variable in the text, longest name first, so
    // that no name eats the start of a longer one. Inserted values are not
    // scanned again; unknown names stay as written.
    QString replaceThemeColors(QString text) const;

    // Theme-bound setters: act at once and after every theme change.
    void setButtonIcon(QPushButton* button, QIcon light, QIcon dark);
    void setButtonIcon(QPushButton* button, QString path, QString colour);
    // The drawing with #303030 turned into the value of a theme variable.
    void setButtonIconThemeColor(QPushButton* button, QString path, QString name);
    void setLabelIcon(QLabel* label, QIcon light, QIcon dark);
    void setLabelIcon(QLabel* label, QString path, QString colour);
    void setMenuActionIcon(QAction* action, QIcon light, QIcon dark);
    void setMenuActionIcon(QAction* action, QString path, QString colour);
    void setZRectColor(ZRectangle* rectangle, QString backgroundName, QString borderName,
                       QColor fallback = Qt::transparent);
    void setZRectColorWithBorder(ZRectangle* rectangle, QString backgroundName, QString borderName,
                                 QColor backgroundFallback, QColor borderFallback);
    // The background, kept in the widget's palette, follows every theme
    // change and holds through every new polish of the widget, whatever
    // their order: a style sheet puts back the palette a widget had at its
    // previous polish, which may be another theme's, when it polishes the
    // widget anew (at a theme change, when the widget moves under a parent
    // with a style sheet of its own, such as a tab widget's page, or when an
    // ancestor's style sheet changes).
    void setStyledBackground(QWidget* widget, QString name, QColor fallback = Qt::transparent);

signals:
    void changed();

protected:
    StyleHelper();

    QMap<QString, QString> parseTheme(QString text) const;

private:
    void applyWidgetStyle();
    // Link() for an update that writes the widget's palette: it runs as well
    // after every new polish of the widget. It must not set a style or a
    // style sheet on the widget, or it would run again and again.
    static void LinkPalette(QWidget* target, std::function<void()> update);

    struct Private;
    std::unique_ptr<Private> const d;
    static StyleHelper* m_instance;
};
