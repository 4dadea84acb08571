#pragma once

#include <QWidget>

class GlobalConsoleStatusWidget;
class GlobalConsoleWidget;

// The whole diagnostic console in one window: the entries on the left, the
// running averages above the status values on the right.
class GlobalConsoleTotalWidget : public QWidget
{
    Q_OBJECT

public:
    explicit GlobalConsoleTotalWidget(QWidget* parent = nullptr);
    ~GlobalConsoleTotalWidget() override;

    GlobalConsoleWidget* entries() const;
    GlobalConsoleStatusWidget* averages() const;
    GlobalConsoleStatusWidget* statuses() const;

signals:
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    GlobalConsoleWidget* m_entries = nullptr;
    GlobalConsoleStatusWidget* m_averages = nullptr;
    GlobalConsoleStatusWidget* m_statuses = nullptr;
};
