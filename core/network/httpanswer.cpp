/*
 * Parses an HTTP/1.x answer incrementally, as a state machine over the part being read. read()
 * counts the bytes against the limit, appends them to a buffer and runs process(). process() takes
 * whole lines for the status line, headers, chunk sizes and trailers, and raw bytes for the body.
 * headEnded() chooses how the body is framed once the head is read. Each step that finds the
 * answer broken calls fail(), which keeps only the first reason and ends reading. read() and
 * close() then drop the buffer or compact it.
 */
#include "core/network/httpanswer.h"

#include <QStringList>

#include <cstring>

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

// Larger than any answer may be, small enough that a digit more cannot
// overflow: lengths beyond it read as it.
constexpr qint64 LengthCap = Q_INT64_C(100000000000000000);

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A token's characters (tchar, RFC 9110 5.6.2).
bool isTokenChar(char c)
{
    if (isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return true;
    // strchr also finds the string's own terminating NUL, so '\0' must be ruled out first or it
    // would pass as a token character.
    return c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

bool isToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (!isTokenChar(c))
            return false;
    }
    return true;
}

// Field values, reason phrases and chunk extensions hold visible characters,
// blanks, tabs and bytes above ASCII: no other control character, CR, LF and
// NUL included.
bool hasControl(QByteArrayView text)
{
    // The byte is taken unsigned, so bytes from 0x80 up pass; only C0 controls other than tab, and
    // DEL, are refused.
    for (const char c : text) {
        const auto byte = uchar(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7f)
            return true;
    }
    return false;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Without the optional white space (blanks and tabs only) around it.
QByteArrayView trimmedBlanks(QByteArrayView text)
{
    // Only blanks and tabs are stripped; a CR or other control is left in place for hasControl()
    // to refuse.
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

bool equalsIgnoringCase(QByteArrayView text, const char* word)
{
    return qstrnicmp(text.data(), text.size(), word) == 0;
}

// The elements of a list (RFC 9110 5.6.1): between commas, without the
// blanks around them; empty elements do not count.
QList<QByteArray> listElements(QByteArrayView value)
{
    QList<QByteArray> elements;
    // For example " 5 , ,5" gives ["5", "5"]: the empty middle element is dropped.
    while (!value.isEmpty()) {
        const qsizetype comma = value.indexOf(',');
        const QByteArrayView element = trimmedBlanks(comma < 0 ? value : value.first(comma));
        if (!element.isEmpty())
            elements << element.toByteArray();
        value = comma < 0 ? QByteArrayView() : value.sliced(comma + 1);
    }
    return elements;
}

// A line for the log, in quotes: printable ASCII as it is, every other byte
// as \xNN, and only its start when it is long.
QString quoted(QByteArrayView text)
{
    constexpr qsizetype shown = 80;
    QString result = QStringLiteral("\"");
    // A CR byte shows as \x0d; quote and backslash are escaped too, so the text reads back
    // unambiguously.
    for (const char c : text.first(qMin(text.size(), shown))) {
        const auto byte = uchar(c);
        if (byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\')
            result += QLatin1Char(c);
        else
            result += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    result += QLatin1Char('"');
    if (text.size() > shown)
        result += QStringLiteral(" (%1 bytes)").arg(text.size());
    return result;
}

QString joined(const QList<QByteArray>& elements)
{
    QStringList texts;
    for (const QByteArray& element : elements)
        texts << QString::fromLatin1(element);
    return texts.join(QStringLiteral(", "));
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

HttpAnswerReader::HttpAnswerReader(qint64 maxBytes)
    : m_maxBytes(maxBytes)
{
}

QString HttpAnswerReader::describeBytes(qint64 bytes)
{
    // 65536 gives "64 KiB", 1000 gives "1000 bytes" and 0 gives "0 bytes": only whole multiples of
    // 1024 are shown in KiB.
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KiB").arg(bytes / 1024);
    return QStringLiteral("%1 bytes").arg(bytes);
}

qint64 HttpAnswerReader::room() const
{
    // With a limit of 100 and 40 bytes received this gives 61; once the limit is passed it stays
    // 1, never zero or negative.
    return qMax<qint64>(1, m_maxBytes - m_received + 1);
}

HttpAnswerReader::State HttpAnswerReader::read(QByteArrayView bytes)
{
    if (m_state != State::Reading || bytes.isEmpty())
        return m_state;
    m_received += bytes.size();
    // The count is checked before buffering, so bytes past the limit are never stored or parsed.
    if (m_received > m_maxBytes) {
        fail(QStringLiteral("the answer is larger than %1").arg(describeBytes(m_maxBytes)));
    } else {
        m_buffer.append(bytes);
        process();
    }
    // Once the answer has ended, any bytes left, such as a redirect's body, are dropped.
    if (m_state != State::Reading) {
        m_buffer = QByteArray();
        m_pos = m_scan = 0;
    } else if (m_pos > 0) {
        // Once per read, not once per line: a read of many short lines moves
        // what is left of it once.
        m_buffer.remove(0, m_pos);
        m_scan -= m_pos;
        m_pos = 0;
    }
    return m_state;
}

HttpAnswerReader::State HttpAnswerReader::close()
{
    if (m_state != State::Reading)
        return m_state;
    // Only a body without a length or chunks ends at the close; a close anywhere else, even
    // between chunks, is a failure.
    if (m_part == Part::BodyToClose)
        complete();
    else
        fail(QStringLiteral("the connection closed before the answer was complete"));
    m_buffer = QByteArray();
    m_pos = m_scan = 0;
    return m_state;
}

void HttpAnswerReader::process()
{
    // Each case either moves m_part on, ends the state, or returns for more bytes, so the loop
    // cannot spin without progress.
    while (m_state == State::Reading) {
        switch (m_part) {
        case Part::StatusLine:
        case Part::Headers:
        case Part::ChunkSize:
        case Part::Trailer: {
            QByteArrayView line;
            if (!takeLine(&line))
                return;
            if (m_part == Part::StatusLine)
                statusLine(line);
            else if (m_part == Part::Headers)
                headerLine(line);
            else if (m_part == Part::ChunkSize)
                chunkSizeLine(line);
            else
                trailerLine(line);
            break;
        }
        case Part::BodyLength:
            // A Content-Length of 0 takes nothing and completes at once.
            takeBody(m_left);
            if (m_left > 0)
                return;
            complete();
            break;
        case Part::BodyToClose:
            // Everything buffered is body; the answer only completes in close().
            takeBody(m_buffer.size() - m_pos);
            return;
        case Part::ChunkData:
            takeBody(m_left);
            if (m_left > 0)
                return;
            m_part = Part::ChunkEnd;
            break;
        case Part::ChunkEnd:
            // Both bytes must be buffered before they are checked, or a CR split from its LF
            // across reads would be judged too early.
            if (m_buffer.size() - m_pos < 2)
                return;
            if (m_buffer.at(m_pos) != CR || m_buffer.at(m_pos + 1) != LF) {
                fail(QStringLiteral("the answer's chunks are broken: a chunk does not end in CRLF"));
                return;
            }
            m_pos += 2;
            m_part = Part::ChunkSize;
            break;
        }
    }
}

// The next whole line, without its CRLF. The search for its end goes on from
// where the last read left it.
bool HttpAnswerReader::takeLine(QByteArrayView* line)
{
    // Taking a body moves m_pos without scanning, so the scan resumes at whichever is further.
    m_scan = qMax(m_scan, m_pos);
    const char* data = m_buffer.constData();
    const qsizetype size = m_buffer.size();
    const auto* found = static_cast<const char*>(std::memchr(data + m_scan, LF, size_t(size - m_scan)));
    if (!found) {
        // Each byte is added to m_scanned once: the next call starts at m_scan, past the bytes
        // counted here.
        m_scanned += size - m_scan;
        m_scan = size;
        return false;
    }
    const qsizetype end = found - data;
    m_scanned += end + 1 - m_scan;
    // A line that is only an LF has no room for a CR; this check also keeps data[end - 1] from
    // reading before the buffer.
    if (end == m_pos || data[end - 1] != CR) {
        fail(QStringLiteral("a line of the answer ends in a bare LF, not in CRLF"));
        return false;
    }
    *line = QByteArrayView(data + m_pos, end - 1 - m_pos);
    m_pos = end + 1;
    m_scan = m_pos;
    return true;
}

void HttpAnswerReader::takeBody(qint64 most)
{
    // Takes what is buffered, up to `most`; m_left then says how much of the body or chunk is
    // still due.
    const qsizetype take = qsizetype(qMin<qint64>(most, m_buffer.size() - m_pos));
    m_body.append(m_buffer.constData() + m_pos, take);
    m_pos += take;
    m_left -= take;
}

// HTTP-version SP status-code [ SP reason-phrase ], for HTTP/1.x.
void HttpAnswerReader::statusLine(QByteArrayView line)
{
    // "HTTP/1.1 200 OK" passes with its reason at index 13; "HTTP/1.1 200" has none, and "HTTP/1.1
    // 200 " gives an empty reason.
    const bool form = line.size() >= 12 && line.startsWith("HTTP/1.") && isDigit(line[7]) && line[8] == ' '
                      && isDigit(line[9]) && isDigit(line[10]) && isDigit(line[11])
                      && (line.size() == 12 || line[12] == ' ');
    if (!form) {
        fail(QStringLiteral("the answer is not HTTP/1.x: its status line reads %1").arg(quoted(line)));
        return;
    }
    const QByteArrayView reason = line.size() > 13 ? line.sliced(13) : QByteArrayView();
    if (hasControl(reason)) {
        fail(QStringLiteral("the answer's status line holds a control character: %1").arg(quoted(line)));
        return;
    }
    m_minorVersion = line[7] - '0';
    m_status = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
    // Three digits allow 0 to 999, so codes such as 099 or 600 are refused here.
    if (m_status < 100 || m_status > 599) {
        fail(QStringLiteral("the answer's status %1 is not one of HTTP's").arg(m_status));
        return;
    }
    if (m_status == 101) {
        fail(QStringLiteral("the service switched to another protocol, which was not asked for"));
        return;
    }
    m_reason = QString::fromLatin1(reason);
    // An interim answer's head is read for its form only; the answer itself
    // follows.
    m_interim = m_status < 200;
    m_part = Part::Headers;
}

void HttpAnswerReader::headerLine(QByteArrayView line)
{
    if (line.isEmpty()) {
        headEnded();
        return;
    }
    QByteArrayView name;
    QByteArrayView value;
    // An interim answer's fields are still checked for their form, but none of them is kept.
    if (!checkFieldLine(line, &name, &value) || m_interim)
        return;
    if (equalsIgnoringCase(name, "content-length")) {
        addContentLength(value);
    } else if (equalsIgnoringCase(name, "transfer-encoding")) {
        m_transferEncoding = true;
        m_transferCodings << listElements(value);
    } else if (equalsIgnoringCase(name, "content-encoding")) {
        m_contentCodings << listElements(value);
    } else if (equalsIgnoringCase(name, "location")) {
        // A repeated Location with the same value is accepted; only a different one fails.
        if (m_hasLocation && QByteArrayView(m_location) != value) {
            fail(QStringLiteral("the answer names two different addresses to go to"));
            return;
        }
        m_location = value.toByteArray();
        m_hasLocation = true;
    }
}

void HttpAnswerReader::headEnded()
{
    if (m_interim) {
        // The following status line replaces the status, reason and version; the interim answer's
        // headers were never stored.
        m_part = Part::StatusLine;
        return;
    }
    // A Location header with an empty value sets m_hasLocation but leaves m_location empty, so
    // such an answer is read as an ordinary one, body and all.
    if (isRedirect(m_status) && !m_location.isEmpty()) {
        m_state = State::Redirect;
        return;
    }
    if (m_status == 204 || m_status == 304) {
        complete();
        return;
    }
    // A list such as "identity, identity" passes; any other element fails the answer.
    for (const QByteArray& coding : std::as_const(m_contentCodings)) {
        if (!equalsIgnoringCase(coding, "identity")) {
            fail(QStringLiteral("the answer is compressed (%1), which was not asked for").arg(joined(m_contentCodings)));
            return;
        }
    }
    if (m_transferEncoding) {
        // The body's length would be one thing to a reader that goes by the
        // coding and another to one that goes by the length (RFC 9112 6.1,
        // 6.3): such an answer is handled as an error.
        if (m_minorVersion == 0) {
            fail(QStringLiteral("an HTTP/1.0 answer names a transfer coding, which HTTP/1.0 does not have"));
        } else if (m_contentLength >= 0) {
            fail(QStringLiteral("the answer gives both a transfer coding and a length"));
        } else if (m_transferCodings.size() != 1 || !equalsIgnoringCase(m_transferCodings.constFirst(), "chunked")) {
            fail(QStringLiteral("the answer's transfer coding \"%1\" cannot be read: only chunked can")
                     .arg(joined(m_transferCodings)));
        } else {
            m_part = Part::ChunkSize;
        }
        return;
    }
    // A declared length above the limit fails before any body byte arrives.
    if (m_contentLength > m_maxBytes) {
        fail(QStringLiteral("the answer is larger than %1").arg(describeBytes(m_maxBytes)));
    } else if (m_contentLength >= 0) {
        m_left = m_contentLength;
        m_part = Part::BodyLength;
    } else {
        m_part = Part::BodyToClose;
    }
}

// chunk-size [ BWS ";" chunk-ext ]: hexadecimal digits and nothing else
// before the extensions, which are passed over.
void HttpAnswerReader::chunkSizeLine(QByteArrayView line)
{
    qsizetype digits = 0;
    while (digits < line.size() && isHexDigit(line[digits]))
        ++digits;
    qsizetype zeros = 0;
    while (zeros < digits && line[zeros] == '0')
        ++zeros;
    // Fifteen digits and more are more than any answer may be.
    const qint64 size = digits - zeros < 15 ? line.sliced(zeros, digits - zeros).toLongLong(nullptr, 16) : LengthCap;
    const QByteArrayView rest = line.sliced(digits);
    const QByteArrayView extensions = trimmedBlanks(rest);
    // The size must be followed by nothing or by blanks and ";": "1a;ext" gives 26, while "1a "
    // fails, since trailing blanks without an extension are refused.
    if (digits == 0 || !(rest.isEmpty() || (extensions.startsWith(';') && !hasControl(extensions)))) {
        fail(QStringLiteral("the answer's chunks are broken: a chunk's size line reads %1").arg(quoted(line)));
        return;
    }
    if (size > m_maxBytes) {
        fail(QStringLiteral("the answer is larger than %1").arg(describeBytes(m_maxBytes)));
        return;
    }
    m_left = size;
    // A size of zero, "0" or "000", is the last chunk; trailer lines and an empty line follow it.
    m_part = size == 0 ? Part::Trailer : Part::ChunkData;
}

// Trailer fields are read for their form only.
void HttpAnswerReader::trailerLine(QByteArrayView line)
{
    if (line.isEmpty()) {
        complete();
        return;
    }
    QByteArrayView name;
    QByteArrayView value;
    checkFieldLine(line, &name, &value);
}

// field-name ":" OWS field-value OWS
bool HttpAnswerReader::checkFieldLine(QByteArrayView line, QByteArrayView* name, QByteArrayView* value)
{
    // Callers pass only non-empty lines, since an empty line ends the head or the trailer before
    // this is reached.
    if (isBlank(line.front())) {
        fail(QStringLiteral("the answer holds a folded header line (one that begins with white space): %1")
                 .arg(quoted(line)));
        return false;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0 || !isToken(line.first(colon))) {
        fail(QStringLiteral("the answer holds a header line that is not a name, a colon and a value: %1")
                 .arg(quoted(line)));
        return false;
    }
    *name = line.first(colon);
    *value = trimmedBlanks(line.sliced(colon + 1));
    if (hasControl(*value)) {
        fail(QStringLiteral("the answer's header %1 holds a control character").arg(QString::fromLatin1(*name)));
        return false;
    }
    return true;
}

// Content-Length = 1*DIGIT; the same value repeated, in more lines or as a
// list, counts once (RFC 9110 8.6).
void HttpAnswerReader::addContentLength(QByteArrayView value)
{
    const QList<QByteArray> lengths = listElements(value);
    if (lengths.isEmpty()) {
        fail(QStringLiteral("the answer's length is not a number: %1").arg(quoted(value)));
        return;
    }
    for (const QByteArray& text : lengths) {
        qint64 length = 0;
        for (const char c : text) {
            if (!isDigit(c)) {
                fail(QStringLiteral("the answer's length is not a number: %1").arg(quoted(value)));
                return;
            }
            // "5, 5" counts as 5 and "5, 6" fails; an empty value or "," gives no elements and
            // fails above.
            length = qMin(length * 10 + (c - '0'), LengthCap);
        }
        if (m_contentLength >= 0 && length != m_contentLength) {
            fail(QStringLiteral("the answer gives two different lengths, %1 and %2").arg(m_contentLength).arg(length));
            return;
        }
        m_contentLength = length;
    }
}

void HttpAnswerReader::complete()
{
    m_state = State::Complete;
}

void HttpAnswerReader::fail(const QString& reason)
{
    // Only the first failure is kept, and a reader that has completed or been redirected is not
    // turned into a failure.
    if (m_state != State::Reading)
        return;
    m_state = State::Failed;
    m_error = reason;
    // The partial body is dropped so a failed answer never looks like a short valid one.
    m_body.clear();
}
