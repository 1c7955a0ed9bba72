/*
 * Answers lookups by catalogue index from one constant table with a row per block kind, and holds
 * the catalogue object that the program shares. Each lookup goes through one bounds-checked row
 * accessor, so a bad index gives an empty answer and never a read outside the array. GUIDs are not
 * in the table: the index is cast to BlockKind and handed to BlockKindGuid, so the rows and the
 * enum must keep the same order. The shared object is made by the first GetBlockCatalog call and
 * stays until DestroyBlockCatalog.
 */
#include "script/blocks/BlockCatalog.h"

#include "script/blocks/BlockKind.h"

#include <memory>

namespace
{
    struct KindRow
    {
        const char* name;
        const char* result;
        const char* folder;
        const char* scriptType;
    };

    // The row position doubles as the BlockKind value, here in KindGuid and in
    // BlockFactory::KindNameOfGuid, so a new kind goes to the same place in both. The compiler
    // rejects too many rows but not too few: rows left out would hold null strings.
    constexpr KindRow kRows[kBlockKindCount] = {
        {"Action", "Action", "/Input", "Action"},
        {"ActionCommand", "Action", "/ActionCommand", "Action"},
        {"Argument", "Any", "/Special", "Argument"},
        {"Caller", "Block", "/Operations/Flow", "Caller"},
        {"Container", "Container", "/Basic types", "Container"},
        {"ContainerOp", "Container", "/Operations/Basic", "Container"},
        {"EngineCommand", "EngineCommand", "/Engine", "EngineCommand"},
        {"EngineInfo", "EngineInfo", "/Engine", "EngineInfo"},
        {"EntryPoint", "Any", "/Special", "EntryPoint"},
        {"Expression", "Float", "/Math", "Float"},
        {"Float", "Float", "/Basic types", "Float"},
        {"FloatOp", "Float", "/Operations/Basic", "Float"},
        {"For", "For", "/Operations/Flow", "For"},
        {"Foreach", "Foreach", "/Operations/Flow", "Foreach"},
        {"Function", "Any", "/Special", "Function"},
        {"If", "If", "/Operations/Flow", "If"},
        {"IfElse", "IfElse", "/Operations/Flow", "IfElse"},
        {"Input", "Input", "/Input", "Input"},
        {"InputInfo", "InputInfo", "/Input", "InputInfo"},
        {"Integer", "Integer", "/Basic types", "Integer"},
        {"IntegerOp", "Integer", "/Operations/Basic", "Integer"},
        {"Log", "Log", "/Debug", "Log"},
        {"Matrix", "Matrix", "/Basic types", "Matrix"},
        {"MatrixOp", "Matrix", "/Operations/Basic", "Matrix"},
        {"Object", "Object", "/Gameplay", "Object"},
        {"Selector", "Selector", "/Operations/Flow", "Selector"},
        {"Switch", "Switch", "/Operations/Flow", "Switch"},
        {"Text", "Text", "/Basic types", "Text"},
        {"TextOp", "Text", "/Operations/Basic", "Text"},
        {"Trigger", "Trigger", "/Operations/Flow", "Trigger"},
        {"Variable", "Variable", "/Special", "Variable"},
        {"Vector", "Vector", "/Basic types", "Vector"},
        {"VectorOp", "Vector", "/Operations/Basic", "Vector"},
        {"While", "While", "/Operations/Flow", "While"},
    };

    const KindRow* RowAt(std::int32_t index)
    {
        if (index < 0 || index >= kBlockKindCount)
            return nullptr;
        return &kRows[index];
    }

    // A function-local static is constructed on first use, so the holder is ready even for a call
    // made during static initialisation.
    std::unique_ptr<BlockCatalog>& CatalogHolder()
    {
        static std::unique_ptr<BlockCatalog> catalog;
        return catalog;
    }
}

std::int32_t BlockCatalog::KindCount() const
{
    return kBlockKindCount;
}

const char* BlockCatalog::KindName(std::int32_t index) const
{
    const KindRow* row = RowAt(index);
    return row ? row->name : "";
}

BlockGuid BlockCatalog::KindGuid(std::int32_t index) const
{
    // The row is looked up only as a range check; the cast to BlockKind relies on it.
    return RowAt(index) ? BlockKindGuid(static_cast<BlockKind>(index)) : BlockGuid{};
}

std::string BlockCatalog::PaletteEntry(std::int32_t index)
{
    const KindRow* row = RowAt(index);
    if (!row)
        return {};
    // Index 11, for example, gives "FloatOp Float /Operations/Basic".
    return std::string(row->name) + ' ' + row->result + ' ' + row->folder;
}

const char* BlockCatalog::ScriptTypeName(std::int32_t index)
{
    const KindRow* row = RowAt(index);
    return row ? row->scriptType : "";
}

BlockCatalog* GetBlockCatalog()
{
    if (!CatalogHolder())
        CatalogHolder() = std::make_unique<BlockCatalog>();
    return CatalogHolder().get();
}

// Does not create anything: null before the first GetBlockCatalog call and again after
// DestroyBlockCatalog.
BlockCatalog* ExistingBlockCatalog()
{
    return CatalogHolder().get();
}

// Pointers handed out earlier dangle after this; a later GetBlockCatalog call makes a new object.
void DestroyBlockCatalog()
{
    CatalogHolder().reset();
}
