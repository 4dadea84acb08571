#include "app/records/columnwidths.h"

#include <QFontMetrics>

#include <algorithm>

namespace ColumnWidths {

QList<int> shareOut(int room, const QList<int>& wanted, const QList<int>& floors, const QList<QList<int>>& cutOrder)
{
    QList<int> widths = wanted;
    const auto total = [&widths] {
        int sum = 0;
        for (int width : std::as_const(widths))
            sum += width;
        return sum;
    };
    for (const QList<int>& group : cutOrder) {
        if (total() <= room)
            break;
        // The widths of the group's columns under a common cap.
        const auto capped = [&](int cap) {
            QList<int> result = widths;
            for (int c : group)
                result[c] = std::max(floors.value(c), std::min(wanted.value(c), cap));
            return result;
        };
        const auto sumOf = [](const QList<int>& list) {
            int sum = 0;
            for (int width : list)
                sum += width;
            return sum;
        };
        // The highest cap that brings the sum within the room, found by
        // halving: the sum grows with the cap.
        int low = 0;
        int high = 0;
        for (int c : group)
            high = std::max(high, wanted.value(c));
        if (sumOf(capped(low)) > room) {
            widths = capped(low);
            continue;
        }
        while (low < high) {
            const int middle = low + (high - low + 1) / 2;
            if (sumOf(capped(middle)) <= room)
                low = middle;
            else
                high = middle - 1;
        }
        widths = capped(low);
    }
    return widths;
}

int keptTitleWidth(const QFontMetrics& metrics, const QString& title)
{
    // The time's hours and minutes ("02.07."), given up after the date; a
    // title that ends with its seconds ("2024.01.02-10.11.00") has no end
    // that tells it apart without them.
    constexpr int HoursAndMinutes = 6;
    constexpr int TimeLength = 8;
    const qsizetype dash = title.indexOf(QLatin1Char('-'));
    if (dash < 0 || title.size() <= dash + 1 + TimeLength)
        return metrics.horizontalAdvance(title);
    // No wider than its time between two ellipses ("…02.07.02.3…"): where a
    // long serial number makes the end wider, the room goes to the values,
    // and the title shows the end of its device.
    const QString ellipsis = QStringLiteral("\u2026");
    return std::min(metrics.horizontalAdvance(ellipsis + title.mid(dash + 1 + HoursAndMinutes)),
                    metrics.horizontalAdvance(ellipsis + title.mid(dash + 1, TimeLength) + ellipsis));
}

} // namespace ColumnWidths
