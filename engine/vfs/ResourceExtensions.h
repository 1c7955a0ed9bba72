#pragma once

#include "vfs/ResourceManager.h"

#include "core/ResourceExtensionTable.h"

#include <cstddef>
#include <cstdint>

// "resource.ini" in the root folder: the file extensions of each resource
// kind, read into an extension table at start-up and written back from it.
// The table's texts are freed when the holder goes.
class ResourceExtensions
{
public:
    // Extension and description texts keep at most kTextCapacity - 1 bytes;
    // longer ones are cut.
    static constexpr std::uint32_t kTextCapacity = 32;

    explicit ResourceExtensions(ResourceExtensionTable& table = GetResourceExtensionTable(),
                                ResourceManager& manager = GetResourceManager());
    ~ResourceExtensions();
    ResourceExtensions(const ResourceExtensions&) = delete;
    ResourceExtensions& operator=(const ResourceExtensions&) = delete;

    bool Init() { return ReadIni(); }
    // Appends every extension of the file to the table, with an empty
    // description where the element has none; an empty extension is left
    // out. The table stays as it was when the file cannot be opened.
    bool ReadIni();
    // Entries with an empty extension are not written.
    bool WriteIni();

    // From the header of the last file read; 0 before.
    std::int32_t GetVersion() const { return version_; }

private:
    ResourceExtensionTable& table_;
    ResourceManager& manager_;
    std::int32_t version_ = 0;
};
