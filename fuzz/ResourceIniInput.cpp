#include "FuzzReaders.h"
#include "ScratchFolder.h"

#include "vfs/ResourceExtensions.h"

#include "core/ResourceKind.h"

#include <cstdio>
#include <cstdlib>

namespace
{
constexpr const char* kResourceIniReader = "ResourceIni";

bool SameTables(const ResourceExtensionTable& first, const ResourceExtensionTable& second)
{
    for (std::uint32_t kind = 0; kind < kResourceKindCount; ++kind)
    {
        if (first.Count(kind) != second.Count(kind))
            return false;
        for (std::uint32_t i = 0; i < first.Count(kind); ++i)
        {
            const ResourceExtension& a = *first.Get(kind, i);
            const ResourceExtension& b = *second.Get(kind, i);
            if (a.extension != b.extension || a.description != b.description)
                return false;
        }
    }
    return true;
}

// Reads the bytes as the root folder's "resource.ini" into an extension
// table of its own, writes the table back and reads that into a second
// table: both must hold the same extensions. Returns the extensions read.
std::uint32_t ReadResourceIni(const std::uint8_t* data, std::size_t size)
{
    static ResourceManager manager;
    static const bool ready = ScratchFolder::UseAsRoot(manager, kResourceIniReader);
    if (!ready || !ScratchFolder::Write(kResourceIniReader, "resource.ini", data, size))
        return 0;
    ResourceExtensionTable read;
    ResourceExtensions first(read, manager);
    if (!first.ReadIni())
        return 0;
    std::uint32_t count = 0;
    for (std::uint32_t kind = 0; kind < kResourceKindCount; ++kind)
        count += read.Count(kind);
    if (!first.WriteIni())
        return count;
    ResourceExtensionTable again;
    ResourceExtensions second(again, manager);
    if (!second.ReadIni() || !SameTables(read, again))
    {
        std::fprintf(stderr, "a resource.ini written from one that was read reads otherwise\n");
        std::abort();
    }
    return count;
}

const FuzzReaderRegistration resourceIniRegistration(kResourceIniReader, ReadResourceIni);
} // namespace
