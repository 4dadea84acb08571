#pragma once

#include <string>

// Number texts of the expression evaluators. Formulas are written with a
// decimal point whatever the user's locale is, and the C library's atof and
// printf follow the process locale once Qt has set it from the environment,
// so the evaluators read and write their numbers through these functions.
namespace EvaluateNumber {

// Reads the longest leading number of the text as atof does in the "C"
// locale: leading white space is skipped, a sign, decimal and hexadecimal
// forms, exponents, "inf" and "nan" are understood, and a text that does not
// begin with a number gives 0.
double read(const std::string& text);
double read(const char* text, std::size_t length);

// The text of printf("%g") in the "C" locale: six significant digits.
std::string formatG(double value);

} // namespace EvaluateNumber
