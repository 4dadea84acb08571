/*
 * Keeps the effective light or dark scheme: the platform's scheme from Qt's style hints, or an
 * override while one is set. setEffective is the only place the scheme changes, and it emits
 * colorSchemeChanged only on a real change.
 */
#include "widgets/theme/colorschemesource.h"

#include <QGuiApplication>
#include <QStyleHints>

ColorSchemeSource* ColorSchemeSource::Instance()
{
    // A function-local static is built once, on the first call.
    static ColorSchemeSource* const instance = new ColorSchemeSource();
    return instance;
}

ColorSchemeSource::ColorSchemeSource()
    : m_effective(platformScheme())
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    // Without style hints, or before Qt 6.5, no change is ever reported.
    if (auto* hints = QGuiApplication::styleHints())
        connect(hints, &QStyleHints::colorSchemeChanged, this, [this]() { platformChanged(); });
#endif
}

ColorSchemeSource::Scheme ColorSchemeSource::platformScheme()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    if (auto* hints = QGuiApplication::styleHints()) {
        switch (hints->colorScheme()) {
        case Qt::ColorScheme::Dark:
            return Scheme::Dark;
        case Qt::ColorScheme::Light:
            return Scheme::Light;
        default:
            break;
        }
    }
#endif
    return Scheme::Unknown;
}

ColorSchemeSource::Scheme ColorSchemeSource::colorScheme() const
{
    return m_effective;
}

void ColorSchemeSource::setOverride(Scheme scheme)
{
    m_override = scheme;
    m_hasOverride = true;
    // Setting Dark while the platform is already Dark emits nothing, because setEffective skips
    // equal values.
    setEffective(scheme);
}

void ColorSchemeSource::clearOverride()
{
    m_hasOverride = false;
    setEffective(platformScheme());
}

bool ColorSchemeSource::hasOverride() const
{
    return m_hasOverride;
}

void ColorSchemeSource::platformChanged()
{
    // Platform changes are ignored while an override holds; clearOverride() picks up the latest
    // platform scheme.
    if (!m_hasOverride)
        setEffective(platformScheme());
}

void ColorSchemeSource::setEffective(Scheme scheme)
{
    if (scheme == m_effective)
        return;
    m_effective = scheme;
    emit colorSchemeChanged(scheme);
}
