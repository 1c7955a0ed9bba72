#include "FuzzReaders.h"

#include "launcher/InstallerName.h"
#include "launcher/UpdateFile.h"
#include "launcher/VersionNumber.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace
{
// The bytes as a fetched update file: its lines, the installer names made
// from them, which must stay plain file names, and the version order.
std::uint32_t ReadUpdateFile(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const UpdateFile file(text);
    const std::string address = file.GetInstallerAddress().value_or(std::string());
    const std::optional<std::string> name = InstallerName::LocalFileName(address, "1.0.0.0", file.GetVersion());
    if (name && (name->find('/') != std::string::npos || name->find('\\') != std::string::npos ||
                 name->find("..") != std::string::npos))
        std::abort();
    InstallerName::ServerAddress(address, file.GetVersion(), file.GetVersion());
    const VersionNumber version(file.GetVersion().c_str());
    if (version < version || !(version == VersionNumber(file.GetVersion().c_str())))
        std::abort();
    return (UpdateFile::IsAcceptable(text) ? 1u : 0u) | (file.GetInstallerDigest() ? 2u : 0u) | (name ? 4u : 0u);
}

const FuzzReaderRegistration updateFileRegistration("UpdateFile", ReadUpdateFile);
} // namespace
