/*
 * Moves a refused profile aside, reports the outcome on stderr and returns the name under which
 * the file now lies.
 */
#include "game/app/saves/DamagedProfile.h"

#include "game/app/GameOptions.h"
#include "game/app/SaveManager.h"

#include "services/PlatformServices.h"
#include "services/SaveFolderFile.h"
#include "vfs/ResourceManager.h"

#include <cstdio>

std::string DamagedProfile::Keep(const std::string& fault, GameOptions& options)
{
    const String slotPath = PlatformServices::GetSlotPath(SaveManager::MakeSlotNumber(0, 0, false));
    // Taken before the move, since both messages name the original file and the failure path
    // returns it.
    const std::string file = GetResourceManager().GetProviderRootOf(slotPath).CStr();
    std::string why;
    const std::string kept = SaveFolderFile::KeepAside(slotPath, why);
    // An empty name means the move failed: the damaged file still occupies the profile's slot, so
    // saving is held or the next profile save would overwrite it.
    if (kept.empty())
    {
        options.HoldSaving(true);
        std::fprintf(stderr,
                     "Profile [%s] refused: %s; the game's defaults are used, and the file could not be moved aside "
                     "(%s): it is kept as it is, and no profile is saved while the game runs\n",
                     file.c_str(), fault.c_str(), why.c_str());
        return file;
    }
    std::fprintf(stderr, "Profile [%s] refused: %s; the game's defaults are used, and the file is kept as [%s]\n",
                 file.c_str(), fault.c_str(), kept.c_str());
    return kept;
}
