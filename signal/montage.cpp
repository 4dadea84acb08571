/*
 * Keeps an ordered list of AmplifierChannel pointers that the montage owns, built from pointers,
 * JSON or channel text lines. push_back and insert skip null, so the list holds no null entries.
 * removeChannel and clearChannel delete channels, while erase only unlinks them. Copies go through
 * copyChannels, which deletes the target's channels and fills it with new copies. Destruction
 * first removes each channel's filter objects, then deletes the channels.
 */
#include "signal/montage.h"

#include <QJsonArray>

Montage::Montage() = default;

Montage::Montage(const QList<AmplifierChannel*>& channels)
{
    for (AmplifierChannel* channel : channels)
        push_back(channel);
}

Montage::Montage(QJsonObject json)
{
    // The qualified call runs this class's fromJson; an override in a derived class is not reached
    // from this constructor.
    Montage::fromJson(json);
}

Montage::Montage(QString text)
{
    makeNewListFromFile(text);
}

Montage::Montage(Montage&& other)
    : m_fileName(std::move(other.m_fileName)),
      m_name(std::move(other.m_name)),
      m_channels(std::move(other.m_channels)),
      m_sampleFreq(other.m_sampleFreq)
{
    // Emptying the source means its destructor deletes none of the channels this montage now owns.
    other.m_fileName.clear();
    other.m_name.clear();
    other.m_channels.clear();
    other.m_sampleFreq = 0.0f;
}

Montage::~Montage()
{
    // Filter objects are removed while the channels still exist; clearChannel then deletes the
    // channels.
    removeChannelFilterList();
    clearChannel();
}

void Montage::operator=(const Montage& other)
{
    operator=(&other);
}

void Montage::operator=(const Montage* other)
{
    if (!other || other == this)
        return;
    m_fileName = other->m_fileName;
    m_name = other->m_name;
    other->copyChannels(m_channels);
}

QJsonObject Montage::toJson() const
{
    QJsonArray channels;
    for (const AmplifierChannel* channel : m_channels)
        channels.append(channel->toJson());
    QJsonObject json;
    json.insert(QStringLiteral("name"), m_name);
    json.insert(QStringLiteral("file_name"), m_fileName);
    json.insert(QStringLiteral("chan_list"), channels);
    return json;
}

void Montage::fromJson(QJsonObject json)
{
    if (json.contains(QStringLiteral("name"))) {
        m_name = json.value(QStringLiteral("name")).toString();
        // Example: "left" gives the file name "left.xml", while "left.xml" is kept as it is, since
        // ".xml" anywhere in the name counts.
        m_fileName = m_name.contains(QStringLiteral(".xml")) ? m_name
                                                             : m_name + QStringLiteral(".xml");
    }
    if (json.contains(QStringLiteral("chan_list"))) {
        const QJsonArray channels = json.value(QStringLiteral("chan_list")).toArray();
        for (const QJsonValue& value : channels)
            push_back(new AmplifierChannel(value.toObject()));
    }
}

AmplifierChannel* Montage::operator[](int i) const
{
    if (i < 0 || i >= m_channels.size())
        return nullptr;
    return m_channels.at(i);
}

void Montage::push_back(AmplifierChannel* channel)
{
    // A null entry would break every operation that walks the list.
    if (channel)
        m_channels.append(channel);
}

void Montage::insert(int i, AmplifierChannel* channel)
{
    if (!channel)
        return;
    // The index is clamped. With 3 channels, i = 7 appends at position 3 and i = -2 inserts at the
    // front.
    m_channels.insert(qBound(0, i, int(m_channels.size())), channel);
}

AmplifierChannel* Montage::erase(int i)
{
    if (i < 0 || i >= m_channels.size())
        return nullptr;
    m_channels.removeAt(i);
    // Example: with 4 channels, erase(2) returns the channel that was at 3, and erase(3) returns
    // null. The removed pointer is not deleted, so a caller who wants it must fetch it with
    // operator[] first.
    return i < m_channels.size() ? m_channels.at(i) : nullptr;
}

void Montage::removeChannel(int i)
{
    if (i < 0 || i >= m_channels.size())
        return;
    delete m_channels.takeAt(i);
}

void Montage::clearChannel()
{
    // The member is emptied before the deletions, so it never holds deleted pointers.
    const QList<AmplifierChannel*> channels = std::exchange(m_channels, {});
    qDeleteAll(channels);
}

void Montage::resize(unsigned int n)
{
    // Only capacity is reserved; size() does not change.
    m_channels.reserve(qsizetype(n));
}

void Montage::copyChannels(QList<AmplifierChannel*>& out) const
{
    // Copying into its own list would delete the channels being copied.
    if (&out == &m_channels)
        return;
    // Each copy is a new AmplifierChannel made from the original's pointer, and the caller owns
    // it.
    const QList<AmplifierChannel*> previous = std::exchange(out, {});
    qDeleteAll(previous);
    out.reserve(m_channels.size());
    for (AmplifierChannel* channel : m_channels)
        out.append(new AmplifierChannel(channel));
}

void Montage::rebuildMontageChannelList()
{
    for (int i = 0; i < m_channels.size(); ++i) {
        // Indices are 1-based: the channel at position 0 gets index 1.
        if (m_channels.at(i)->getIndex() != i + 1)
            m_channels.at(i)->setIndex(i + 1);
    }
}

QList<QString> Montage::getChannelNames() const
{
    QList<QString> names;
    names.reserve(m_channels.size());
    for (const AmplifierChannel* channel : m_channels)
        names.append(channel->getName());
    return names;
}

int Montage::getIndexByName(QString name) const
{
    for (int i = 0; i < m_channels.size(); ++i) {
        // The comparison is AmplifierChannel's own operator== against a name. The first match
        // wins, and -1 means no match.
        if (*m_channels.at(i) == name)
            return i;
    }
    return -1;
}

QSet<int> Montage::getECGChannel() const
{
    QSet<int> result;
    for (int i = 0; i < m_channels.size(); ++i) {
        if (m_channels.at(i)->getChannelType() == ECG)
            result.insert(i + 1);
    }
    return result;
}

void Montage::makeChannelDataList(QList<ChannelData>& out) const
{
    // Existing entries keep their colour and text; only names are overwritten, and extra entries
    // are dropped.
    out.resize(m_channels.size());
    for (int i = 0; i < m_channels.size(); ++i)
        out[i].name = m_channels.at(i)->getName();
}

void Montage::setCurrentSampleFreq(float fs)
{
    m_sampleFreq = fs;
    for (AmplifierChannel* channel : std::as_const(m_channels))
        channel->getFilterRef().sampleFreq = fs;
}

void Montage::createChannelFilterList()
{
    for (AmplifierChannel* channel : std::as_const(m_channels))
        channel->createFilterObjects();
}

void Montage::removeChannelFilterList()
{
    for (AmplifierChannel* channel : std::as_const(m_channels))
        channel->removeFilterObjects();
}

void Montage::makeNewListFromFile(QString text)
{
    // Empty lines are skipped, so a trailing newline adds no channel.
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    clearChannel();
    for (const QString& line : lines) {
        if (!line.isEmpty())
            push_back(new AmplifierChannel(line));
    }
}
