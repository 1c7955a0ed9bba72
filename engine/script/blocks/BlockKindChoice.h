#pragma once

#include "script/blocks/Block.h"

// A virtual block whose option is one of the catalogue's 34 kinds: the
// type of an argument, or the base type of an entry point.
class BlockKindChoice : public Block
{
public:
    void SetOption(std::int32_t option) override { m_opType = option; }
    std::int32_t GetOption() const override { return m_opType; }
    // The catalogue's kind name; "" outside it.
    const char* OptionName(std::int32_t option) const override;
    std::int32_t OptionCount() const override;
    // The base fields, then "m_opType".
    void WriteFields(DataWriter& writer) const override;

protected:
    // Runs the base block, when there is one, once per frame.
    void ExecuteBase();
    // The sheet entry "[General{0|1|<label>|VIRTUAL|..." offering every kind,
    // whose choice comes back as editor command 3.
    std::string KindChoiceEntry(const char* label, const char* command);

    std::int32_t m_opType = -1;
};
