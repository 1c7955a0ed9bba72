#pragma once

#include "core/DataWriter.h"
#include "script/blocks/Block.h"
#include "script/blocks/BlockOperationList.h"

#include <cstdint>
#include <memory>
#include <string>

// What every operation block shares on top of its value kind: the chosen
// operation m_opType (-1 for none) offered as the block's options, saved as
// a field and chosen on the property sheet, and an Execute that runs the
// inputs and computes at most once per application frame.
template <typename ValueKind, typename Derived>
class BlockOperationBase : public ValueKind
{
public:
    void Execute() override
    {
        if (!this->ChangedThisFrame())
            return;
        Block::Execute();
        Compute();
    }

    std::unique_ptr<Block> Clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }

    std::size_t DescribeProperties(std::string& sheet, std::int32_t flag) override
    {
        ValueKind::DescribeProperties(sheet, flag);
        sheet += Operations().SheetEntry(std::string("[") + this->KindName() + "{0|0|Operation:|VIRTUAL|" +
                                         Block::AddressText(&m_opType) + "|" + Block::AddressText(this) +
                                         "|Set op|4");
        return sheet.size();
    }

    void WriteFields(DataWriter& writer) const override
    {
        ValueKind::WriteFields(writer);
        writer.WriteI32("m_opType", m_opType);
    }

    void SetOption(std::int32_t option) override { m_opType = option; }
    std::int32_t GetOption() const override { return m_opType; }
    const char* OptionName(std::int32_t option) const override { return Operations().Name(option); }
    std::int32_t OptionCount() const override { return Operations().Count(); }

protected:
    // Carries out m_opType on the blocks of the pins; an index outside the
    // list changes nothing.
    virtual void Compute() = 0;
    virtual const BlockOperationList& Operations() const = 0;

    std::int32_t m_opType = -1;
};
