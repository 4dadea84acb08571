#include "app/records/columnwidths.h"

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

} // namespace ColumnWidths
