#include "core/tables/tabseparatedtext.h"

namespace {

bool endsCell(QChar c)
{
    return c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// A quoted cell starting at `pos` (on the opening quote): its text, with
// `pos` moved past the closing quote, or false when it is not well formed.
bool readQuoted(const QString& text, qsizetype& pos, QString& cell)
{
    const qsizetype n = text.size();
    QString value;
    for (qsizetype i = pos + 1; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('"')) {
            value.append(c);
            continue;
        }
        if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
            value.append(c);
            ++i;
            continue;
        }
        if (i + 1 < n && !endsCell(text.at(i + 1)))
            return false;
        cell = value;
        pos = i + 1;
        return true;
    }
    return false;
}

} // namespace

namespace TabSeparatedText {

QList<QStringList> parse(const QString& text)
{
    QList<QStringList> rows;
    const qsizetype n = text.size();
    if (n == 0)
        return rows;

    QStringList row;
    qsizetype pos = 0;
    while (true) {
        QString cell;
        if (pos >= n || text.at(pos) != QLatin1Char('"') || !readQuoted(text, pos, cell)) {
            qsizetype end = pos;
            while (end < n && !endsCell(text.at(end)))
                ++end;
            cell = text.mid(pos, end - pos);
            pos = end;
        }
        row.append(cell);

        if (pos >= n) {
            rows.append(row);
            break;
        }
        const QChar separator = text.at(pos++);
        if (separator == QLatin1Char('\t'))
            continue;
        if (separator == QLatin1Char('\r') && pos < n && text.at(pos) == QLatin1Char('\n'))
            ++pos;
        rows.append(row);
        row.clear();
        // A line end at the very end closes the last row and starts no other.
        if (pos >= n)
            break;
    }
    return rows;
}

QString quoteCell(const QString& cell)
{
    bool needed = cell.startsWith(QLatin1Char('"'));
    for (qsizetype i = 0; i < cell.size() && !needed; ++i)
        needed = endsCell(cell.at(i));
    if (!needed)
        return cell;
    QString quoted = cell;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString format(const QList<QStringList>& rows)
{
    QString text;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (r > 0)
            text.append(QLatin1Char('\n'));
        const QStringList& row = rows.at(r);
        // Without a line end after it, a last row of one empty cell would
        // vanish; an empty quoted cell keeps it.
        if (r == rows.size() - 1 && row.size() == 1 && row.first().isEmpty()) {
            text.append(QLatin1String("\"\""));
            break;
        }
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                text.append(QLatin1Char('\t'));
            text.append(quoteCell(row.at(c)));
        }
    }
    return text;
}

} // namespace TabSeparatedText
