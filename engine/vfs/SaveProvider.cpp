/*
 * Sets root_ directly from the special folder, because SetRootPath does nothing here.
 */
#include "vfs/SaveProvider.h"

#include "vfs/SpecialFolders.h"

void SaveProvider::ResetRoot()
{
    root_ = GetSpecialFolder(SF_LOCAL_APP_DATA);
}
