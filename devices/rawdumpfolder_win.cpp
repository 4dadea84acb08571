#include "devices/rawdumpfolder.h"

QString RawDumpFolder::platformDefault()
{
    return QStringLiteral("C:/Temp/");
}
