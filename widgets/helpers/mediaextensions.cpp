/*
 * Defines the extension lists the header declares, as namespace-scope constants built during
 * static initialisation.
 */
#include "widgets/helpers/mediaextensions.h"

const QStringList AudioExtensions = {QStringLiteral("mp3"), QStringLiteral("aac"),  QStringLiteral("wav"),
                                     QStringLiteral("flac"), QStringLiteral("ogg"), QStringLiteral("opus"),
                                     QStringLiteral("wma"), QStringLiteral("m4a")};
// Only bitmap formats are listed here; SVG is not among them.
const QStringList ImageExtensions = {QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("jpeg"),
                                     QStringLiteral("bmp")};
const QStringList VideoExtensions = {QStringLiteral("avi"), QStringLiteral("mpg"), QStringLiteral("mpeg"),
                                     QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("mkv"),
                                     QStringLiteral("webm")};
