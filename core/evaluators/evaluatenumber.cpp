#include "core/evaluators/evaluatenumber.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace EvaluateNumber {

namespace {

bool isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// from_chars leaves the value alone when it is out of range, where atof gives
// infinity for an overflow and zero for an underflow. Tells the two apart by
// the position of the first significant digit and the exponent.
double outOfRange(const char* begin, const char* end, bool hex)
{
    long long position = 0; // power of the base of the first significant digit
    bool significant = false;
    bool afterPoint = false;
    const char* p = begin;
    for (; p < end; ++p) {
        const char c = *p;
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        const bool digit = hex ? isHexDigit(c) : isDigit(c);
        if (!digit)
            break;
        if (!significant) {
            if (c != '0') {
                significant = true;
                if (afterPoint)
                    position -= 1;
            } else if (afterPoint) {
                position -= 1;
            }
        } else if (!afterPoint) {
            position += 1;
        }
    }
    if (!significant)
        return 0.0;
    long long exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E' || *p == 'p' || *p == 'P')) {
        ++p;
        bool negative = false;
        if (p < end && (*p == '+' || *p == '-')) {
            negative = *p == '-';
            ++p;
        }
        for (; p < end && isDigit(*p); ++p) {
            if (exponent < 100000000)
                exponent = exponent * 10 + (*p - '0');
        }
        if (negative)
            exponent = -exponent;
    }
    // A binary exponent counts powers of two, four of them per hex digit.
    const long long magnitude = hex ? position * 4 + exponent : position + exponent;
    return magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

} // namespace

double read(const char* text, std::size_t length)
{
    const char* p = text;
    const char* end = text + length;
    while (p < end && isCSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // from_chars takes a minus sign itself; a second sign is no number.
    if (p >= end || *p == '+' || *p == '-')
        return 0.0;

    double value = 0.0;
    const bool hex = end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')
        && (isHexDigit(p[2]) || (p[2] == '.' && end - p > 3 && isHexDigit(p[3])));
    const char* digits = hex ? p + 2 : p;
    const auto result = std::from_chars(digits, end, value,
                                        hex ? std::chars_format::hex : std::chars_format::general);
    // The sign belongs to a number that was read: "-abc" gives +0, as atof
    // does, where "-0" and "-1e-400" give -0.
    if (result.ec == std::errc::result_out_of_range)
        value = outOfRange(digits, result.ptr, hex);
    else if (result.ec != std::errc())
        return 0.0;
    return negative ? -value : value;
}

double read(const std::string& text)
{
    return read(text.data(), text.size());
}

std::string formatG(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 6);
    if (result.ec != std::errc())
        return std::string("0");
    return std::string(buffer, result.ptr);
}

} // namespace EvaluateNumber
