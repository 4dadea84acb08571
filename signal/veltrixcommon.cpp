/*
 * Builds rhythm band records, creates folders through QDir, and passes date and time formatting on
 * to TextHelper.
 */
#include "signal/veltrixcommon.h"

#include "core/text/texthelper.h"

#include <QDir>

RhythmRef::RhythmRef(QString name, QString symbol, float fromHz, float toHz, QString colour)
    : name(std::move(name)),
      symbol(std::move(symbol)),
      colorText(std::move(colour)),
      color(colorText),
      from(fromHz),
      to(toHz)
{
}

VeltrixCommon::VeltrixCommon(QObject* parent) : QObject(parent)
{
}

QList<RhythmRef> VeltrixCommon::StandardRhythms()
{
    // The table is filled on the first call only, and each caller receives its own copy.
    static QList<RhythmRef> table;
    if (table.isEmpty()) {
        table.append(RhythmRef(AlphaName, AlphaSymbol, 8.0f, 14.0f, AlphaColorText));
        table.append(RhythmRef(BetaName, BetaSymbol, 14.0f, 35.0f, BetaColorText));
        table.append(RhythmRef(GammaName, GammaSymbol, 35.0f, 50.0f, GammaColorText));
        table.append(RhythmRef(DeltaName, DeltaSymbol, 0.5f, 4.0f, DeltaColorText));
        table.append(RhythmRef(ThetaName, ThetaSymbol, 4.0f, 8.0f, ThetaColorText));
    }
    return table;
}

bool VeltrixCommon::CreateDirIfNotExists(QString path)
{
    if (QDir(path).exists())
        return true;
    // An existing folder returns true without calling mkpath; mkpath also makes any missing
    // parents.
    return QDir().mkpath(path);
}

QString VeltrixCommon::dateTimeFileString(QDateTime dateTime, bool withMilliseconds)
{
    return TextHelper::DateTimeFileString(dateTime, withMilliseconds);
}

QString VeltrixCommon::timeToText(double seconds, bool withMilliseconds)
{
    return TextHelper::TimeToText(seconds, withMilliseconds);
}
