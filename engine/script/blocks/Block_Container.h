#pragma once

#include "script/blocks/Block.h"

#include <vector>

// An ordered list of references to other blocks, null ones included; also
// the script value type "Container". The container owns none of them:
// clearing, copying or destroying it leaves the blocks alone. A block that is
// deleted leaves every container that refers to it, which then reads as if
// the block had been removed.
class Block_Container : public Block
{
public:
    Block_Container() = default;
    // A copy refers to the same blocks.
    Block_Container(const Block_Container& other);

    void Reset() override;
    // Only stamps the frame.
    void Execute() override { ChangedThisFrame(); }
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "Container"; }
    void ForgetBlock(const Block* gone) override;

    // Ignored for an index outside the list.
    virtual void SetAt(std::int32_t index, Block* block);
    // Null for an index outside the list.
    virtual Block* GetAt(std::int32_t index) const;

    std::int32_t GetCount() const { return static_cast<std::int32_t>(items_.size()); }
    const std::vector<Block*>& GetItems() const { return items_; }
    // Inserts before the item at the position (the count appends); ignored
    // for a position outside 0..count.
    void Insert(std::int64_t position, Block* block);
    // Ignored for a position outside the list.
    void RemoveAt(std::int64_t position);
    void Assign(const std::vector<Block*>& items);
    void Append(const std::vector<Block*>& items);
    void Clear() { items_.clear(); }

    // The script type "Container"; false when the engine refused a part of
    // it.
    static bool RegisterScriptType();

private:
    std::vector<Block*> items_;
};
