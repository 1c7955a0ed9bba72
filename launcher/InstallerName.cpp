/*
 * Builds the two names of a patch installer from an address and two version texts. Both public
 * functions go through WithVersions, which checks its three inputs before it puts the versions in
 * front of the extension. LocalFileName first cuts the address down to its last path part and
 * afterwards checks the finished name as well, while ServerAddress keeps the whole address. A
 * refusal comes back as an empty optional, so callers must test the result before using it.
 */
#include "launcher/InstallerName.h"

#include "launcher/VersionNumber.h"

namespace
{
    constexpr std::size_t kExtensionLength = 4;

    bool IsAsciiAlphanumeric(char character)
    {
        return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'z') ||
               (character >= 'A' && character <= 'Z');
    }

    // "." and three letters or digits.
    bool EndsWithExtension(std::string_view text)
    {
        // The size is tested first so that the subtraction cannot wrap below zero. A text of
        // exactly four characters, such as ".exe", is refused too, as nothing would stand before
        // the extension.
        if (text.size() <= kExtensionLength || text[text.size() - kExtensionLength] != '.')
            return false;
        for (std::size_t at = text.size() - kExtensionLength + 1; at < text.size(); ++at)
        {
            if (!IsAsciiAlphanumeric(text[at]))
                return false;
        }
        return true;
    }

    bool IsVersionText(std::string_view version)
    {
        if (version.empty() || version.size() > VersionNumber::kMaxTextLength ||
            version.find("..") != std::string_view::npos)
            return false;
        for (const char character : version)
        {
            if ((character < '0' || character > '9') && character != '.')
                return false;
        }
        return true;
    }

    bool IsSafeFileName(std::string_view name)
    {
        if (name.empty() || name.front() == '.' || name.find("..") != std::string_view::npos)
            return false;
        for (const char character : name)
        {
            if (!IsAsciiAlphanumeric(character) && character != '_' && character != '-' && character != '.')
                return false;
        }
        return true;
    }

    std::optional<std::string> WithVersions(std::string_view address, std::string_view installed,
                                            std::string_view available)
    {
        if (!EndsWithExtension(address) || !IsVersionText(installed) || !IsVersionText(available))
            return std::nullopt;
        const std::string_view extension = address.substr(address.size() - kExtensionLength);
        std::string named(address.substr(0, address.size() - kExtensionLength));
        // "setup.exe" with "1.0" and "1.2" becomes "setup_1.0-1.2.exe".
        named.append("_").append(installed).append("-").append(available).append(extension);
        return named;
    }
}

std::optional<std::string> InstallerName::ServerAddress(std::string_view address, std::string_view installed,
                                                        std::string_view available)
{
    return WithVersions(address, installed, available);
}

std::optional<std::string> InstallerName::LocalFileName(std::string_view address, std::string_view installed,
                                                        std::string_view available)
{
    std::size_t separator = address.rfind('/');
    if (separator == std::string_view::npos)
        separator = address.rfind('\\');
    const std::string_view name = separator == std::string_view::npos ? address : address.substr(separator + 1);
    std::optional<std::string> named = WithVersions(name, installed, available);
    // The character check runs on the finished name. In "a/b\c.exe" the cut falls at the '/',
    // which leaves a backslash in the name, and the name is refused here.
    if (!named || !IsSafeFileName(*named))
        return std::nullopt;
    return named;
}
