#pragma once

#include "core/observable/zlist.h"

#include <QList>
#include <QPoint>

#include <vector>

// Small numeric tasks shared by the libraries: statistics over number lists,
// element-wise scaling and conversion, clamping, rounding down, integer powers,
// angle ranges and integer points. Free functions without state; callable from
// any thread on data no other thread changes meanwhile.
//
// Float forms compute in single precision throughout, double forms in double,
// int forms in integers. Lists given by reference are not changed, except by
// multiplyVectorInplace.

int average(const QList<int>& list);
float average(const QList<float>& list);
float average(const std::vector<float>& list);
double average(const QList<double>& list);
double average(const std::vector<double>& list);

double sum(const QList<double>& list);

float median(QList<float> list);
float median(std::vector<float> list);
double median(QList<double> list);
double median(std::vector<double> list);
// Median of the 2 * halfWidth + 1 elements centred on index; 0 when that
// window does not lie inside the list.
double medianParams(QList<double> list, unsigned int index, unsigned int halfWidth);

// An empty list leaves minimum and maximum as they are.
void minmax(const QList<int>& list, int& minimum, int& maximum);
void minmax(const QList<float>& list, float& minimum, float& maximum);
void minmax(const QList<double>& list, double& minimum, double& maximum);
void minmax(const std::vector<int>& list, int& minimum, int& maximum);
void minmax(const std::vector<float>& list, float& minimum, float& maximum);
void minmax(const std::vector<double>& list, double& minimum, double& maximum);

// Mean, sample variance and standard deviation ("m", "d", "cko"); a null
// pointer is skipped.
void m_d_cko(const QList<float>& list, float* mean, float* variance, float* deviation);
void m_d_cko(const QList<double>& list, double* mean, double* variance, double* deviation);

// Forward moving-window mean of the same length: element i is the mean of
// elements i .. i + window - 1, the last window - 1 repeat the last full mean.
QList<int> smoothenVector(const QList<int>& list, int window);
QList<float> smoothenVector(const QList<float>& list, int window);
QList<double> smoothenVector(const QList<double>& list, int window);

QList<float> multiplyVector(const QList<float>& list, float factor);
QList<double> multiplyVector(const QList<double>& list, double factor);
void multiplyVectorInplace(QList<float>& list, float factor);
void multiplyVectorInplace(QList<double>& list, double factor);

QList<float> convertVectorDoubleToFloat(const QList<double>& list);
QList<double> convertVectorFloatToDouble(const QList<float>& list);
std::vector<float> stdVectorDoubleToFloat(const std::vector<double>& list);

// The lower bound is tested first; a NaN value comes back unchanged.
int limit(int value, int minimum, int maximum);
float limit(float value, float minimum, float maximum);
double limit(double value, double minimum, double maximum);
int cropToMinMax(int value, int minimum, int maximum);
double cropToMinMax(double value, double minimum, double maximum);

// Rounds toward negative infinity to 0..10 decimals: roundTo(2.349, 2) is 2.34.
float roundTo(float value, int decimals);
double roundTo(double value, int decimals);

// A result computed in single precision, made the double that is written
// where doubles go (a sheet's cell, a CSV field): the digits a float carries,
// seven significant ones (125.33334f gives 125.3333, 0.33333334f gives
// 0.3333333), not the eight or nine of the float's shortest form, whose last
// ones are single precision's noise, nor its binary value (125.33333587646484).
// Not-finite values come back as they are.
double floatDigits(float value);

// base multiplied by itself; an exponent of 0 or 1 gives the base.
double powerInt(double base, unsigned int exponent);

// Angles in degrees brought toward a range by whole turns; a NaN or infinite
// angle comes back unchanged.
double limitAngle180(double angle);
double limitAngle360(double angle);
double limitAngle(double angle, double lower, double upper);

QPoint deltaPoint(const QPoint& a, const QPoint& b);
double distance(const QPoint& a, const QPoint& b);
double distanceX(const QPoint& a, const QPoint& b);
double distanceY(const QPoint& a, const QPoint& b);
QPoint middlePoint(const QPoint& a, const QPoint& b);
// Mean point, each coordinate truncated toward zero; (0, 0) for an empty list.
QPoint middlePoint(const QList<QPoint>& points);
QPoint middlePoint(ZList<QPoint> points);
