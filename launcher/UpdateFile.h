#pragma once

#include "platform/Sha256.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The update server's text: line 1 the available version, line 2 the
// installer's address, line 3 the installer's SHA-256 in hexadecimal.
// Lines end with CR, LF or both.
class UpdateFile
{
public:
    static constexpr std::size_t kMaxSize = 1024;

    // Whether fetched text can be an update file: at most kMaxSize bytes and
    // no "xml" in it, which marks a server's error page.
    static bool IsAcceptable(std::string_view text);

    explicit UpdateFile(std::string_view text);

    // Empty when the text has no first line.
    const std::string& GetVersion() const { return version_; }
    // None when the second line is missing or shorter than two characters.
    const std::optional<std::string>& GetInstallerAddress() const { return installerAddress_; }
    // None unless the third line is exactly a SHA-256 digest.
    const std::optional<Sha256::Digest>& GetInstallerDigest() const { return installerDigest_; }

private:
    std::string version_;
    std::optional<std::string> installerAddress_;
    std::optional<Sha256::Digest> installerDigest_;
};
