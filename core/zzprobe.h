/*
 * Declares ZzProbe, a QObject subclass whose only member is a default constructor.
 */
#pragma once
#include <QObject>
class ZzProbe : public QObject { Q_OBJECT public: ZzProbe(); };
