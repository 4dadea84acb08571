/*
 * Builds an amplifier channel and a montage twice from one input, once from its UTF-8 text and
 * once from its JSON object, and runs the text, JSON and filter accessors on each. Each montage
 * then gets a 1000 Hz rate, filters built for every channel and a rebuilt channel list.
 */
#include "fuzzsupport.h"

#include "signal/amplifierchannel.h"
#include "signal/montage.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

void useChannel(AmplifierChannel& channel)
{
    channel.makeTextView();
    channel.toJson();
    channel.getTextFilterView();
    channel.getCurrentIndexLPF();
    channel.getCurrentIndexHPF();
    channel.getCurrentIndexBSF();
    channel.getTextType();
    // Fields 0 through 8 are each read as text.
    for (int field = 0; field < 9; ++field)
        channel.getTextValue(field);
}

void useMontage(Montage& montage)
{
    montage.toJson();
    montage.getChannelNames();
    montage.getECGChannel();
    QList<ChannelData> list;
    montage.makeChannelDataList(list);
    for (int i = 0; i < montage.size(); ++i)
        useChannel(*montage[i]);
    // Loaded montages get their filters built for the sampling rate in use.
    montage.setCurrentSampleFreq(1000.0f);
    for (int i = 0; i < montage.size(); ++i)
        montage[i]->createFilterObjects();
    montage.rebuildMontageChannelList();
}

} // namespace

// Channels and montages in their JSON and their text forms, from the same input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = FuzzSupport::bytes(data, size);
    const QString text = QString::fromUtf8(input);

    AmplifierChannel channel(text);
    useChannel(channel);
    Montage fromText(text);
    useMontage(fromText);

    // Input that is not a JSON object yields an empty object, so the JSON constructors also run on
    // empty input.
    const QJsonObject json = QJsonDocument::fromJson(input).object();
    AmplifierChannel channelFromJson(json);
    useChannel(channelFromJson);
    Montage fromJson(json);
    useMontage(fromJson);
    return 0;
}
