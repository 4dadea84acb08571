#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QtGlobal>

// Reads the answer to one HTTP/1.1 GET as its bytes come over the
// connection, held to HTTP/1.1's message grammar (RFC 9112), and refuses
// every answer whose length or meaning a stricter or laxer reader on the way
// (a proxy, the server's own front end) could take differently:
//
// - lines end in CRLF; a bare LF or a bare CR is refused, not guessed at: the
//   service is a web server, which always sends CRLF, and a second reading of
//   the line ends is what lets one answer pass as another;
// - the status line is exactly "HTTP/1.x", a blank and three digits, then
//   nothing or a blank and the reason;
// - a header line is a token, a colon and a value without control characters;
//   a folded line (one that begins with white space, obs-fold) is refused
//   rather than unfolded: no sender may fold since RFC 7230, and read as a
//   header of its own it once cut an answer's body short;
// - Content-Length is digits; repeats, and lists, of one value count as that
//   value, differing ones are refused;
// - the only transfer coding read is chunked, alone: a list with another
//   coding, chunked twice, with parameters, together with Content-Length, or
//   in an HTTP/1.0 answer is refused;
// - a content coding other than identity is refused (the request asks for
//   identity only, and nothing here decompresses);
// - interim (1xx) answers are passed over, except 101, which nobody asked for;
// - 204 and 304 have no body; a redirect with a Location ends at its head.
//
// Every byte counts against the answer's limit, the head's too, and each one
// is looked at once in search of a line end, however the bytes are split into
// reads: a server that sends its head one byte per TLS record costs as much as
// one that sends it at once. Failures say why in plain words.
//
// Plain code on QByteArray, with neither sockets nor threads: the network
// module's HTTPS client feeds it from its connection, and tests feed it bytes
// directly.
class HttpAnswerReader
{
public:
    enum class State {
        Reading, // more bytes are needed
        Complete, // the whole answer is read: status(), body()
        Redirect, // a redirect's head is read: location(); its body is of no use
        Failed, // error() says why; nothing more is taken
    };

    // An answer larger than `maxBytes` (everything that comes over the
    // connection for it, interim answers, head and chunk framing included)
    // fails.
    explicit HttpAnswerReader(qint64 maxBytes);

    // Takes the next bytes of the connection, unless the answer has ended.
    State read(QByteArrayView bytes);
    // The server closed the connection: an answer whose body runs to the
    // close is complete, any other one still being read has failed.
    State close();

    State state() const { return m_state; }
    // How many bytes to take from the connection next: what the limit leaves,
    // and one more, which is enough to know that it is passed.
    qint64 room() const;

    int status() const { return m_status; }
    // The reason phrase as sent (for the log), possibly empty.
    QString reason() const { return m_reason; }
    QByteArray body() const { return m_body; }
    QByteArray location() const { return m_location; }
    QString error() const { return m_error; }

    // The bytes looked at so far in search of a line's end: each at most
    // once, whatever the reads were, so that a test can tell without a clock
    // that no head is scanned again at every read.
    qint64 bytesScanned() const { return m_scanned; }

    // "64 KiB", "100 bytes": a limit as the log says it.
    static QString describeBytes(qint64 bytes);

private:
    enum class Part { StatusLine, Headers, BodyLength, BodyToClose, ChunkSize, ChunkData, ChunkEnd, Trailer };

    void process();
    bool takeLine(QByteArrayView* line);
    void takeBody(qint64 most);
    void statusLine(QByteArrayView line);
    void headerLine(QByteArrayView line);
    void headEnded();
    void chunkSizeLine(QByteArrayView line);
    void trailerLine(QByteArrayView line);
    bool checkFieldLine(QByteArrayView line, QByteArrayView* name, QByteArrayView* value);
    void addContentLength(QByteArrayView value);
    void complete();
    void fail(const QString& reason);

    const qint64 m_maxBytes;
    State m_state = State::Reading;
    Part m_part = Part::StatusLine;

    // The bytes not taken yet: m_buffer from m_pos on. Up to m_scan the
    // current line is known to hold no line end.
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qsizetype m_scan = 0;
    qint64 m_received = 0;
    qint64 m_scanned = 0;

    // The answer being read.
    int m_status = 0;
    int m_minorVersion = 1;
    bool m_interim = false;
    QString m_reason;
    qint64 m_contentLength = -1;
    bool m_transferEncoding = false;
    QList<QByteArray> m_transferCodings;
    QList<QByteArray> m_contentCodings;
    QByteArray m_location;
    bool m_hasLocation = false;
    qint64 m_left = 0; // of the body with a length, or of the chunk
    QByteArray m_body;
    QString m_error;
};
