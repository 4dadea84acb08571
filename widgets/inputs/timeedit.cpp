#include "widgets/inputs/timeedit.h"

#include <algorithm>

namespace {

constexpr int MsPerHour = 3600000;
constexpr int MsPerDay = 24 * MsPerHour;

int stepOf(QDateTimeEdit::Section section)
{
    switch (section) {
    case QDateTimeEdit::MSecSection:
        return 100;
    case QDateTimeEdit::SecondSection:
        return 1000;
    case QDateTimeEdit::MinuteSection:
        return 60000;
    case QDateTimeEdit::HourSection:
        return MsPerHour;
    default:
        return 0;
    }
}

} // namespace

TimeEdit::TimeEdit(QWidget* parent) : QTimeEdit(parent)
{
    // Wrapping keeps both step buttons enabled at the ends; stepBy itself
    // stops at zero and at the maximum.
    setWrapping(true);
}

void TimeEdit::setMaxMsAndAutoFormat(int maxMs, bool withMs)
{
    QString format = QStringLiteral("ss");
    if (withMs)
        format += QStringLiteral(".zzz");
    if (maxMs > 0) {
        format.prepend(QStringLiteral("mm:"));
        // A maximum of exactly one hour needs the hours too: without them
        // 01:00:00 would read "00:00".
        if (maxMs >= MsPerHour)
            format.prepend(QStringLiteral("hh:"));
    }
    // The format first: a time-only format resets a range whose ends meet
    // (a maximum of zero) to the whole day.
    setDisplayFormat(format);
    const int limited = std::clamp(maxMs, 0, MsPerDay - 1);
    setMaximumTime(QTime::fromMSecsSinceStartOfDay(limited));
}

void TimeEdit::setMaxTimeAndAutoFormat(QTime maxTime, bool withMs)
{
    setMaxMsAndAutoFormat(maxTime.isValid() ? maxTime.msecsSinceStartOfDay() : 0, withMs);
}

void TimeEdit::stepBy(int steps)
{
    const Section section = currentSection();
    // 64 bits: a large step count must not overflow into the other direction.
    const qint64 step = qint64(stepOf(section)) * steps;
    const qint64 current = time().msecsSinceStartOfDay();
    QTime next;
    if (current + step <= 0) {
        next = QTime(0, 0);
    } else {
        const qint64 limit = maximumTime().msecsSinceStartOfDay();
        next = QTime::fromMSecsSinceStartOfDay(int(std::min(current + step, limit)));
    }
    if (next != time()) {
        setTime(next);
        // As the base class does: the stepped section stays selected, so
        // that the next key press steps it again.
        setSelectedSection(section);
    }
}
