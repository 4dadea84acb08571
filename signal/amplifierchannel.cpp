/*
 * Holds one amplifier channel's index, name, type, scale, two group numbers and three filter
 * cutoffs. It reads and writes them as JSON, as a ';'-separated key=value line and as single text
 * fields. The nested Filters value keeps the cutoffs, the lists of cutoffs chosen so far and the
 * filter objects that createFilterObjects builds. Copies of Filters share those objects through
 * one Owner, which deletes them when the last copy holding it lets go. The static text ranges are
 * shared by all channels, and st_GroupRange is filled by the first constructor that runs.
 */
#include "signal/amplifierchannel.h"

#include "signal/abstractfilter.h"
#include "signal/butterworthfilter.h"
#include "signal/notchfilter.h"

#include <QJsonValue>

// A type's position in this list is the ChannelType value that getTextType and setTextChannelType
// convert to and from.
QList<QString> AmplifierChannel::st_TypeRange{"EEG", "ECG", "EMG", "EOG", "Resp", "GSR", "PPG", "Temp"};
// The first text of each filter list is "0 " with a blank, unlike the "0" that
// getLPFValues() and its siblings write for the value 0.
QList<QString> AmplifierChannel::st_HPFRange{"0 ", "0.5", "1", "2", "5", "10", "20", "50"};
QList<QString> AmplifierChannel::st_LPFRange{"0 ", "20", "30", "40", "50", "60", "70"};
QList<QString> AmplifierChannel::st_BSFRange{"0 ", "50", "60"};
QList<QString> AmplifierChannel::st_GroupRange;

// --- Filters --------------------------------------------------------------

struct AmplifierChannel::Filters::Owner
{
    // Deleted together with qDeleteAll once the last Filters holding this Owner drops its share.
    QList<AbstractFilter*> objects;
    ~Owner() { qDeleteAll(objects); }
};

AmplifierChannel::Filters::Filters(const Filters& other)
    : lowPass(other.lowPass),
      highPass(other.highPass),
      notch(other.notch),
      sampleFreq(other.sampleFreq),
      lowPassValues(other.lowPassValues),
      highPassValues(other.highPassValues),
      notchValues(other.notchValues),
      filterObjects(other.filterObjects)
{
    // Objects that other only listed, such as ones just made by createFilterObjects, get an Owner
    // first, so both copies share it and each object is deleted once.
    other.adoptListed();
    m_owner = other.m_owner;
}

AmplifierChannel::Filters& AmplifierChannel::Filters::operator=(const Filters& other)
{
    if (this == &other)
        return *this;
    // Both sides adopt their listed objects first. Objects that only this value held then stay in
    // previous and are deleted by previous.reset() unless another copy still shares that Owner.
    other.adoptListed();
    adoptListed();
    // The previous share is dropped only after the new one is taken, so
    // objects both values hold survive the assignment.
    std::shared_ptr<Owner> previous = std::move(m_owner);
    lowPass = other.lowPass;
    highPass = other.highPass;
    notch = other.notch;
    sampleFreq = other.sampleFreq;
    lowPassValues = other.lowPassValues;
    highPassValues = other.highPassValues;
    notchValues = other.notchValues;
    filterObjects = other.filterObjects;
    m_owner = other.m_owner;
    previous.reset();
    return *this;
}

AmplifierChannel::Filters::~Filters()
{
    // Objects that were listed but never adopted are still deleted here; if other copies share the
    // Owner, deletion waits for the last of them.
    adoptListed();
    filterObjects.clear();
    m_owner.reset();
}

void AmplifierChannel::Filters::releaseFilterObjects()
{
    // The list is emptied too, so a later createFilterObjects builds new objects instead of
    // returning early.
    adoptListed();
    filterObjects.clear();
    m_owner.reset();
}

// Null entries are skipped and an object is added to the Owner only once. An Owner is created only
// when there is at least one non-null object to hold.
void AmplifierChannel::Filters::adoptListed() const
{
    for (AbstractFilter* filter : filterObjects) {
        if (!filter)
            continue;
        if (!m_owner)
            m_owner = std::make_shared<Owner>();
        if (!m_owner->objects.contains(filter))
            m_owner->objects.append(filter);
    }
}

// --- AmplifierChannel -----------------------------------------------------

AmplifierChannel::AmplifierChannel()
{
    fillGroupRange();
}

AmplifierChannel::AmplifierChannel(unsigned int index, float scale, ChannelType type)
    : m_index(int(index)), m_type(type), m_scale(scale)
{
    fillGroupRange();
}

AmplifierChannel::AmplifierChannel(AmplifierChannel* other)
{
    fillGroupRange();
    if (!other)
        return;
    m_index = other->m_index;
    m_scale = other->m_scale;
    m_groups = other->m_groups;
    // Goes through Filters' assignment, so this channel shares the other's filter objects rather
    // than copying them.
    m_filters = other->m_filters;
    m_type = other->m_type;
    m_name = other->m_name;
}

AmplifierChannel::AmplifierChannel(QJsonObject json)
{
    fillGroupRange();
    // Keys that are missing or of the wrong kind give 0. The value lists and sampleFreq are not
    // read and keep their defaults.
    m_index = json.value(QStringLiteral("index")).toInt(0);
    m_name = json.value(QStringLiteral("name")).toString();
    m_type = ChannelType(json.value(QStringLiteral("type")).toInt(0));
    m_scale = float(json.value(QStringLiteral("scale")).toDouble(0.0));
    m_groups.G1 = quint32(json.value(QStringLiteral("G1")).toInt(0));
    m_groups.G2 = quint32(json.value(QStringLiteral("G2")).toInt(0));
    const QJsonObject filters = json.value(QStringLiteral("filters")).toObject();
    m_filters.lowPass = float(filters.value(QStringLiteral("LPF")).toDouble(0.0));
    m_filters.highPass = float(filters.value(QStringLiteral("HPF")).toDouble(0.0));
    m_filters.notch = float(filters.value(QStringLiteral("BSF")).toDouble(0.0));
}

AmplifierChannel::AmplifierChannel(QString text)
{
    fillGroupRange();
    parseStringData(text);
}

void AmplifierChannel::getGroupValue(unsigned int& g1, unsigned int& g2) const
{
    g1 = m_groups.G1;
    g2 = m_groups.G2;
}

namespace {

// Sets the current cutoff and appends it to the list only if it is new, so the list grows by one
// entry for each distinct value and never shrinks.
void setFilterValue(float& current, QList<float>& values, float value)
{
    current = value;
    if (!values.contains(value))
        values.append(value);
}

QList<QString> valueTexts(const QList<float>& values)
{
    QList<QString> texts;
    texts.reserve(values.size());
    // With 'g' and 6 digits, 0.5 gives "0.5", 50 gives "50" and 0 gives "0".
    for (float value : values)
        texts.append(QString::number(value, 'g', 6));
    return texts;
}

unsigned int indexOfValue(const QList<float>& values, float value)
{
    const qsizetype index = values.indexOf(value);
    // A value missing from the list, for example one set through setFilterData or JSON, gives 0,
    // the same index as the first entry.
    return index < 0 ? 0u : unsigned(index);
}

QString numberText(float value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

void AmplifierChannel::setLPF(float value)
{
    // An empty cache makes getTextFilterView build its text again from the new cutoffs.
    m_filterView.clear();
    setFilterValue(m_filters.lowPass, m_filters.lowPassValues, value);
}

void AmplifierChannel::setHPF(float value)
{
    m_filterView.clear();
    setFilterValue(m_filters.highPass, m_filters.highPassValues, value);
}

void AmplifierChannel::setBSF(float value)
{
    m_filterView.clear();
    setFilterValue(m_filters.notch, m_filters.notchValues, value);
}

void AmplifierChannel::setFilterData(const Filters& filters)
{
    // Only the three cutoffs are taken; the value lists, sampleFreq and filter objects of this
    // channel are left as they are.
    m_filters.lowPass = filters.lowPass;
    m_filters.highPass = filters.highPass;
    m_filters.notch = filters.notch;
}

QList<QString> AmplifierChannel::getLPFValues()
{
    return valueTexts(m_filters.lowPassValues);
}

QList<QString> AmplifierChannel::getHPFValues()
{
    return valueTexts(m_filters.highPassValues);
}

QList<QString> AmplifierChannel::getBSFValues()
{
    return valueTexts(m_filters.notchValues);
}

unsigned int AmplifierChannel::getCurrentIndexLPF() const
{
    return indexOfValue(m_filters.lowPassValues, m_filters.lowPass);
}

unsigned int AmplifierChannel::getCurrentIndexHPF() const
{
    return indexOfValue(m_filters.highPassValues, m_filters.highPass);
}

unsigned int AmplifierChannel::getCurrentIndexBSF() const
{
    return indexOfValue(m_filters.notchValues, m_filters.notch);
}

QString AmplifierChannel::getTextType() const
{
    const int type = int(m_type);
    if (type < 0 || type >= st_TypeRange.size())
        return QString();
    return st_TypeRange.at(type);
}

void AmplifierChannel::setTextChannelType(const QString& text)
{
    const qsizetype index = st_TypeRange.indexOf(text);
    // Text that is not in st_TypeRange gives EEG.
    m_type = index < 0 ? EEG : ChannelType(index);
}

QString AmplifierChannel::getTextValue(int field) const
{
    switch (field) {
    case 0:
        return QString::number(m_index, 10);
    case 1:
        return getTextType();
    case 2:
        return m_name;
    case 3:
        return QString::number(m_groups.G1);
    case 4:
        return QString::number(m_groups.G2);
    case 5:
        return numberText(m_scale);
    // Fields 6 and 7 here are HPF and then LPF, while setCurrentValue numbers them in the order of
    // makeTextView.
    case 6:
        return numberText(m_filters.highPass);
    case 7:
        return numberText(m_filters.lowPass);
    case 8:
        return numberText(m_filters.notch);
    default:
        return QString();
    }
}

QString AmplifierChannel::getTextFilterView()
{
    // Built once and kept until a setter clears it; %f writes six decimals, as in
    // "HP:0.500000;LP:40.000000;BS:50.000000;".
    if (m_filterView.isEmpty())
        m_filterView = QString::asprintf("HP:%f;LP:%f;BS:%f;", double(m_filters.highPass),
                                         double(m_filters.lowPass), double(m_filters.notch));
    return m_filterView;
}

QByteArray AmplifierChannel::makeTextView() const
{
    // The keys follow the field numbers of setCurrentValue, so parseStringData reads this line
    // back by position.
    const QString line = QStringLiteral("index=") + QString::number(m_index, 10)
        + QStringLiteral(";name=") + m_name
        + QStringLiteral(";type=") + getTextType()
        + QStringLiteral(";g1=") + QString::number(m_groups.G1)
        + QStringLiteral(";g2=") + QString::number(m_groups.G2)
        + QStringLiteral(";scale=") + numberText(m_scale)
        + QStringLiteral(";LPF=") + numberText(m_filters.lowPass)
        + QStringLiteral(";HPF=") + numberText(m_filters.highPass)
        + QStringLiteral(";BSO=") + numberText(m_filters.notch) + QLatin1Char('\n');
    return line.toUtf8();
}

void AmplifierChannel::parseStringData(const QString& text)
{
    // Keys are ignored and a part's position picks the field, so parts without '=' are skipped but
    // still take a number. "a=b=c" sets "b", and a line of fewer than 7 parts changes nothing.
    const QStringList parts = text.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    if (parts.size() < 7)
        return;
    for (int i = 0; i < parts.size(); ++i) {
        const QStringList pieces = parts.at(i).split(QLatin1Char('='), Qt::KeepEmptyParts);
        if (pieces.size() >= 2)
            setCurrentValue(i, pieces.at(1));
    }
}

QJsonObject AmplifierChannel::toJson() const
{
    QJsonObject filters;
    filters.insert(QStringLiteral("LPF"), double(m_filters.lowPass));
    filters.insert(QStringLiteral("HPF"), double(m_filters.highPass));
    filters.insert(QStringLiteral("BSF"), double(m_filters.notch));
    QJsonObject json;
    json.insert(QStringLiteral("index"), m_index);
    json.insert(QStringLiteral("name"), m_name);
    json.insert(QStringLiteral("type"), int(m_type));
    json.insert(QStringLiteral("scale"), double(m_scale));
    // Written as qint64 so that group numbers above the int range keep their value.
    json.insert(QStringLiteral("G1"), qint64(m_groups.G1));
    json.insert(QStringLiteral("G2"), qint64(m_groups.G2));
    json.insert(QStringLiteral("filters"), filters);
    return json;
}

void AmplifierChannel::createFilterObjects()
{
    QList<AbstractFilter*>& objects = m_filters.filterObjects;
    // Does nothing while objects exist, so new cutoffs take effect only after removeFilterObjects.
    // A cutoff of zero or less adds no filter; the order is low pass, high pass, then notch.
    if (!objects.isEmpty())
        return;
    const float fs = m_filters.sampleFreq;
    // These objects belong to no Owner until adoptListed runs on a copy, an assignment, release or
    // destruction of m_filters.
    if (m_filters.lowPass > 0.0f)
        objects.append(new ButterworthFilter(AbstractFilter::LowPass, 4, fs, m_filters.lowPass,
                                             m_filters.lowPass));
    if (m_filters.highPass > 0.0f)
        objects.append(new ButterworthFilter(AbstractFilter::HighPass, 4, fs, m_filters.highPass,
                                             m_filters.highPass));
    if (m_filters.notch > 0.0f)
        objects.append(new NotchFilter(fs, m_filters.notch, 3.0f));
}

void AmplifierChannel::removeFilterObjects()
{
    m_filters.releaseFilterObjects();
}

void AmplifierChannel::setCurrentValue(int field, const QString& text)
{
    switch (field) {
    case 0:
        // Text that does not parse as a number gives 0, both here and for the float fields below.
        m_index = text.toInt(nullptr, 10);
        break;
    case 1:
        m_name = text;
        break;
    case 2:
        setTextChannelType(text);
        break;
    case 3:
        m_groups.G1 = quint32(text.toInt(nullptr, 10));
        break;
    case 4:
        m_groups.G2 = quint32(text.toInt(nullptr, 10));
        break;
    case 5:
        m_scale = text.toFloat();
        break;
    case 6:
        m_filters.lowPass = text.toFloat();
        break;
    case 7:
        m_filters.highPass = text.toFloat();
        break;
    case 8:
        m_filters.notch = text.toFloat();
        break;
    default:
        break;
    }
}

void AmplifierChannel::fillGroupRange()
{
    // Filled once with "0" to "136", 137 entries; later calls from other constructors return here.
    if (!st_GroupRange.isEmpty())
        return;
    for (int i = 0; i <= 136; ++i)
        st_GroupRange.append(QString::number(i));
}
