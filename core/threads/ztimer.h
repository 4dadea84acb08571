#pragma once

#include <QTimer>

// A QTimer that says in the debug output when it is stopped under a name and
// when it goes away, so that a timer that stops checking can be traced.
//
// start() and stop() hide QTimer's functions of the same names: they are reached
// through a ZTimer (or the meta-object system); a call through a QTimer pointer
// goes to QTimer and writes nothing.
class ZTimer : public QTimer
{
    Q_OBJECT
public:
    explicit ZTimer(QObject* parent = nullptr);
    ~ZTimer() override;

public slots:
    void start(int msec);
    void start();
    void stop();
};
