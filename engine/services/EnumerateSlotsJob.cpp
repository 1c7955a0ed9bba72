#include "services/EnumerateSlotsJob.h"

#include "services/LocalPlatformServices.h"
#include "services/PlatformServices.h"
#include "services/SlotEvent.h"

#include "vfs/FileSystemProvider.h"
#include "vfs/Path.h"
#include "vfs/ResourceManager.h"

#include <memory>
#include <vector>

EnumerateSlotsJob::EnumerateSlotsJob(LocalPlatformServices& service, bool withFileInfo)
    : service_(service), withFileInfo_(withFileInfo)
{
}

void EnumerateSlotsJob::Execute()
{
    ResourceManager& resources = GetResourceManager();
    FileSystemProvider* provider = resources.FindProvider(String("save"));
    const String folder = resources.GetRootPath(String("save"));
    SlotListEvent event;
    FileInfo entry;
    std::unique_ptr<FindCursor> cursor;
    if (provider != nullptr && !folder.IsEmpty())
        cursor = provider->FindFirst(folder, entry);
    // An empty folder lists nothing but is no failure.
    if (cursor == nullptr && (provider == nullptr || !provider->IsDirectory(folder)))
        event.result = SlotEvent::kFailure;
    std::vector<String> stale;
    for (bool more = cursor != nullptr; more; more = provider->FindNext(cursor.get(), entry))
    {
        if (entry.type == FT_FILE && PlatformServices::IsSlotTemporaryFileName(entry.name))
            stale.push_back(entry.name);
        std::uint32_t slot = 0;
        if (entry.type != FT_FILE || !PlatformServices::ParseSlotFileName(entry.name, slot))
            continue;
        SlotInfo info;
        info.slot = slot;
        info.title = info.subtitle = info.description = WString(u"Unknown");
        info.iconPath = String("Unknown");
        FileInfo file;
        if (withFileInfo_ && provider->GetFileInfo(Path::Join(folder, entry.name), file))
        {
            info.modificationTime = static_cast<std::int64_t>(file.modificationTime);
            info.size = static_cast<std::uint32_t>(file.size);
        }
        event.slots.push_back(info);
    }
    if (cursor != nullptr)
        provider->FindClose(cursor);
    // No save runs while the list is taken, so these are left from saves cut
    // short; removed once the folder is no longer being read.
    for (const String& name : stale)
        provider->DeleteFile(Path::Join(folder, name));
    service_.FinishJob(event);
}
