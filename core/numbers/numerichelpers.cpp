/*
 * Statistics, conversions, clamping, rounding, angle and point helpers over QList and std::vector,
 * each public overload forwarding to one template or helper in the anonymous namespace so that
 * both list kinds share code. No function keeps state. Medians sort a copy, since the public forms
 * take their lists by value. Integer means sum in a wider type; float and double forms sum in
 * their own type. Rounding and angle helpers return NaN and infinities unchanged.
 */
#include "core/numbers/numerichelpers.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace {

// Integer sums run in 64 bits so that long lists of large values do not
// overflow; for every sum that fits 32 bits the result is the same.
template <typename List>
int averageInt(const List& list)
{
    const int count = int(list.size());
    // An empty list gives 0 rather than dividing by zero; a single value comes back without any
    // division.
    if (count <= 0)
        return 0;
    if (count == 1)
        return list.front();
    qint64 total = 0;
    for (const int value : list)
        total += value;
    // Integer division truncates toward zero: {1, 2} gives 1 and {-1, -2} gives -1.
    return int(total / count);
}

// Every value cast to the element type of the result.
template <typename Result, typename List>
Result convertValues(const List& list)
{
    using Value = typename Result::value_type;
    Result result;
    result.reserve(list.size());
    for (const auto value : list)
        result.push_back(Value(value));
    return result;
}

// Sums in T itself, so the float forms accumulate in single precision; a NaN anywhere makes the
// mean NaN.
template <typename T, typename List>
T averageReal(const List& list)
{
    const int count = int(list.size());
    if (count <= 0)
        return T(0);
    if (count == 1)
        return list.front();
    T total = T(0);
    for (const T value : list)
        total += value;
    return total / T(count);
}

// Sorts the list it is given in place; the public median overloads pass their own by-value copy,
// so a caller's list keeps its order.
template <typename T, typename List>
T medianOf(List& list)
{
    const int count = int(list.size());
    if (count <= 0)
        return T(0);
    std::sort(list.begin(), list.end(), [](T a, T b) { return a < b; });
    // For an odd count the middle element is the result: {3, 1, 2} sorts to {1, 2, 3}, half is 1,
    // giving 2.
    const int half = count / 2;
    if (count % 2 == 1)
        return list[half];
    // An even count averages the two middle values: sorted {1, 2, 3, 4} has half 2 and gives (2 +
    // 3) * 0.5 = 2.5.
    const T pairSum = list[half - 1] + list[half];
    return pairSum * T(0.5);
}

template <typename T, typename List>
void minmaxOf(const List& list, T& minimum, T& maximum)
{
    if (list.empty())
        return;
    // Both results start from the first element, so the caller's prior values matter only for an
    // empty list, which returned before touching them.
    minimum = list.front();
    maximum = list.front();
    for (const T value : list) {
        if (value < minimum)
            minimum = value;
        if (value > maximum)
            maximum = value;
    }
}

// All three results are computed whichever pointers are null; each is written only through a
// non-null pointer.
template <typename T>
void meanVarianceDeviation(const QList<T>& list, T* mean, T* variance, T* deviation)
{
    const int count = int(list.size());
    T m = T(0);
    T d = T(0);
    T s = T(0);
    if (count > 0) {
        T total = T(0);
        for (const T value : list)
            total += value;
        m = total / T(count);
        if (count > 1) {
            T squares = T(0);
            for (const T value : list) {
                const T difference = value - m;
                squares += difference * difference;
            }
            // Sample variance divides by count - 1: {1, 2, 3} has mean 2, squares 1 + 0 + 1 = 2,
            // variance 1 and deviation 1. One value leaves variance and deviation at 0; an empty
            // list leaves the mean at 0 too.
            d = squares / T(count - 1);
            s = std::sqrt(d);
        }
    }
    if (mean)
        *mean = m;
    if (variance)
        *variance = d;
    if (deviation)
        *deviation = s;
}

template <typename T, typename Sum>
QList<T> smoothen(const QList<T>& list, int window)
{
    const int count = int(list.size());
    // A window below 2, or a list no longer than the window, comes back unchanged, so the loop
    // below always yields at least two means.
    if (window < 2 || count <= window)
        return list;
    QList<T> result;
    result.reserve(count);
    // Five values with window 2 give starts 0..3, four means, then one copy of the last to restore
    // a length of five.
    for (int start = 0; start <= count - window; ++start) {
        Sum total = Sum(0);
        for (int i = start; i < start + window; ++i)
            total += list.at(i);
        // For ints the qint64 sum divides in integers, so each mean truncates toward zero.
        result.append(T(total / Sum(window)));
    }
    const T last = result.constLast();
    for (int i = 1; i < window; ++i)
        result.append(last);
    return result;
}

// Neither bound is checked against the other, and the lower is tested first: with bounds 10 and 0
// the value 5 gives 10.
template <typename T>
T clamp(T value, T minimum, T maximum)
{
    if (value < minimum)
        return minimum;
    if (value > maximum)
        return maximum;
    return value;
}

double roundDown(double value, int decimals)
{
    // Decimals outside 0..10 are clamped, so -1 acts as 0 and 12 as 10.
    decimals = std::clamp(decimals, 0, 10);
    const double power = std::pow(10.0, double(decimals));
    // floor rounds toward negative infinity below zero too: -2.341 to 2 decimals scales to -234.1,
    // floors to -235 and gives -2.35.
    const double scaled = std::floor(value * power);
    // The integer step cannot hold values beyond 32 bits; the floor alone
    // already is the rounded-down result there.
    if (!(scaled >= double(INT_MIN) && scaled <= double(INT_MAX)))
        return scaled / power;
    // Reached only for finite floors within int range, where the trip through int keeps the same
    // whole number; NaN and infinities fail the negated test and leave through the early return.
    return double(int(scaled)) / power;
}

// Stepping by whole turns takes forever far from the range; such angles are
// first brought within one turn of the bound by the remainder of a division.
constexpr double farAway = 360.0 * 1024.0;

// Adds whole turns while below lower, then subtracts them while above upper; both ends count as
// inside, so limitAngle360(360) stays 360 and limitAngle180(-180) stays -180. With a range
// narrower than a turn the second pass can end below lower: 0..90 with 100 gives -260.
double stepIntoRange(double angle, double lower, double upper)
{
    if (!std::isfinite(angle) || !std::isfinite(lower) || !std::isfinite(upper))
        return angle;
    // fmod keeps the dividend's sign, so the angle lands within one turn at or below lower and the
    // loop adds at most one turn: -1000000 against -180 becomes -280, then 80.
    if (angle < lower - farAway)
        angle = lower + std::fmod(angle - lower, 360.0);
    while (angle < lower)
        angle += 360.0;
    // Symmetrically, this lands within one turn at or above upper, leaving at most one
    // subtraction.
    if (angle > upper + farAway)
        angle = upper + std::fmod(angle - upper, 360.0);
    while (angle > upper)
        angle -= 360.0;
    return angle;
}

} // namespace

int average(const QList<int>& list) { return averageInt(list); }
float average(const QList<float>& list) { return averageReal<float>(list); }
float average(const std::vector<float>& list) { return averageReal<float>(list); }
double average(const QList<double>& list) { return averageReal<double>(list); }
double average(const std::vector<double>& list) { return averageReal<double>(list); }

// Left-to-right sum in double; an empty list gives 0.
double sum(const QList<double>& list)
{
    double total = 0.0;
    for (const double value : list)
        total += value;
    return total;
}

float median(QList<float> list) { return medianOf<float>(list); }
float median(std::vector<float> list) { return medianOf<float>(list); }
double median(QList<double> list) { return medianOf<double>(list); }
double median(std::vector<double> list) { return medianOf<double>(list); }

double medianParams(QList<double> list, unsigned int index, unsigned int halfWidth)
{
    const qint64 count = list.size();
    // The window must start at or after 0 and end before count: with five values, index 3 and
    // halfWidth 2 reach element 5 and give 0, the same value a true median of 0 would give. The
    // test runs in qint64 so that large unsigned arguments cannot wrap.
    if (halfWidth > index || qint64(index) + qint64(halfWidth) >= count)
        return 0.0;
    // index - halfWidth cannot wrap, since halfWidth > index has already returned.
    QList<double> window = list.mid(qsizetype(index - halfWidth), qsizetype(2 * qint64(halfWidth) + 1));
    return median(window);
}

void minmax(const QList<int>& list, int& minimum, int& maximum) { minmaxOf(list, minimum, maximum); }
void minmax(const QList<float>& list, float& minimum, float& maximum) { minmaxOf(list, minimum, maximum); }
void minmax(const QList<double>& list, double& minimum, double& maximum) { minmaxOf(list, minimum, maximum); }
void minmax(const std::vector<int>& list, int& minimum, int& maximum) { minmaxOf(list, minimum, maximum); }
void minmax(const std::vector<float>& list, float& minimum, float& maximum) { minmaxOf(list, minimum, maximum); }
void minmax(const std::vector<double>& list, double& minimum, double& maximum) { minmaxOf(list, minimum, maximum); }

void m_d_cko(const QList<float>& list, float* mean, float* variance, float* deviation)
{
    meanVarianceDeviation(list, mean, variance, deviation);
}

void m_d_cko(const QList<double>& list, double* mean, double* variance, double* deviation)
{
    meanVarianceDeviation(list, mean, variance, deviation);
}

QList<int> smoothenVector(const QList<int>& list, int window) { return smoothen<int, qint64>(list, window); }
QList<float> smoothenVector(const QList<float>& list, int window) { return smoothen<float, float>(list, window); }
QList<double> smoothenVector(const QList<double>& list, int window) { return smoothen<double, double>(list, window); }

// Scales a copy, leaving the argument untouched.
QList<float> multiplyVector(const QList<float>& list, float factor)
{
    QList<float> result = list;
    multiplyVectorInplace(result, factor);
    return result;
}

QList<double> multiplyVector(const QList<double>& list, double factor)
{
    QList<double> result = list;
    multiplyVectorInplace(result, factor);
    return result;
}

void multiplyVectorInplace(QList<float>& list, float factor)
{
    for (float& value : list)
        value *= factor;
}

void multiplyVectorInplace(QList<double>& list, double factor)
{
    for (double& value : list)
        value *= factor;
}

// Each double is cast to float, rounding it to single precision.
QList<float> convertVectorDoubleToFloat(const QList<double>& list)
{
    return convertValues<QList<float>>(list);
}

QList<double> convertVectorFloatToDouble(const QList<float>& list)
{
    return convertValues<QList<double>>(list);
}

std::vector<float> stdVectorDoubleToFloat(const std::vector<double>& list)
{
    return convertValues<std::vector<float>>(list);
}

int limit(int value, int minimum, int maximum) { return clamp(value, minimum, maximum); }
float limit(float value, float minimum, float maximum) { return clamp(value, minimum, maximum); }
double limit(double value, double minimum, double maximum) { return clamp(value, minimum, maximum); }
int cropToMinMax(int value, int minimum, int maximum) { return clamp(value, minimum, maximum); }
double cropToMinMax(double value, double minimum, double maximum) { return clamp(value, minimum, maximum); }

// The float is widened, rounded down in double and narrowed again, and the narrowing can round the
// result to the nearest float.
float roundTo(float value, int decimals) { return float(roundDown(double(value), decimals)); }
double roundTo(double value, int decimals) { return roundDown(value, decimals); }

double floatDigits(float value)
{
    if (!std::isfinite(value))
        return double(value);
    // Six digits always survive a float, and a seventh nearly always: seven
    // tell the float from its neighbours as far as it is a measure at all.
    constexpr int digits = std::numeric_limits<float>::digits10 + 1;
    // Seven significant digits in general format, with sign, point and exponent, fit well within
    // 32 characters.
    char buffer[32];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits).ptr;
    // Starts as the float's binary value, which from_chars leaves in place when it parses nothing.
    double result = double(value);
    std::from_chars(buffer, end, result);
    return result;
}

double powerInt(double base, unsigned int exponent)
{
    double result = base;
    // The loop multiplies exponent - 1 times: powerInt(2, 3) is 2 * 2 * 2 = 8, and exponent 0 or 1
    // runs it not at all, hence the base.
    for (unsigned int i = 1; i < exponent; ++i)
        result *= base;
    return result;
}

double limitAngle180(double angle) { return stepIntoRange(angle, -180.0, 180.0); }
double limitAngle360(double angle) { return stepIntoRange(angle, 0.0, 360.0); }
double limitAngle(double angle, double lower, double upper) { return stepIntoRange(angle, lower, upper); }

QPoint deltaPoint(const QPoint& a, const QPoint& b) { return QPoint(a.x() - b.x(), a.y() - b.y()); }

double distance(const QPoint& a, const QPoint& b)
{
    // Squares in double are exact wherever 32-bit integers would suffice and
    // do not overflow for points further apart.
    const double dx = double(a.x()) - double(b.x());
    const double dy = double(a.y()) - double(b.y());
    return std::sqrt(dx * dx + dy * dy);
}

// Differences are taken in double so that coordinates of opposite sign near the int limits do not
// overflow.
double distanceX(const QPoint& a, const QPoint& b) { return std::abs(double(a.x()) - double(b.x())); }
double distanceY(const QPoint& a, const QPoint& b) { return std::abs(double(a.y()) - double(b.y())); }

QPoint middlePoint(const QPoint& a, const QPoint& b)
{
    // The sum runs in qint64 before halving, so large coordinates cannot overflow; the division
    // truncates toward zero, so x values 1 and 2 give 1, and -1 and -2 give -1.
    return QPoint(int((qint64(a.x()) + b.x()) / 2), int((qint64(a.y()) + b.y()) / 2));
}

// Converts to ZList and uses the list overload below.
QPoint middlePoint(const QList<QPoint>& points) { return middlePoint(ZList<QPoint>(points)); }

QPoint middlePoint(ZList<QPoint> points)
{
    if (points.isEmpty())
        return QPoint(0, 0);
    // Sums in double, so long lists of large coordinates do not overflow.
    double x = 0.0;
    double y = 0.0;
    for (const QPoint& point : points) {
        x += point.x();
        y += point.y();
    }
    const double count = double(points.size());
    // int() truncates: (0, 0), (1, 1) and (1, 0) average (0.67, 0.33), which becomes (0, 0).
    return QPoint(int(x / count), int(y / count));
}
