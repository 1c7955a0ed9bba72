#pragma once

#include "core/ResourceKind.h"
#include "core/String.h"

#include <array>
#include <cstdint>
#include <vector>

struct ResourceExtension
{
    String extension;
    String description;
};

// The file extensions of each resource kind, in the order added, with
// copies of the texts that the table owns.
class ResourceExtensionTable
{
public:
    // False for a kind outside the table or a null text.
    bool Add(std::uint32_t kind, const char* extension, const char* description);
    std::uint32_t Count(std::uint32_t kind) const;
    // Null for a kind or index out of range.
    const ResourceExtension* Get(std::uint32_t kind, std::uint32_t index) const;
    void Clear();

private:
    std::array<std::vector<ResourceExtension>, kResourceKindCount> kinds_;
};

// The process's table, filled from "resource.ini" at start-up.
ResourceExtensionTable& GetResourceExtensionTable();
