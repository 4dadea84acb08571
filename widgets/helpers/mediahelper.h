#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QMap>
#include <QString>

// Makes every icon of the toolkit and the views, and recolours the monochrome
// SVG drawings they are made of. The drawings use #303030; a dark theme shows
// them in another colour by rewriting the SVG text before it is rendered.
//
// Every icon made here is kept for the rest of the run in one cache keyed by
// path (and colours), so theme bindings that ask for the same icons after
// every theme change read no file twice. Paths written with "qrc:/" mean the
// same file as with ":/" and share the cache entry.
//
// GUI thread only.
class MediaHelper
{
public:
    // The colour the toolkit's drawings are made in.
    static QString defaultColor(); // "#303030"

    static QIcon icon(QString path);

    // The drawing with `replacedColour` (empty: #303030) turned into `colour`,
    // and the root element filled with `colour`, so shapes without a fill of
    // their own follow as well. The icon stays a drawing, sharp at any size.
    // Files other than SVG are shown unchanged; an unreadable file gives a
    // null icon.
    static QIcon iconColored(QString path, QString colour, QString replacedColour = QStringLiteral("#303030"));
    // Several colours at once: source colour (as written in the SVG) to its
    // replacement. An empty map gives icon(path).
    static QIcon iconColored(QString path, QMap<QString, QString> colours);

    // A recoloured drawing with a text painted over it. Only colour, path and
    // text tell cached icons apart.
    static QIcon iconColoredWithText(QString path, QString colour, QString text, double fontPercent = 50,
                                     bool bold = false, Qt::Alignment alignment = Qt::AlignCenter,
                                     double marginXPercent = 0, double marginYPercent = 0,
                                     QString replacedColour = QStringLiteral("#303030"));

    // The recoloured SVG text; empty when the file cannot be read.
    static QString recolorSVG(QString path, QString colour, QString replacedColour = QStringLiteral("#303030"));
    static QString recolorSVG(QString path, QMap<QString, QString> colours);
    // The same on an SVG text already in memory.
    static QString recolorSVGText(QString svg, const QMap<QString, QString>& colours);

    // The recoloured drawing rendered at its own size; null when unreadable.
    static QImage svgColored(QString path, QString colour, QString replacedColour = QStringLiteral("#303030"));
    static QImage svgColored(QString path, QMap<QString, QString> colours);

    // "qrc:/x" -> ":/x"; anything else unchanged.
    static QString resourcePath(QString path);

    // The colour of every drawing's disabled picture: the theme's colour of
    // disabled texts, set by the theme engine at each theme change, so that
    // a disabled icon is as dim as a disabled caption in any theme. Invalid
    // (the start): the style dims it against the application palette.
    static void setDisabledColour(const QColor& colour);
    static QColor disabledColour();

    // Number of icons held by the cache (for tests and diagnostics).
    static int cachedIconCount();
};
