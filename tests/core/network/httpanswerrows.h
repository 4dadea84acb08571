/*
 * Builds the shared data rows for data-driven QTest cases on reading an HTTP/1.1 answer to a GET.
 * add declares three columns and then adds rows in groups. Accepted forms must yield `body`.
 * Refused forms are each paired with the exact error text the reader has to produce. Every
 * response is built around the caller's body, so lengths and chunk sizes in the rows follow its
 * size. The body must hold at least 5 bytes for the split-chunk row, and must not be 3 bytes long,
 * or the "two different lengths" rows would give equal lengths.
 */
#pragma once

// Answers to a GET, each as a server sends it, with what HTTP/1.1's grammar
// (RFC 9112) makes of it: the body, or why the answer is refused. The reader
// of the answers is fed them directly (tst_httpanswer), and the update check
// gets them from a server on the loopback interface (tst_versionchecker).

#include <QByteArray>
#include <QString>
#include <QTest>

namespace HttpAnswerRows {

// Columns "response" (QByteArray), "body" (QByteArray, what is handed over
// when the answer is accepted) and "error" (QString, the reason it is
// refused; empty when it is accepted). Every accepted answer has a 200 status
// and `body` for its body.
inline void add(const QByteArray& body)
{
    // add declares the columns itself, so a data function calls it in place of declaring them.
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    // Decimal, e.g. "42" for a 42-byte body.
    const QByteArray length = QByteArray::number(body.size());
    // The status line and Content-Type without the blank line. Each row appends its own headers
    // and the CRLF that ends the head.
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    // The ordinary, complete form, used as is and also after interim answers.
    const QByteArray sized = ok + "Content-Length: " + length + "\r\n\r\n" + body;
    // Captures body by reference; each row streams its value at once.
    const auto accepted = [&body](const char* name, const QByteArray& response) {
        QTest::newRow(name) << response << body << QString();
    };
    // A refused row hands nothing over, so its body column stays empty.
    const auto refused = [](const char* name, const QByteArray& response, const QString& error) {
        QTest::newRow(name) << response << QByteArray() << error;
    };
    // Lacks a status line, so rows put ok or another head in front. It holds one chunk with its
    // size in lower-case hex (42 bytes gives "2a"), the zero chunk and an empty trailer.
    const QByteArray chunked = "Transfer-Encoding: chunked\r\n\r\n" + QByteArray::number(body.size(), 16) + "\r\n" + body
                               + "\r\n0\r\n\r\n";

    // Forms servers send.
    accepted("with a length", sized);
    // With neither a length nor a coding, the body runs until the connection closes.
    accepted("to the end of the connection", ok + "\r\n" + body);
    accepted("HTTP/1.0 to the end", "HTTP/1.0 200 OK\r\n\r\n" + body);
    // A 5-byte chunk, then the rest with extensions after ';' that the reader must skip, a last
    // chunk written "000", and one trailer header.
    accepted("in chunks, with extensions and a trailer",
             ok + "Transfer-Encoding: chunked\r\n\r\n5\r\n" + body.left(5) + "\r\n"
                 + QByteArray::number(body.size() - 5, 16) + " ; name=\"value\";x\r\n" + body.mid(5)
                 + "\r\n000\r\nX-Trailer: 1\r\n\r\n");
    accepted("chunk size in upper case hex", ok + "Transfer-Encoding: chunked\r\n\r\n"
                                                 + QByteArray::number(body.size(), 16).toUpper() + "\r\n" + body
                                                 + "\r\n0\r\n\r\n");
    // Thirty zeros precede the size; its value stays the same however many there are.
    accepted("chunk size with many leading zeros", ok + "Transfer-Encoding: chunked\r\n\r\n" + QByteArray(30, '0')
                                                       + QByteArray::number(body.size(), 16) + "\r\n" + body
                                                       + "\r\n0\r\n\r\n");
    // 100 and 103 are interim answers. Their heads are skipped, and the 200 that follows is the
    // answer.
    accepted("after interim answers", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n" + sized);
    accepted("status without a reason", "HTTP/1.1 200\r\nContent-Length: " + length + "\r\n\r\n" + body);
    accepted("status with an empty reason", "HTTP/1.1 200 \r\nContent-Length: " + length + "\r\n\r\n" + body);
    // The reason may hold blanks, a tab and bytes above 0x7F.
    accepted("reason with blanks, tab and Latin-1",
             "HTTP/1.1 200 All \tfine \xe9t\xe9\r\nContent-Length: " + length + "\r\n\r\n" + body);
    // Header names match in any case. A value needs no blank after the colon and loses its
    // surrounding blanks and tabs.
    accepted("names in any case, values without blanks",
             "HTTP/1.1 200 OK\r\ncOnTeNt-LeNgTh:" + length + "\r\nX-Odd:\t a\tb \r\n\r\n" + body);
    accepted("a header without a value", ok + "X-Empty:\r\nContent-Length: " + length + "\r\n\r\n" + body);
    // Equal lengths, given twice or as a list with an empty element, count as one length.
    accepted("the same length twice", ok + "Content-Length: " + length + "\r\nContent-Length: " + length + "\r\n\r\n" + body);
    accepted("the same length as a list", ok + "Content-Length: " + length + " , " + length + ",\r\n\r\n" + body);
    accepted("length with leading zeros", ok + "Content-Length: 000" + length + "\r\n\r\n" + body);
    accepted("chunked in upper case", ok + "Transfer-Encoding: CHUNKED\r\n\r\n" + QByteArray::number(body.size(), 16)
                                          + "\r\n" + body + "\r\n0\r\n\r\n");
    // Empty list elements around "chunked" are ignored.
    accepted("chunked among empty list elements", ok + "Transfer-Encoding: , chunked ,\r\n\r\n"
                                                      + QByteArray::number(body.size(), 16) + "\r\n" + body
                                                      + "\r\n0\r\n\r\n");
    // identity means no compression, so it is accepted, unlike gzip and br below.
    accepted("identity content coding", ok + "Content-Encoding: identity\r\n" + chunked);
    // The reader stops after `length` bytes, so anything after them is not part of the body.
    accepted("bytes after the length are not read", ok + "Content-Length: " + length + "\r\n\r\n" + body + "garbage");

    // The status line: HTTP/1.x, one blank, three digits, then nothing or a
    // blank and the reason.
    const auto status = [&](const char* name, const QByteArray& line) {
        // All these rows share one error form. The quoted line shows each tab as \x09, so
        // "HTTP/1.1\t200 OK" is expected as "HTTP/1.1\x09200 OK".
        refused(name, line + "\r\nContent-Length: " + length + "\r\n\r\n" + body,
                qPrintable(QStringLiteral("the answer is not HTTP/1.x: its status line reads \"%1\"")
                               .arg(QString::fromLatin1(line).replace(QLatin1Char('\t'), QStringLiteral("\\x09")))));
    };
    status("version with a suffix", "HTTP/1.1x 200 OK");
    status("status with a plus sign", "HTTP/1.1 +200 OK");
    status("status of two digits", "HTTP/1.1 20 OK");
    status("status of four digits", "HTTP/1.1 2000 OK");
    status("two blanks before the status", "HTTP/1.1  200 OK");
    status("tab before the status", "HTTP/1.1\t200 OK");
    status("no blank after the status", "HTTP/1.1 200OK");
    status("HTTP in lower case", "http/1.1 200 OK");
    status("HTTP/2", "HTTP/2 200 OK");
    status("HTTP/1 without minor version", "HTTP/1 200 OK");
    status("blank before the version", " HTTP/1.1 200 OK");
    // The response then starts with CRLF, and the message quotes an empty line.
    status("empty line first", "");
    status("not HTTP at all", "SSH-2.0-OpenSSH_9.2");
    // 099 has the three-digit form but lies outside 100 to 599. The message gives the number
    // without its leading zero.
    refused("status below 100", "HTTP/1.1 099 Odd\r\n\r\n", "the answer's status 99 is not one of HTTP's");
    refused("status above 599", "HTTP/1.1 600 Odd\r\n\r\n", "the answer's status 600 is not one of HTTP's");
    // The control character is shown escaped in the message.
    refused("control character in the reason", "HTTP/1.1 200 O\x01K\r\nContent-Length: 0\r\n\r\n",
            "the answer's status line holds a control character: \"HTTP/1.1 200 O\\x01K\"");
    // Unlike 100 and 103, a 101 is not skipped: the answer is refused although a 200 follows.
    refused("switching protocols unasked", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: h2c\r\n\r\n" + sized,
            "the service switched to another protocol, which was not asked for");

    // Line ends: CRLF, nothing else.
    refused("bare LF after the status line", "HTTP/1.1 200 OK\nContent-Length: " + length + "\r\n\r\n" + body,
            "a line of the answer ends in a bare LF, not in CRLF");
    refused("bare LF after a header", ok + "Content-Length: " + length + "\n\r\n" + body,
            "a line of the answer ends in a bare LF, not in CRLF");
    refused("bare LF ends the head", ok + "Content-Length: " + length + "\r\n\n" + body,
            "a line of the answer ends in a bare LF, not in CRLF");
    // A lone CR does not end a line; it stays inside X-A's value as a control character.
    refused("bare CR in a header", ok + "X-A: 1\rContent-Length: 3\r\n\r\n" + body,
            "the answer's header X-A holds a control character");

    // Header lines.
    refused("folded header line", ok + "X-A: 1\r\n Content-Length: 3\r\n\r\n" + body,
            "the answer holds a folded header line (one that begins with white space): \" Content-Length: 3\"");
    refused("folded with a tab", ok + "X-A: 1\r\n\tmore\r\n" + "Content-Length: " + length + "\r\n\r\n" + body,
            "the answer holds a folded header line (one that begins with white space): \"\\x09more\"");
    refused("white space before the first header", "HTTP/1.1 200 OK\r\n Content-Length: 3\r\n\r\n" + body,
            "the answer holds a folded header line (one that begins with white space): \" Content-Length: 3\"");
    // No blank may stand between the name and the colon, and the name must not be empty.
    refused("blank before the colon", ok + "Content-Length : 3\r\n\r\n" + body,
            "the answer holds a header line that is not a name, a colon and a value: \"Content-Length : 3\"");
    refused("no colon", ok + "Content-Length 3\r\n\r\n" + body,
            "the answer holds a header line that is not a name, a colon and a value: \"Content-Length 3\"");
    refused("empty name", ok + ": 3\r\n\r\n" + body,
            "the answer holds a header line that is not a name, a colon and a value: \": 3\"");
    refused("NUL in a value", ok + "X-A: a" + QByteArray(1, '\0') + "b\r\n\r\n" + body,
            "the answer's header X-A holds a control character");
    refused("DEL in a value", ok + "X-A: a\x7f\r\n\r\n" + body, "the answer's header X-A holds a control character");

    // The length.
    refused("two different lengths", ok + "Content-Length: " + length + "\r\nContent-Length: 3\r\n\r\n" + body,
            qPrintable(QStringLiteral("the answer gives two different lengths, %1 and 3").arg(body.size())));
    refused("two different lengths in a list", ok + "Content-Length: 3, " + length + "\r\n\r\n" + body,
            qPrintable(QStringLiteral("the answer gives two different lengths, 3 and %1").arg(body.size())));
    // Only plain decimal digits pass. The message quotes the value as sent, after trimming, which
    // gives "" for an empty value.
    refused("length with a plus sign", ok + "Content-Length: +" + length + "\r\n\r\n" + body,
            qPrintable(QStringLiteral("the answer's length is not a number: \"+%1\"").arg(body.size())));
    refused("negative length", ok + "Content-Length: -1\r\n\r\n" + body,
            "the answer's length is not a number: \"-1\"");
    refused("length in hex", ok + "Content-Length: 0x10\r\n\r\n" + body,
            "the answer's length is not a number: \"0x10\"");
    refused("length with a fraction", ok + "Content-Length: " + length + ".0\r\n\r\n" + body,
            qPrintable(QStringLiteral("the answer's length is not a number: \"%1.0\"").arg(body.size())));
    refused("length with a blank inside", ok + "Content-Length: 1 0\r\n\r\n" + body,
            "the answer's length is not a number: \"1 0\"");
    refused("empty length", ok + "Content-Length: \r\n\r\n" + body, "the answer's length is not a number: \"\"");

    // Transfer codings: chunked alone.
    refused("gzip, then chunked", ok + "Transfer-Encoding: gzip, chunked\r\n\r\n" + QByteArray::number(body.size(), 16)
                                      + "\r\n" + body + "\r\n0\r\n\r\n",
            "the answer's transfer coding \"gzip, chunked\" cannot be read: only chunked can");
    refused("gzip and chunked in two lines",
            ok + "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" + QByteArray::number(body.size(), 16)
                + "\r\n" + body + "\r\n0\r\n\r\n",
            "the answer's transfer coding \"gzip, chunked\" cannot be read: only chunked can");
    refused("not chunked", ok + "Transfer-Encoding: notchunked\r\n\r\n" + body,
            "the answer's transfer coding \"notchunked\" cannot be read: only chunked can");
    refused("chunked, then gzip", ok + "Transfer-Encoding: chunked, gzip\r\n\r\n" + body,
            "the answer's transfer coding \"chunked, gzip\" cannot be read: only chunked can");
    refused("chunked twice", ok + "Transfer-Encoding: chunked, chunked\r\n\r\n" + body,
            "the answer's transfer coding \"chunked, chunked\" cannot be read: only chunked can");
    refused("chunked with a parameter", ok + "Transfer-Encoding: chunked;q=1\r\n\r\n" + body,
            "the answer's transfer coding \"chunked;q=1\" cannot be read: only chunked can");
    refused("no coding named", ok + "Transfer-Encoding: \r\n\r\n" + body,
            "the answer's transfer coding \"\" cannot be read: only chunked can");
    // A length together with a coding is refused outright rather than one of them being used.
    refused("chunked and a length", ok + "Content-Length: " + length + "\r\n" + chunked,
            "the answer gives both a transfer coding and a length");
    // HTTP/1.0 has no transfer codings, so naming one is an error there.
    refused("chunked in HTTP/1.0", "HTTP/1.0 200 OK\r\n" + chunked,
            "an HTTP/1.0 answer names a transfer coding, which HTTP/1.0 does not have");

    // Content codings: none.
    refused("gzip content", ok + "Content-Encoding: gzip\r\nContent-Length: " + length + "\r\n\r\n" + body,
            "the answer is compressed (gzip), which was not asked for");
    refused("identity and br", ok + "Content-Encoding: identity, br\r\n" + chunked,
            "the answer is compressed (identity, br), which was not asked for");

    // The chunks' framing.
    const QByteArray chunkedHead = ok + "Transfer-Encoding: chunked\r\n\r\n";
    // A size line is hex digits alone, optionally followed by extensions after ';'. A prefix, a
    // sign, a leading blank or a trailing word all fail, and the message quotes the line as sent.
    refused("chunk size with 0x", chunkedHead + "0x" + QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n0\r\n\r\n",
            "the answer's chunks are broken: a chunk's size line reads \"0x" + QByteArray::number(body.size(), 16) + "\"");
    refused("chunk size with a sign", chunkedHead + "+" + QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n0\r\n\r\n",
            "the answer's chunks are broken: a chunk's size line reads \"+" + QByteArray::number(body.size(), 16) + "\"");
    refused("chunk size after a blank", chunkedHead + " " + QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n0\r\n\r\n",
            "the answer's chunks are broken: a chunk's size line reads \" " + QByteArray::number(body.size(), 16) + "\"");
    refused("chunk size with a word after it", chunkedHead + QByteArray::number(body.size(), 16) + " x\r\n" + body + "\r\n0\r\n\r\n",
            "the answer's chunks are broken: a chunk's size line reads \"" + QByteArray::number(body.size(), 16) + " x\"");
    refused("empty chunk size", chunkedHead + "\r\n" + body,
            "the answer's chunks are broken: a chunk's size line reads \"\"");
    // Chunk data must be followed by CRLF; here "XY" takes its place.
    refused("chunk without its CRLF", chunkedHead + QByteArray::number(body.size(), 16) + "\r\n" + body + "XY0\r\n\r\n",
            "the answer's chunks are broken: a chunk does not end in CRLF");
    // The general bare-LF rule covers chunk-size lines too.
    refused("chunk size line with a bare LF", chunkedHead + QByteArray::number(body.size(), 16) + "\n" + body + "\r\n0\r\n\r\n",
            "a line of the answer ends in a bare LF, not in CRLF");
    // Trailer lines follow the same rules as header lines.
    refused("folded trailer", chunkedHead + QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n0\r\nX-T: 1\r\n 2\r\n\r\n",
            "the answer holds a folded header line (one that begins with white space): \" 2\"");

    // Ends too soon.
    refused("cut short", ok + "Content-Length: " + QByteArray::number(body.size() + 1) + "\r\n\r\n" + body,
            "the connection closed before the answer was complete");
    refused("chunks cut short", chunkedHead + QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n",
            "the connection closed before the answer was complete");
    refused("head cut short", ok, "the connection closed before the answer was complete");
    refused("nothing at all", QByteArray(), "the connection closed before the answer was complete");
}

} // namespace HttpAnswerRows
