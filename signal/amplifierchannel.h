#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

class AbstractFilter;

enum ChannelType : qint32 {
    EEG = 0,
    ECG = 1,
    EMG = 2,
    EOG = 3,
    Resp = 4,
    GSR = 5,
    PPG = 6,
    Temp = 7
};

// One recording channel of an amplifier: number, name, type, scale, two group
// numbers and the filter settings with the filter objects built from them.
class AmplifierChannel
{
public:
    struct GroupUnion
    {
        quint32 G1 = 0;
        quint32 G2 = 0;
    };

    // Filter settings. Copies share the filter objects: each object is
    // deleted once, when the last settings value holding it goes away.
    struct Filters
    {
        float lowPass = 0.0f;
        float highPass = 0.0f;
        float notch = 0.0f;
        float sampleFreq = 100.0f;
        QList<float> lowPassValues{0, 20, 30, 40, 50, 60, 70};
        QList<float> highPassValues{0, 0.5f, 1, 2, 5, 10, 20, 50};
        QList<float> notchValues{0, 50, 60};
        QList<AbstractFilter*> filterObjects;

        Filters() = default;
        Filters(const Filters& other);
        Filters& operator=(const Filters& other);
        ~Filters();

        // Gives up this value's share of the filter objects and empties the
        // list; objects no other value holds are deleted.
        void releaseFilterObjects();

    private:
        struct Owner;
        // Takes every listed object into the shared ownership.
        void adoptListed() const;
        mutable std::shared_ptr<Owner> m_owner;
    };

    static QList<QString> st_TypeRange;
    static QList<QString> st_HPFRange;
    static QList<QString> st_LPFRange;
    static QList<QString> st_BSFRange;
    static QList<QString> st_GroupRange;

    AmplifierChannel();
    AmplifierChannel(unsigned int index, float scale, ChannelType type);
    explicit AmplifierChannel(AmplifierChannel* other);
    explicit AmplifierChannel(QJsonObject json);
    explicit AmplifierChannel(QString text);
    AmplifierChannel(const AmplifierChannel& other) = default;
    AmplifierChannel& operator=(const AmplifierChannel& other) = default;
    ~AmplifierChannel() = default;

    int getIndex() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    QString getName() const { return m_name; }
    void setChannelName(const QString& name) { m_name = name; }
    ChannelType getChannelType() const { return m_type; }
    void setChannelType(ChannelType type) { m_type = type; }
    float getScale() const { return m_scale; }
    void setScale(float scale) { m_scale = scale; }

    unsigned int getGroup1() const { return m_groups.G1; }
    unsigned int getGroup2() const { return m_groups.G2; }
    void setGroup1(unsigned int g1) { m_groups.G1 = g1; }
    void setGroup2(unsigned int g2) { m_groups.G2 = g2; }
    void getGroupValue(unsigned int& g1, unsigned int& g2) const;
    const GroupUnion& getGroupRef() const { return m_groups; }
    void setGroupData(const GroupUnion& groups) { m_groups = groups; }

    float getLPF() const { return m_filters.lowPass; }
    float getHPF() const { return m_filters.highPass; }
    float getBSF() const { return m_filters.notch; }
    void setLPF(float value);
    void setHPF(float value);
    void setBSF(float value);
    Filters& getFilterRef() { return m_filters; }
    // Copies only the three current filter values.
    void setFilterData(const Filters& filters);

    QList<QString> getLPFValues();
    QList<QString> getHPFValues();
    QList<QString> getBSFValues();
    unsigned int getCurrentIndexLPF() const;
    unsigned int getCurrentIndexHPF() const;
    unsigned int getCurrentIndexBSF() const;

    QString getTextType() const;
    void setTextChannelType(const QString& text);
    // One field by the table-view numbering (number, type, name, G1, G2,
    // scale, high-pass, low-pass, notch).
    QString getTextValue(int field) const;
    // "HP:%f;LP:%f;BS:%f;", kept until a filter value changes through a setter.
    QString getTextFilterView();

    // "index=..;name=..;type=..;g1=..;g2=..;scale=..;LPF=..;HPF=..;BSO=..\n"
    QByteArray makeTextView() const;
    // Reads the one-line form by position; fewer than seven parts change nothing.
    void parseStringData(const QString& text);
    QJsonObject toJson() const;

    bool operator==(const QString& name) const { return m_name == name; }

    // Builds the channel's filter objects from its settings, only while the
    // filter list is empty.
    void createFilterObjects();
    // Gives up the channel's filter objects and empties its filter list.
    void removeFilterObjects();

protected:
    // One field by the text-form numbering (number, name, type, G1, G2, scale,
    // low-pass, high-pass, notch).
    void setCurrentValue(int field, const QString& text);
    void fillGroupRange();

private:
    int m_index = 0;
    QString m_filterView;
    QString m_name;
    ChannelType m_type = EEG;
    float m_scale = 1.0f;
    Filters m_filters;
    GroupUnion m_groups;
};
