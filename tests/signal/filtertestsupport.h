#pragma once

// Shared by the filter tests: reproducible input signals and the frequency
// response of coefficient lists, evaluated in double.

#include <QList>
#include <QRandomGenerator>

#include <complex>

namespace FilterTestSupport {

constexpr double Pi = 3.141592653589793;

// Uniform samples in [-100, 100), the same for the same seed.
inline QList<float> randomSignal(int count, quint32 seed)
{
    QRandomGenerator random(seed);
    QList<float> samples(count);
    for (float& sample : samples)
        sample = float(random.bounded(200.0) - 100.0);
    return samples;
}

// H of one section b/a at a frequency given as a fraction of the sampling rate.
inline std::complex<double> sectionResponse(const QList<float>& b, const QList<float>& a, double f)
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * Pi * f);
    std::complex<double> num = 0.0, den = 0.0, zk = 1.0;
    for (int i = 0; i < b.size(); ++i, zk *= z1) {
        num += double(b[i]) * zk;
        den += double(a[i]) * zk;
    }
    return num / den;
}

} // namespace FilterTestSupport
