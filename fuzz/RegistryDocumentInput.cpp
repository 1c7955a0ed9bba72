#include "FuzzReaders.h"

#include "platform/RegistryDocument.h"

#include <string_view>

namespace
{
// The bytes as a registry document, asked for the launcher's values.
std::uint32_t ReadRegistryDocument(const std::uint8_t* data, std::size_t size)
{
    RegistryDocument document;
    document.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    const char* key = "Software\\Quenbrook\\Sample App\\Installer";
    return (document.Find(key, "Version") ? 1u : 0u) | (document.Find(key, "Uninstall") ? 2u : 0u);
}

const FuzzReaderRegistration registryDocumentRegistration("RegistryDocument", ReadRegistryDocument);
} // namespace
