/*
 * Keeps a list of extension and description pairs per resource kind and looks them up by kind and
 * position; bad arguments yield false, 0 or null.
 */
#include "core/ResourceExtensionTable.h"

bool ResourceExtensionTable::Add(std::uint32_t kind, const char* extension, const char* description)
{
    if (kind >= kResourceKindCount || extension == nullptr || description == nullptr)
        return false;
    // Filled locally first, so a failed copy leaves the table unchanged.
    ResourceExtension entry;
    if (!entry.extension.AssignCString(extension) || !entry.description.AssignCString(description))
        return false;
    kinds_[kind].push_back(std::move(entry));
    return true;
}

std::uint32_t ResourceExtensionTable::Count(std::uint32_t kind) const
{
    return kind < kResourceKindCount ? static_cast<std::uint32_t>(kinds_[kind].size()) : 0;
}

const ResourceExtension* ResourceExtensionTable::Get(std::uint32_t kind, std::uint32_t index) const
{
    if (kind >= kResourceKindCount || index >= kinds_[kind].size())
        return nullptr;
    // Points into the vector: a later Add to this kind or a Clear can invalidate it.
    return &kinds_[kind][index];
}

void ResourceExtensionTable::Clear()
{
    for (auto& extensions : kinds_)
        extensions.clear();
}

ResourceExtensionTable& GetResourceExtensionTable()
{
    static ResourceExtensionTable table;
    return table;
}
