#pragma once

#include "app/common/vasomerbasepage.h"

// The page that edits the application settings: one property editor list
// built from the settings object, so every editable, visible setting appears
// with the editor, order, limits and visibility rules its description
// declares; every change is written to "Settings.xml" at once.
class PageSettings : public VasomerBasePage
{
    Q_OBJECT
public:
    explicit PageSettings(QWidget* parent = nullptr);

    QString title() const override;
    QString icon() const override;

    // The title and icon before the page exists: the main window builds this
    // page when it is first shown, and its navigation button needs them first.
    static QString pageTitle();
    static QString pageIcon();
};
