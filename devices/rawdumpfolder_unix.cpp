#include "devices/rawdumpfolder.h"

#include "core/fileutilities.h"

#include <QDir>

QString RawDumpFolder::platformDefault()
{
    return FileUtilities::FolderSlash(QDir::tempPath());
}
