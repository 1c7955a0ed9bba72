#pragma once

#include "script/blocks/BlockGuid.h"

#include <cstdint>
#include <string>

// The 34 block kinds by catalogue index: names, type GUIDs, the graph
// editor's palette entries and the script types that stand for them. Indices
// outside 0..KindCount()-1 give empty answers.
class BlockCatalog
{
public:
    std::int32_t KindCount() const;
    const char* KindName(std::int32_t index) const;
    BlockGuid KindGuid(std::int32_t index) const;
    // "Name Result /Folder".
    static std::string PaletteEntry(std::int32_t index);
    static const char* ScriptTypeName(std::int32_t index);
};

BlockCatalog* GetBlockCatalog();
BlockCatalog* ExistingBlockCatalog();
void DestroyBlockCatalog();
