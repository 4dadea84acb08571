/*
 * Breaks groups of Qt connections together, with every handle sharing one Data. operator<< keeps
 * plain connections. append also records the sender and receiver and watches each one's destroyed
 * signal, so the connections touching an object end when it is destroyed or when
 * removeObjectConnections names it. clear breaks everything at once, and when the last handle
 * releases the Data, its destructor does the same.
 */
#include "core/helpers/connectionhelper.h"

#include <QObject>

struct ConnectionHelper::Data
{
    // A connection kept with append, together with the two objects whose destruction ends it.
    struct Entry
    {
        QObject* sender;
        QObject* receiver;
        QMetaObject::Connection connection;
    };
    // The destroyed-signal connection of one watched object, kept so that removeObject or clearAll
    // can cut it.
    struct Watch
    {
        QObject* object;
        QMetaObject::Connection destroyedConnection;
    };

    // Plain connections from operator<<; nothing but clear or the last handle's release breaks
    // them.
    QList<QMetaObject::Connection> connections;
    QList<Entry> objectConnections;
    QList<Watch> watches; // one per tracked object, in the order tracked

    // Runs once the last handle lets go, breaking everything still kept, watches included.
    ~Data() { clearAll(); }

    // Linear search; -1 when the object is not watched.
    int watchIndex(const QObject* object) const
    {
        for (int i = 0; i < watches.size(); ++i) {
            if (watches.at(i).object == object)
                return i;
        }
        return -1;
    }

    void track(QObject* object)
    {
        // A null object cannot be watched; its entries stay until cleared.
        if (!object || watchIndex(object) >= 0)
            return;
        // The watch refers to this Data, which ends every watch before it dies.
        const auto connection = QObject::connect(object, &QObject::destroyed,
                                                 [this, object]() { removeObject(object); });
        watches.append(Watch{object, connection});
    }

    void removeObject(QObject* object)
    {
        // Walks backwards so removeAt never shifts an unvisited entry under the index: with
        // entries A-B, A-C, D-E, removeObject(A) takes index 1, then 0, and D-E stays.
        for (int i = objectConnections.size() - 1; i >= 0; --i) {
            const Entry& entry = objectConnections.at(i);
            if (entry.sender == object || entry.receiver == object) {
                QObject::disconnect(entry.connection);
                objectConnections.removeAt(i);
            }
        }
        // The watch goes too, even when called through removeObjectConnections while the object
        // lives, so a later append watches it anew.
        const int index = watchIndex(object);
        if (index >= 0) {
            QObject::disconnect(watches.at(index).destroyedConnection);
            watches.removeAt(index);
        }
    }

    void clearAll()
    {
        ConnectionHelper::clear(connections);
        // The lists are emptied before the disconnects run, so Data already holds nothing while
        // they do.
        const QList<Entry> entries = std::exchange(objectConnections, {});
        for (const Entry& entry : entries)
            QObject::disconnect(entry.connection);
        const QList<Watch> ended = std::exchange(watches, {});
        for (const Watch& watch : ended)
            QObject::disconnect(watch.destroyedConnection);
    }
};

ConnectionHelper::ConnectionHelper(const QString& name)
    : m_name(name)
    , d(QSharedPointer<Data>::create())
{
}

// A copy shares the Data, so both handles see and clear the same connections.
ConnectionHelper::ConnectionHelper(const ConnectionHelper& other) = default;

ConnectionHelper& ConnectionHelper::operator=(const ConnectionHelper& other)
{
    // A handle of the same Data keeps it. Otherwise this handle lets go of its own Data first,
    // which breaks that Data's connections when no other handle holds it.
    if (d != other.d) {
        release();
        d = other.d;
    }
    m_name = other.m_name;
    return *this;
}

ConnectionHelper::~ConnectionHelper()
{
    release();
}

void ConnectionHelper::release()
{
    // The last handle breaks what is still held; the Data destructor does it.
    d.reset();
}

// Kept only for clear; such a connection is not broken when its objects are destroyed.
ConnectionHelper& ConnectionHelper::operator<<(QMetaObject::Connection connection)
{
    d->connections.append(connection);
    return *this;
}

// Both objects are watched before the entry is stored; an object already watched is not watched
// twice.
void ConnectionHelper::append(QMetaObject::Connection connection, QObject* sender, QObject* receiver)
{
    d->track(sender);
    d->track(receiver);
    d->objectConnections.append(Data::Entry{sender, receiver, connection});
}

void ConnectionHelper::removeObjectConnections(QObject* object)
{
    d->removeObject(object);
}

void ConnectionHelper::clear()
{
    d->clearAll();
}

// Empties the caller's list after breaking each connection; clearAll uses it for the plain
// connections.
void ConnectionHelper::clear(QList<QMetaObject::Connection>& connections)
{
    for (const QMetaObject::Connection& connection : std::as_const(connections))
        QObject::disconnect(connection);
    connections.clear();
}

// Made on the first call; the static is initialised once even when threads call together.
ConnectionHelper* ConnectionHelper::Global()
{
    // Never destroyed: connections to it may be broken during static destruction.
    static ConnectionHelper* const instance = new ConnectionHelper(QStringLiteral("Global"));
    return instance;
}

QString ConnectionHelper::name() const
{
    return m_name;
}

void ConnectionHelper::setName(const QString& name)
{
    m_name = name;
}

int ConnectionHelper::connectionCount() const
{
    return int(d->connections.size());
}

int ConnectionHelper::objectConnectionCount() const
{
    return int(d->objectConnections.size());
}

// In the order the objects were first watched, since removals keep the others' order.
QList<QObject*> ConnectionHelper::trackedObjects() const
{
    QList<QObject*> objects;
    for (const Data::Watch& watch : std::as_const(d->watches))
        objects.append(watch.object);
    return objects;
}
