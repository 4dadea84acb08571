/*
 * Builds a text of values, each followed by ";", and hashes it. The operators append in call
 * order, so the same values in the same order give the same text and digest. reset empties the
 * text for the next set. For example, << 3 << 2.5 << "a" makes "3;2.5;a;".
 */
#include "core/images/cryptographichelper.h"

#include "core/settings/zrsettings.h"

CryptographicHelper::CryptographicHelper(QObject* parent) : QObject(parent) {}

CryptographicHelper& CryptographicHelper::operator<<(int value)
{
    m_text += QString::number(value) + QLatin1Char(';');
    return *this;
}

CryptographicHelper& CryptographicHelper::operator<<(float value)
{
    // Formatted as 'g' with six significant digits: 1.0f / 3 becomes "0.333333;", so values
    // differing past the sixth digit give the same text.
    m_text += QString::number(value, 'g', 6) + QLatin1Char(';');
    return *this;
}

CryptographicHelper& CryptographicHelper::operator<<(double value)
{
    // A double is cut to six digits too, so 0.1234564 and 0.1234561 both give "0.123456;".
    m_text += QString::number(value, 'g', 6) + QLatin1Char(';');
    return *this;
}

CryptographicHelper& CryptographicHelper::operator<<(ZRSettings* settings)
{
    // A null pointer adds nothing, not even the ";", so the text stays as it was.
    if (settings)
        m_text += settings->saveToJsonString(QJsonDocument::Compact) + QLatin1Char(';');
    return *this;
}

CryptographicHelper& CryptographicHelper::operator<<(const QList<int>& values)
{
    // Each element gets its own ";", so {1, 2} gives the same text as << 1 << 2, and an empty list
    // adds nothing.
    for (const int value : values)
        m_text += QString::number(value) + QLatin1Char(';');
    return *this;
}

CryptographicHelper& CryptographicHelper::operator<<(const QByteArray& bytes)
{
    m_text += QString::fromUtf8(bytes) + QLatin1Char(';');
    return *this;
}

CryptographicHelper& CryptographicHelper::operator<<(const QString& text)
{
    m_text += text + QLatin1Char(';');
    return *this;
}

CryptographicHelper& CryptographicHelper::operator<<(const char* text)
{
    // Delegates to the QString overload, so the text gets a single ";".
    return *this << QString::fromUtf8(text);
}

void CryptographicHelper::reset()
{
    m_text.clear();
}

QString CryptographicHelper::getInternalString() const
{
    return m_text;
}

QString CryptographicHelper::encrypt(QCryptographicHash::Algorithm algorithm, QString text) const
{
    // An empty text counts as none: passing "" digests the collected text, not an empty input.
    const QByteArray bytes = (text.isEmpty() ? m_text : text).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(bytes, algorithm).toHex());
}

QString CryptographicHelper::encryptLatin(QCryptographicHash::Algorithm algorithm) const
{
    // For ASCII-only text these bytes equal the UTF-8 ones, so the digest matches encrypt's;
    // beyond ASCII the two differ.
    return QString::fromLatin1(QCryptographicHash::hash(m_text.toLatin1(), algorithm).toHex());
}
