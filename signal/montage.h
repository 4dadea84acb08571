#pragma once

#include "signal/amplifierchannel.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

enum Montage_Type : qint32 { BaseMontageType = 0 };

// Entry of a channel list for views; this library fills only the name.
struct ChannelData
{
    QString name;
    QColor color;
    QString text;
};

// An ordered list of channels with a name, a file name and the current
// sampling frequency. The montage owns every channel in its list.
class Montage
{
public:
    Montage();
    explicit Montage(const QList<AmplifierChannel*>& channels);
    explicit Montage(QJsonObject json);
    explicit Montage(QString text);
    Montage(Montage&& other);
    Montage(const Montage&) = delete;
    virtual ~Montage();

    // Copies names and channels (the sampling frequency stays).
    void operator=(const Montage& other);
    void operator=(const Montage* other);

    virtual QJsonObject toJson() const;
    // Appends the channels read; the file name follows from "name".
    virtual void fromJson(QJsonObject json);
    virtual Montage_Type getType() const { return BaseMontageType; }

    int size() const { return int(m_channels.size()); }
    bool empty() const { return m_channels.isEmpty(); }
    // Null outside 0 .. size-1.
    AmplifierChannel* operator[](int i) const;
    void push_back(AmplifierChannel* channel);
    void insert(int i, AmplifierChannel* channel);
    // Hands the channel at i back to the caller and returns the one now at i.
    AmplifierChannel* erase(int i);
    void removeChannel(int i);
    void clearChannel();
    void resize(unsigned int n);
    // Replaces the channels of `out` (deleting them) by copies of this
    // montage's channels; the caller owns the copies.
    void copyChannels(QList<AmplifierChannel*>& out) const;
    void rebuildMontageChannelList();

    QList<QString> getChannelNames() const;
    int getIndexByName(QString name) const;
    QSet<int> getECGChannel() const;
    void makeChannelDataList(QList<ChannelData>& out) const;
    QString getMontageName() const { return m_name; }
    QString getMontageFileName() const { return m_fileName; }
    float getCurrentSampleFreq() const { return m_sampleFreq; }

    void setMontageName(QString name) { m_name = std::move(name); }
    // Filter objects already built keep their design.
    void setCurrentSampleFreq(float fs);

protected:
    AmplifierChannel** getData() { return m_channels.data(); }
    void createChannelFilterList();
    void removeChannelFilterList();
    // Replaces all channels by the ones of the channel text lines.
    void makeNewListFromFile(QString text);

private:
    QString m_fileName;
    QString m_name;
    QList<AmplifierChannel*> m_channels;
    float m_sampleFreq = 0.0f;
};
