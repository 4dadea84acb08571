#pragma once

#include <QObject>

// The operating system's colour scheme (light or dark) and its changes.
//
// Qt reports the scheme only from 6.5 on; with an older Qt the scheme is
// Unknown, which the theme treats as light. The scheme is never guessed from
// the palette. Tests set a scheme of their own with setOverride(), which also
// emits the change as the system would.
class ColorSchemeSource : public QObject
{
    Q_OBJECT

public:
    enum class Scheme { Unknown = 0, Light = 1, Dark = 2 };
    Q_ENUM(Scheme)

    // Created on first use, never destroyed. Needs a QGuiApplication.
    static ColorSchemeSource* Instance();

    // The override while one is set, else what the platform reports.
    Scheme colorScheme() const;
    static Scheme platformScheme();

    // Replaces what the platform reports until clearOverride(); emits
    // colorSchemeChanged when the effective scheme changes.
    void setOverride(Scheme scheme);
    void clearOverride();
    bool hasOverride() const;

signals:
    void colorSchemeChanged(ColorSchemeSource::Scheme scheme);

protected:
    ColorSchemeSource();

private:
    void platformChanged();
    void setEffective(Scheme scheme);

    Scheme m_effective = Scheme::Unknown;
    Scheme m_override = Scheme::Unknown;
    bool m_hasOverride = false;
};
