#include "fuzzsupport.h"

#include "devices/vasomerprotocol.h"

// The serial stream: the input arrives in reads of a size the first byte
// chooses, every whole frame is decoded as the device class would, and the
// parser must account for every byte and buffer at most one frame.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace VasomerProtocol;
    if (size == 0)
        return 0;
    const qsizetype chunk = qsizetype(data[0] % 64) + 1;
    const QByteArray stream = FuzzSupport::bytes(data + 1, size - 1);

    FrameParser parser;
    qint64 consumed = 0;
    for (qsizetype from = 0; from < stream.size(); from += chunk) {
        parser.append(stream.mid(from, chunk));
        Frame frame;
        while (parser.next(&frame)) {
            const QByteArray bytes = makeFrame(frame.type, frame.payload);
            FUZZ_EXPECT(bytes.size() == frame.payload.size() + FrameOverhead);
            consumed += bytes.size();
            switch (frame.type) {
            case Samples: {
                const QList<QList<double>> channels = decodeSamples(frame.payload);
                FUZZ_EXPECT(channels.size() == 4);
                break;
            }
            case Calibration: {
                CalibrationPoints points;
                decodeCalibration(frame.payload, &points);
                break;
            }
            case SerialNumber: {
                SerialInfo info;
                if (decodeSerialInfo(frame.payload, &info))
                    serialInfoPayload(info.serialNumber, info.date);
                break;
            }
            default:
                toHex(frame.payload);
                break;
            }
        }
        FUZZ_EXPECT(parser.buffered() < MaxFrameSize);
        FUZZ_EXPECT(consumed + parser.droppedBytes() + parser.buffered() == qMin(from + chunk, stream.size()));
    }
    return 0;
}
