#include "fuzzsupport.h"

#include "core/text/texthelper.h"

// The parse functions of the text forms. The input is the text, then up to
// three arguments, separated by 0x00 bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace TextHelper;
    const QList<QByteArray> parts = FuzzSupport::splitInput(FuzzSupport::bytes(data, size), '\0', 4);
    const QString text = QString::fromUtf8(parts.at(0));
    const QString a = QString::fromUtf8(parts.at(1));
    const QString b = QString::fromUtf8(parts.at(2));
    const QString c = QString::fromUtf8(parts.at(3));

    QListPointsToString(QListPointsFromString(text));
    QRectToString(QRectFromString(text));
    StringifyTextValueMap(ParseTextValueMap(text, a, b), a, b);
    multisplit(text, {a, b, c});
    splitAndTrim(text, a);
    trim(text, a);
    replaceAll(text, {a, b}, c);
    replaceAllContinuous(text, a, b);
    textBetween(text, a, b);
    XMLTagContent(text, a);
    FileName(text);
    FileExtension(text);
    translit(text);
    if (text.size() < 512 && a.size() < 512)
        LevenshteinDistanceNoMarksAndCases(text, a);
    return 0;
}
