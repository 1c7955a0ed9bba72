#pragma once

#include <cstdint>

// The named choices a block kind offers (operation, type, category); a kind
// without choices keeps these answers.
class BlockOptions
{
public:
    virtual ~BlockOptions() = default;

    virtual void SetOption(std::int32_t) {}
    virtual std::int32_t GetOption() const { return -1; }
    virtual const char* OptionName(std::int32_t) const { return ""; }
    virtual std::int32_t OptionCount() const { return -1; }
};
