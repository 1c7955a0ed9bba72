#pragma once

#include "vfs/Pack.h"

#include "core/String.h"

#include <memory>

class DataWriter;
class ResourceManager;

// Pack manifests: "VFSM" documents in the XML form that list a pack's
// entries. Attributes are told apart by their position in the element, not
// by their names, as stored manifests expect.
namespace PackManifest
{
    // Reads the manifest into a pack that is not registered. Manifests and
    // archives come from outside: a manifest whose entries do not lie inside
    // their archives is refused with a message, so it shadows nothing.
    std::unique_ptr<Pack> Read(ResourceManager& manager, const String& path);
    bool Write(ResourceManager& manager, const String& path, const Pack& pack);
    // The document alone, into a writer the caller opened and closes;
    // fileName is the manifest's own name, which the document states.
    bool WriteDocument(DataWriter& writer, const String& fileName, const Pack& pack);
}
