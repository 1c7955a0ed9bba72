#pragma once

#include "script/blocks/Block.h"

class Block_Container;
class Block_Integer;

// One of eighteen list operations, chosen by its option, on the container
// on pin 0: stores, finds, inserts, removes, counts and compares references,
// and can connect its own pins to entries of the list. Once per frame.
class Block_ContainerOp : public Block
{
public:
    static constexpr std::int32_t kOperationCount = 18;

    Block_ContainerOp() = default;
    // The copy leaves out the Integer this block made for CompareWith, and
    // the pin that shows it, which stay with this block.
    Block_ContainerOp(const Block_ContainerOp& other);
    ~Block_ContainerOp() override;

    void Reset() override;
    void Execute() override;
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "ContainerOp"; }
    std::size_t DescribeProperties(std::string& sheet, std::int32_t flag) override;
    void WriteFields(DataWriter& writer) const override;

    // Stores the operation and retypes pins 2 and 3 for it; their
    // connections stay.
    void SetOption(std::int32_t option) override;
    std::int32_t GetOption() const override { return m_opType; }
    const char* OptionName(std::int32_t option) const override;
    std::int32_t OptionCount() const override { return kOperationCount; }

private:
    void Run(Block_Container& list);
    // Connects pin 3 to the item, or disconnects it when there is none.
    void ShowItem(const Block_Container& list, std::int64_t index);
    // The Integer on pin 4, made and kept by this block when none is there.
    Block_Integer* CompareResult();

    std::int32_t m_opType = -1;
    std::unique_ptr<Block> compareResult_;
};
