/*
 * Lists the compiled-in resource files by tree as inline functions, each returning full Qt
 * resource paths (":/…"). Most lists hold bare file names and join them to their tree's prefix, so
 * adding a file means adding its name to the right list. resources() gathers everything under
 * ":/resources/" by joining a few fixed files with fonts(), docImages() and images(); icons() and
 * themes() stay separate. compressed() names entries that must also appear, spelt the same, in
 * those lists.
 */
#pragma once

#include <QStringList>

// Every file the program reads from its compiled-in trees, by tree.
namespace ResourceNames {

// Each name is joined to ":/icons/" below, so "ECG.svg" becomes ":/icons/ECG.svg"; a name needs
// its extension, since both .svg and .png files live here.
inline QStringList icons()
{
    const QStringList names = {
        "ECG.svg", "alg-function.svg", "alg-rhythm.svg", "alpha-a-box-outline.svg", "arrow-down.png",
        "arrow-left-bold.svg", "arrow-left-right.svg", "arrow-left.svg", "arrow-right-bold.svg",
        "arrow-right.svg", "arrow-up-down.svg", "auto-norm-off.svg", "auto-norm.svg", "balloon.png",
        "bipolar.svg", "brightness.svg", "camera.svg", "chart-bar.svg", "chart-line.svg", "chart.svg",
        "check-circle-outline.svg", "check-dark.svg", "check.svg", "check_circle.svg",
        "checkbox-intermediate.svg", "chevron-down-dark.svg", "chevron-down.svg", "chevron-left-dark.svg",
        "chevron-left.svg", "chevron-right-dark.svg", "chevron-right.svg", "chevron-up-dark.svg",
        "chevron-up.svg", "circle_cross.svg", "clock-end.svg", "clock-start.svg", "clock.svg",
        "close-circle.svg", "close-dark.svg", "close.svg", "connection-all-animated.svg",
        "connection-all-arrows.svg", "connection-all.svg", "connection-close.svg", "copy.svg",
        "cursor-move.svg", "cursor-outline.svg", "cursor-pointer.svg", "cursor.svg", "delete.svg", "down.svg",
        "download.svg", "edit.svg", "edit_rename.svg", "eraser.svg", "excel.svg", "expand.svg",
        "expand_screen.svg", "extension.svg", "file-chart.svg", "file-export.svg", "filmstrip.svg",
        "flag-variant.svg", "flash-auto.svg", "flash.svg", "folder-list.svg", "folder-open.svg", "folder.svg",
        "fullscreen.svg", "home.svg", "human.svg", "image.svg", "information.svg", "keyboard.svg", "label.svg",
        "label_outline.svg", "limitTo100_off.svg", "limitTo100_on.svg", "list_black.svg", "marker-check.svg",
        "maximize.svg", "maximized.svg", "menu.svg", "microphone-off.svg", "microphone.svg", "minimize.svg",
        "minus.svg", "monitor.svg", "network.svg", "pause.svg", "photo_camera.svg", "play.svg", "plus.svg",
        "power.svg", "record.svg", "refresh.svg", "repeat.svg", "rodent.svg", "save.svg", "search.svg",
        "settings-advanced.svg", "settings.svg", "shuffle.svg", "star.svg", "stop.svg", "symbol_c.svg",
        "table-large.svg", "table.svg", "table_rhythm.svg", "tag-outline.svg", "tag.svg", "tools-outline.svg",
        "tools.svg", "translate.svg", "up.svg", "video-frame.svg", "visibility_off.svg", "visibility_on.svg",
        "window_open.svg", "zero.svg"};
    // Built fresh on each call, so a caller may change the returned list freely.
    QStringList paths;
    for (const QString& name : names)
        paths.append(QStringLiteral(":/icons/") + name);
    return paths;
}

// Full paths rather than names, because the light and dark sheets are not named like the first
// one; this tree is not part of resources().
inline QStringList themes()
{
    return {":/themes/zr.theme.css", ":/themes/light.css", ":/themes/dark.css"};
}

// The font test registers the faces in this order and expects each file to report one family.
inline QStringList fonts()
{
    return {":/resources/fonts/OpenSans/OpenSans_SemiCondensed-Regular.ttf",
            ":/resources/fonts/OpenSans/OpenSans_SemiCondensed-Italic.ttf",
            ":/resources/fonts/OpenSans/OpenSans_SemiCondensed-Bold.ttf",
            ":/resources/fonts/OpenSans/OpenSans_SemiCondensed-BoldItalic.ttf"};
}

// These sit one folder below images(), so they get their own prefix and list; resources() adds
// both.
inline QStringList docImages()
{
    const QStringList names = {"valid-placement.png", "valid-placement.svg", "invalid-placement.png",
                               "ppg-valid.png",       "ppg-invalid-1.png",   "ppg-invalid-2.png",
                               "ppg-invalid-3.png",   "valid-experiment.png"};
    QStringList paths;
    for (const QString& name : names)
        paths.append(QStringLiteral(":/resources/images/docs/") + name);
    return paths;
}

// Holds files directly under ":/resources/images/"; the docs subfolder is kept out and listed by
// docImages().
inline QStringList images()
{
    const QStringList names = {
        "add_record.svg", "calculate.svg",      "comment_777.svg", "comment_aaa.svg", "database.svg",     "debug.svg",
        "grid_view.svg",  "heart-off.svg",      "heart-pulse.svg", "heart.svg",        "measure-all.svg",
        "play-all.svg",   "play_circle.svg",    "pressure-gauge.svg", "pressure.svg",  "rodent_777.svg", "rodent_aaa.svg",
        "save.svg",       "settings.svg",       "stop-all.svg",    "stop_circle.svg",  "stopmeasure-all.svg",
        "suggestions.svg", "tabs_view.svg",     "usb.svg",         "vasomer-logo.png", "vasomer.ico"};
    QStringList paths;
    for (const QString& name : names)
        paths.append(QStringLiteral(":/resources/images/") + name);
    return paths;
}

// Five single files plus three generated lists; the result is a concatenation, so a path listed
// twice would appear twice.
inline QStringList resources()
{
    return QStringList{":/resources/css/style.css", ":/resources/Vasomer-CHANGELOG.txt",
                       ":/resources/translations/Vasomer_en_US.qm", ":/resources/translations/Vasomer_ru_RU.qm",
                       ":/resources/translations/qt/qtbase_ru_RU.qm"}
           + fonts() + docImages() + images();
}

// Files whose stored form is zlib-compressed; every other file is stored as it is.
inline QStringList compressed()
{
    // Each path here must match an entry of icons() or images() exactly: one is an icon, the other
    // an image.
    return {":/icons/connection-close.svg", ":/resources/images/database.svg"};
}

} // namespace ResourceNames
