#pragma once

#include <cstdint>
#include <span>
#include <string>

// The fixed, named list of operations an op block offers; the list position
// is the operation index.
class BlockOperationList
{
public:
    constexpr explicit BlockOperationList(std::span<const char* const> names) : names_(names) {}

    constexpr std::int32_t Count() const { return static_cast<std::int32_t>(names_.size()); }
    // "" for an index outside the list.
    constexpr const char* Name(std::int32_t index) const
    {
        return index < 0 || index >= Count() ? "" : names_[static_cast<std::size_t>(index)];
    }
    // The property sheet's "Operation:" entry: its opening, every name, and
    // the closing brackets.
    std::string SheetEntry(const std::string& opening) const
    {
        std::string entry = opening;
        for (const char* name : names_)
            entry += std::string("|") + name;
        return entry + "}]";
    }

private:
    std::span<const char* const> names_;
};
