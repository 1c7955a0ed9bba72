/*
 * Gives the program one item pool and one bone-palette ring, each made on first use, and starts,
 * rewinds and frees them together. InitRenderItems has to run before AllocRenderItem can return a
 * record.
 */
#include "render/RenderItems.h"

#include "render/BonePaletteRing.h"
#include "render/RenderItemPool.h"

RenderItemPool& GetRenderItemPool()
{
    static RenderItemPool pool;
    return pool;
}

BonePaletteRing& GetBonePaletteRing()
{
    static BonePaletteRing ring;
    return ring;
}

void InitRenderItems()
{
    GetRenderItemPool().Init();
    GetBonePaletteRing().Rewind();
}

void ResetRenderItems()
{
    GetRenderItemPool().Reset();
    GetBonePaletteRing().Rewind();
}

RenderItem* AllocRenderItem()
{
    return GetRenderItemPool().Alloc();
}

RenderItem* GetRenderItems()
{
    return GetRenderItemPool().GetItems();
}

std::uint32_t GetRenderItemCount()
{
    return GetRenderItemPool().GetCount();
}

void FreeRenderItems()
{
    // The items go first because each may hold a reference to a palette texture.
    GetRenderItemPool().Free();
    GetBonePaletteRing().Clear();
}

RefHolder<DAL_Texture2D>& UploadBonePalette(RefHolder<DAL_Texture2D>& out, std::uint32_t count,
                                            const Matrix4* matrices)
{
    return GetBonePaletteRing().Upload(out, count, matrices);
}
