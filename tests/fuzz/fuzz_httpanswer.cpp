#include "fuzzsupport.h"

#include "core/network/httpanswer.h"

namespace {

struct Outcome
{
    HttpAnswerReader::State state;
    int status;
    QByteArray body;
    QByteArray location;
    QString error;
    qint64 scanned;

    bool operator==(const Outcome& other) const
    {
        return state == other.state && status == other.status && body == other.body && location == other.location
               && error == other.error && scanned == other.scanned;
    }
};

// The answer read in pieces of `piece` bytes, as much as the reader has room
// for, then the connection closed.
Outcome readAnswer(const QByteArray& answer, qsizetype piece, qint64 maxBytes)
{
    HttpAnswerReader reader(maxBytes);
    qsizetype at = 0;
    while (at < answer.size() && reader.state() == HttpAnswerReader::State::Reading) {
        const qsizetype room = qsizetype(qMin<qint64>(reader.room(), qMin(piece, answer.size() - at)));
        FUZZ_EXPECT(room >= 1);
        reader.read(QByteArrayView(answer).sliced(at, room));
        at += room;
    }
    reader.close();
    FUZZ_EXPECT(reader.state() != HttpAnswerReader::State::Reading);
    return {reader.state(), reader.status(), reader.body(), reader.location(), reader.error(), reader.bytesScanned()};
}

} // namespace

// An answer from a hostile server: read whole and in reads of a size the
// first byte chooses, it must come out the same, with each byte looked at
// once at most, a body no larger than the answer, and a reason for every
// refusal.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype piece = qsizetype(data[0] % 16) + 1;
    const QByteArray answer = FuzzSupport::bytes(data + 1, size - 1);
    constexpr qint64 maxBytes = 4096;

    const Outcome whole = readAnswer(answer, answer.size() + 1, maxBytes);
    const Outcome pieces = readAnswer(answer, piece, maxBytes);
    FUZZ_EXPECT(whole == pieces);
    FUZZ_EXPECT(whole.scanned <= qMin<qint64>(answer.size(), maxBytes));
    FUZZ_EXPECT(whole.body.size() <= answer.size());
    FUZZ_EXPECT((whole.state == HttpAnswerReader::State::Failed) == !whole.error.isEmpty());
    FUZZ_EXPECT(whole.state != HttpAnswerReader::State::Redirect || !whole.location.isEmpty());
    return 0;
}
