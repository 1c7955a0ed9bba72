#pragma once

#include "script/blocks/Block.h"

#include <vector>

// An ordered list of references to other blocks, null ones included; also
// the script value type "Container". The container owns none of them:
// clearing, copying or destroying it leaves the blocks alone, and nothing
// tells it when a referenced block is deleted, so a reference may dangle
// until it is replaced or removed. Whoever deletes a block takes it out of
// the containers that hold it.
class Block_Container : public Block
{
public:
    void Reset() override;
    // Only stamps the frame.
    void Execute() override { ChangedThisFrame(); }
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "Container"; }

    // Ignored for an index outside the list.
    virtual void SetAt(std::int32_t index, Block* block);
    // Null for an index outside the list.
    virtual Block* GetAt(std::int32_t index) const;

    std::int32_t GetCount() const { return static_cast<std::int32_t>(items_.size()); }
    std::vector<Block*>& GetItems() { return items_; }
    const std::vector<Block*>& GetItems() const { return items_; }

    // The script type "Container"; false when the engine refused a part of
    // it.
    static bool RegisterScriptType();

private:
    std::vector<Block*> items_;
};
