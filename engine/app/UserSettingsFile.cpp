/*
 * Builds the path of a per-user settings file and begins such a document with its common header.
 * The two functions are independent: the first opens nothing, and the second hands back the
 * writer's result unaltered.
 */
#include "app/UserSettingsFile.h"

#include "vfs/SpecialFolders.h"

#include "core/DataWriter.h"
#include "core/HostNames.h"
#include "core/SystemInfo.h"

String UserSettingsPath(const char* fileName)
{
    const String folder = GetSpecialFolder(SF_COMMON_APP_DATA);
    if (folder.IsEmpty())
        return String();
    String path("system://");
    path.Append(folder);
    path.Append(String(fileName));
    return path;
}

int BeginUserSettingsDocument(DataWriter& writer, const char* kind, std::uint32_t version)
{
    const SystemInfo& info = GetSystemInfo();
    const String login = GetUserName();
    return writer.BeginDocument(kind, info.GetProviderCert(), info.GetApplicationName().CStr(), login.CStr(), version,
                                1, 42);
}
