#pragma once

#include "core/helpers/connectionhelper.h"

#include <QAction>
#include <QObject>
#include <QString>
#include <QWidget>

class QPushButton;

// Turns the update checker's answers into the text, tooltip and visibility of
// a new-version notice, and opens the offered download link on request.
class NewVersionChecker : public QObject
{
    Q_OBJECT
public:
    // The update check the notice asks for: at once, then every this many
    // seconds (VersionChecker::StartChecking).
    static constexpr int CheckPeriodSeconds = 600;

    explicit NewVersionChecker(QString prefix);
    ~NewVersionChecker() override;

    void setPreliminaryText(QString prefix);
    void start();
    // Opens the download link; only an https address is ever opened.
    void action();
    QString link() const;

signals:
    void newVersion();
    void onSetVisible(bool vis);
    void onSetText(QString text);
    void onSetTooltip(QString tooltip);

private:
    void handleAnswer();

    ConnectionHelper m_connections;
    QString m_prefix;
    QString m_link;
};

// A button, hidden until a newer version is offered, that shows the version
// and opens its download link when clicked.
class NewVersionButton : public QWidget
{
    Q_OBJECT
public:
    explicit NewVersionButton(QString prefix = QString(), QString buttonStyle = QString(), QWidget* parent = nullptr);
    ~NewVersionButton() override;

    QPushButton* button() const;
    void setButtonStyle(QString style);
    void setPreliminaryText(QString prefix);
    bool hasNewVersion() const;

    // Where room is short, the caption is the version number alone, without
    // the prefix; the tooltip and the accessible name keep the whole text.
    // Off by default; setting it changes the size hint at once.
    void setCompact(bool compact);
    bool isCompact() const;

signals:
    void onHasNewVersionChanged(bool hasNewVersion);

private:
    void showText();

    bool m_hasNewVersion = false;
    bool m_compact = false;
    QString m_prefix;
    QString m_text; // the whole caption the checker gave
    ConnectionHelper m_connections;
    NewVersionChecker* m_checker = nullptr;
    QPushButton* m_button = nullptr;
    QString m_buttonStyle;
};

// The same notice as a menu action.
class NewVersionMenuAction : public QAction
{
    Q_OBJECT
public:
    explicit NewVersionMenuAction(QString prefix = QString(), QWidget* parent = nullptr);
    ~NewVersionMenuAction() override;

    bool hasNewVersion() const;

private:
    bool m_hasNewVersion = false;
    NewVersionChecker* m_checker = nullptr;
    ConnectionHelper m_connections;
};
