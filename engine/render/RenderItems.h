#pragma once

#include "core/Matrix4.h"
#include "core/RefHolder.h"

#include <cstdint>

class BonePaletteRing;
class DAL_Texture2D;
class RenderItem;
class RenderItemPool;

// The program's one render-item pool and bone-palette ring, which live from
// the renderer's start to its shutdown.
RenderItemPool& GetRenderItemPool();
BonePaletteRing& GetBonePaletteRing();

void InitRenderItems();
// Frame start: the pool (grown when the last frame used it up) and the
// palette ring are handed out again from the first record.
void ResetRenderItems();
RenderItem* AllocRenderItem();
RenderItem* GetRenderItems();
std::uint32_t GetRenderItemCount();
// Frees the records and releases the palette textures.
void FreeRenderItems();
// A palette texture for count bone matrices on the started renderer's
// device; empty above 128 matrices or without a started renderer.
RefHolder<DAL_Texture2D>& UploadBonePalette(RefHolder<DAL_Texture2D>& out, std::uint32_t count,
                                            const Matrix4* matrices);
