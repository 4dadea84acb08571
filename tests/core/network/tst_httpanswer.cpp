// The reader of HTTP answers, fed bytes directly: what HTTP/1.1's grammar
// makes of each answer, however its bytes are split into reads, within the
// answer's limit, and at a cost of one look per byte.

#include "core/network/httpanswer.h"
#include "tests/core/network/httpanswerrows.h"
#include "testsupport.h"

#include <QTest>

namespace {

constexpr qint64 answerLimit = 64 * 1024;

const QByteArray record = "{\"valid\": true, \"version\": \"3.0.0\", \"link\": \"https://example.org/get\"}";

// What the reader made of the answer, in one line.
QString outcome(const HttpAnswerReader& reader)
{
    switch (reader.state()) {
    case HttpAnswerReader::State::Reading:
        return QStringLiteral("reading");
    case HttpAnswerReader::State::Complete:
        return QStringLiteral("%1 %2").arg(reader.status()).arg(QString::fromLatin1(reader.body()));
    case HttpAnswerReader::State::Redirect:
        return QStringLiteral("redirect %1").arg(QString::fromLatin1(reader.location()));
    case HttpAnswerReader::State::Failed:
        return QStringLiteral("failed: ") + reader.error();
    }
    return QString();
}

// The response read in pieces of `piece` bytes (all at once for 0), as much
// at a time as the reader has room for, then the connection closed.
struct Read
{
    QString outcome;
    qint64 scanned = 0;
};

Read readAnswer(const QByteArray& response, qsizetype piece = 0, qint64 maxBytes = answerLimit)
{
    HttpAnswerReader reader(maxBytes);
    qsizetype at = 0;
    while (at < response.size() && reader.state() == HttpAnswerReader::State::Reading) {
        const qsizetype size = piece > 0 ? piece : response.size();
        const QByteArrayView bytes = QByteArrayView(response).sliced(at, qMin(size, response.size() - at));
        const qsizetype taken = qsizetype(qMin<qint64>(bytes.size(), reader.room()));
        reader.read(bytes.first(taken));
        at += taken;
    }
    reader.close();
    return {outcome(reader), reader.bytesScanned()};
}

// A head of `lines` header lines of `length` bytes each, CRLF included.
QByteArray headerLines(int lines, int length)
{
    QByteArray head;
    for (int i = 0; i < lines; ++i) {
        const QByteArray name = "X" + QByteArray::number(i, 36) + ": ";
        head += name + QByteArray(length - name.size() - 2, 'a') + "\r\n";
    }
    return head;
}

} // namespace

class TestHttpAnswer : public QObject
{
    Q_OBJECT

private slots:
    // Each answer is read alike whole, one byte at a time and in two pieces
    // split anywhere, and the bytes looked at are the same however it came.
    void grammar_data()
    {
        HttpAnswerRows::add(record);
    }

    void grammar()
    {
        QFETCH(QByteArray, response);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        const QString expected = error.isEmpty() ? QStringLiteral("200 ") + QString::fromLatin1(body)
                                                 : QStringLiteral("failed: ") + error;
        const Read whole = readAnswer(response);
        QCOMPARE(whole.outcome, expected);
        QVERIFY(whole.scanned <= response.size());
        const Read bytes = readAnswer(response, 1);
        QCOMPARE(bytes.outcome, expected);
        QCOMPARE(bytes.scanned, whole.scanned);
        for (qsizetype split = 1; split < response.size(); ++split) {
            HttpAnswerReader reader(answerLimit);
            reader.read(QByteArrayView(response).first(split));
            reader.read(QByteArrayView(response).sliced(split));
            reader.close();
            QCOMPARE(outcome(reader), expected);
            QCOMPARE(reader.bytesScanned(), whole.scanned);
        }
    }

    // A head sent one byte per read (a TLS record each) is looked at once
    // per byte, as one sent at once is: no line is searched again from its
    // start, nor the head from its start, at every read.
    void eachByteIsScannedOnce_data()
    {
        QTest::addColumn<QByteArray>("response");
        const QByteArray status = "HTTP/1.1 200 OK\r\n";
        const QByteArray end = "Content-Length: 0\r\n\r\n";
        const qsizetype room = answerLimit - status.size() - end.size();
        QTest::newRow("64 KiB of short header lines") << status + headerLines(int(room / 16), 16) + end;
        QTest::newRow("64 KiB of 1000-byte header lines") << status + headerLines(int(room / 1000), 1000) + end;
        QTest::newRow("one header line of almost 64 KiB") << status + headerLines(1, int(room)) + end;
        QByteArray chunks = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
        while (chunks.size() < answerLimit - 1024)
            chunks += "1;" + QByteArray(20, 'e') + "\r\nx\r\n";
        QTest::newRow("chunks of one byte") << chunks + "0\r\n\r\n";
    }

    void eachByteIsScannedOnce()
    {
        QFETCH(QByteArray, response);
        QVERIFY(response.size() > answerLimit - 2048 && response.size() <= answerLimit);
        const Read whole = readAnswer(response);
        QVERIFY2(whole.outcome.startsWith(QStringLiteral("200 ")), qPrintable(whole.outcome));
        const Read bytes = readAnswer(response, 1);
        QCOMPARE(bytes.outcome, whole.outcome);
        QVERIFY2(bytes.scanned <= response.size(), qPrintable(QString::number(bytes.scanned)));
        QCOMPARE(bytes.scanned, whole.scanned);
    }

    // Everything that comes for the answer counts against its limit: the
    // head, interim answers and the chunks' framing too.
    void limit_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QString>("expected");
        const QByteArray sized = "HTTP/1.1 200 OK\r\nContent-Length: ";
        const auto exactly = [&sized](qint64 total) {
            const QByteArray head = sized + "0000\r\n\r\n"; // 41 bytes
            const QByteArray length = QByteArray::number(total - head.size()).rightJustified(4, '0');
            return sized + length + "\r\n\r\n" + QByteArray(total - head.size(), 'b');
        };
        const QByteArray atTheLimit = exactly(1000);
        QTest::newRow("just at the limit") << atTheLimit
                                           << QStringLiteral("200 ") + QString::fromLatin1(atTheLimit.mid(41));
        QTest::newRow("one byte over") << exactly(1001) << "failed: the answer is larger than 1000 bytes";
        QTest::newRow("announced too long") << sized + "1001\r\n\r\n" << "failed: the answer is larger than 1000 bytes";
        QTest::newRow("endless announced length")
            << sized + "99999999999999999999999999\r\n\r\n" << "failed: the answer is larger than 1000 bytes";
        QTest::newRow("chunk too long") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3e9\r\n")
                                        << "failed: the answer is larger than 1000 bytes";
        QTest::newRow("endless chunk size")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + QByteArray(40, 'f') + "\r\n")
            << "failed: the answer is larger than 1000 bytes";
        QTest::newRow("interim answers count")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(40) + "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"
            << "failed: the answer is larger than 1000 bytes";
        QTest::newRow("head without end") << "HTTP/1.1 200 OK\r\n" + QByteArray(2000, 'h')
                                          << "failed: the answer is larger than 1000 bytes";
    }

    void limit()
    {
        QFETCH(QByteArray, response);
        QFETCH(QString, expected);
        QCOMPARE(readAnswer(response, 0, 1000).outcome, expected);
        QCOMPARE(readAnswer(response, 7, 1000).outcome, expected);
    }

    void room()
    {
        HttpAnswerReader reader(100);
        QCOMPARE(reader.room(), 101);
        QCOMPARE(reader.read("HTTP/1.1 200 OK\r\n"), HttpAnswerReader::State::Reading);
        QCOMPARE(reader.room(), 101 - 17);
        QCOMPARE(reader.read(QByteArray(84, 'x')), HttpAnswerReader::State::Failed);
        QCOMPARE(reader.error(), QStringLiteral("the answer is larger than 100 bytes"));
        // Nothing more is taken once it has ended.
        QCOMPARE(reader.read("more"), HttpAnswerReader::State::Failed);
        QCOMPARE(reader.room(), 1);
    }

    // What ends an answer besides its body.
    void ends_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QString>("expected");
        const QByteArray location = "Location: https://example.org/next\r\n";
        QTest::newRow("no content") << QByteArray("HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\nhello") << "204 ";
        QTest::newRow("not modified") << QByteArray("HTTP/1.1 304 Not Modified\r\nTransfer-Encoding: chunked\r\n\r\n")
                                      << "304 ";
        QTest::newRow("error status with a body")
            << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnone") << "404 none";
        for (const char* status : {"301", "302", "303", "307", "308"}) {
            QTest::addRow("redirect %s", status)
                << "HTTP/1.1 " + QByteArray(status) + " Moved\r\n" + location + "Content-Encoding: gzip\r\n\r\n\x1f\x8b"
                << "redirect https://example.org/next";
        }
        QTest::newRow("redirect without a location")
            << QByteArray("HTTP/1.1 302 Found\r\nContent-Length: 2\r\n\r\nno") << "302 no";
        QTest::newRow("the same location twice")
            << "HTTP/1.1 302 Found\r\n" + location + location + "\r\n" << "redirect https://example.org/next";
        QTest::newRow("two different locations")
            << "HTTP/1.1 302 Found\r\n" + location + "Location: https://example.org/other\r\n\r\n"
            << "failed: the answer names two different addresses to go to";
        QTest::newRow("an interim answer's fields do not count")
            << "HTTP/1.1 103 Early Hints\r\n" + location + "Content-Length: 9\r\n\r\nHTTP/1.1 200 OK\r\n\r\nall"
            << "200 all";
    }

    void ends()
    {
        QFETCH(QByteArray, response);
        QFETCH(QString, expected);
        QCOMPARE(readAnswer(response).outcome, expected);
        QCOMPARE(readAnswer(response, 1).outcome, expected);
    }

    void reasonAndStatus()
    {
        HttpAnswerReader reader(answerLimit);
        QCOMPARE(reader.read("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n"),
                 HttpAnswerReader::State::Complete);
        QCOMPARE(reader.status(), 503);
        QCOMPARE(reader.reason(), QStringLiteral("Service Unavailable"));
    }

    void describeBytes()
    {
        QCOMPARE(HttpAnswerReader::describeBytes(64 * 1024), QStringLiteral("64 KiB"));
        QCOMPARE(HttpAnswerReader::describeBytes(1000), QStringLiteral("1000 bytes"));
        QCOMPARE(HttpAnswerReader::describeBytes(1025), QStringLiteral("1025 bytes"));
    }
};

VASOMER_TEST_GUILESS_MAIN(TestHttpAnswer)
#include "tst_httpanswer.moc"
