/*
 * Splits the update server's text into its non-empty lines and takes version, installer address
 * and digest by position; a missing line leaves its field unset.
 */
#include "launcher/UpdateFile.h"

#include <vector>

namespace
{
    constexpr std::size_t kShortestAddress = 2;

    std::vector<std::string_view> Lines(std::string_view text)
    {
        std::vector<std::string_view> lines;
        while (!text.empty())
        {
            const std::size_t end = text.find_first_of("\r\n");
            // CR LF yields an empty piece between its two characters, dropped here. Blank lines
            // vanish the same way, so in "1.2\r\n\r\nX" X is the second line.
            if (end != 0)
                lines.push_back(text.substr(0, end));
            if (end == std::string_view::npos)
                break;
            text.remove_prefix(end + 1);
        }
        return lines;
    }
}

bool UpdateFile::IsAcceptable(std::string_view text)
{
    return text.size() <= kMaxSize && text.find("xml") == std::string_view::npos;
}

UpdateFile::UpdateFile(std::string_view text)
{
    const std::vector<std::string_view> lines = Lines(text);
    if (!lines.empty())
        version_ = lines[0];
    if (lines.size() > 1 && lines[1].size() >= kShortestAddress)
        installerAddress_ = std::string(lines[1]);
    if (lines.size() > 2)
        installerDigest_ = Sha256::FromHex(lines[2]);
}
