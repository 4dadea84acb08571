#pragma once

#include "app/common/vasomerbasepage.h"

// The about page: the toolkit's about widget with this organisation's name,
// web links and developers; version, system, manual, change log and the
// new-version notice come from the widget itself.
class PageAboutApp : public VasomerBasePage
{
    Q_OBJECT
public:
    explicit PageAboutApp(QWidget* parent = nullptr);

    QString title() const override;
    QString icon() const override;

    // The title and icon before the page exists: the main window builds this
    // page when it is first shown, and its navigation button needs them first.
    static QString pageTitle();
    static QString pageIcon();
};
