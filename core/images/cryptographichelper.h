#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QObject>
#include <QString>

class ZRSettings;

// Collects values into a text, each followed by ";", and gives a hexadecimal
// digest of it: a fingerprint of a set of values, such as a settings object's
// contents.
class CryptographicHelper : public QObject
{
    Q_OBJECT

public:
    explicit CryptographicHelper(QObject* parent = nullptr);

    CryptographicHelper& operator<<(int value);
    // Six significant digits.
    CryptographicHelper& operator<<(float value);
    CryptographicHelper& operator<<(double value);
    // The object's properties as compact JSON; nothing for a null pointer.
    CryptographicHelper& operator<<(ZRSettings* settings);
    CryptographicHelper& operator<<(const QList<int>& values);
    // The bytes read as UTF-8.
    CryptographicHelper& operator<<(const QByteArray& bytes);
    CryptographicHelper& operator<<(const QString& text);
    CryptographicHelper& operator<<(const char* text);

    void reset();
    QString getInternalString() const;

    // Lower-case hexadecimal digest of the text's UTF-8 bytes, or of the
    // collected text when the text is empty.
    QString encrypt(QCryptographicHash::Algorithm algorithm, QString text = QString()) const;
    // Digest of the collected text's Latin-1 bytes.
    QString encryptLatin(QCryptographicHash::Algorithm algorithm) const;

private:
    QString m_text;
};
