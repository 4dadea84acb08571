#pragma once

#include <QList>
#include <QMetaObject>
#include <QSharedPointer>
#include <QString>

class QObject;

// Keeps the connections an object has made to objects it does not own, so that
// they can be broken all at once: when the other object is replaced, and when
// the owner is destroyed.
//
// Copies are handles to the same bookkeeping: clearing through any of them
// breaks the connections for all. Only the last handle to go away breaks what
// is still held, so a temporary copy never cuts its original's connections.
class ConnectionHelper
{
public:
    explicit ConnectionHelper(const QString& name = QString());
    ConnectionHelper(const ConnectionHelper& other);
    ConnectionHelper& operator=(const ConnectionHelper& other);
    ~ConnectionHelper();

    ConnectionHelper& operator<<(QMetaObject::Connection connection);

    // Keeps a connection that ends by itself when either object is destroyed.
    void append(QMetaObject::Connection connection, QObject* sender, QObject* receiver);
    void removeObjectConnections(QObject* object);
    void clear();
    static void clear(QList<QMetaObject::Connection>& connections);

    static ConnectionHelper* Global();

    QString name() const;
    void setName(const QString& name);

    // Introspection, mostly for tests and diagnostics.
    int connectionCount() const;       // added with operator<<
    int objectConnectionCount() const; // added with append
    QList<QObject*> trackedObjects() const;

private:
    struct Data;
    void release();

    QString m_name;
    QSharedPointer<Data> d;
};
