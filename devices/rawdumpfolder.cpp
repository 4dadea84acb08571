#include "devices/rawdumpfolder.h"

#include "core/files/fileutilities.h"
#include "core/platform/platform.h"

namespace {
QString g_override;
} // namespace

namespace RawDumpFolder {

QString current()
{
    return g_override.isEmpty() ? Platform::scratchFolder() : g_override;
}

void setOverride(const QString& folder)
{
    g_override = FileUtilities::FolderSlash(folder);
}

} // namespace RawDumpFolder
