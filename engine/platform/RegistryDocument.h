#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One settings document of the registry: sections named by a key path
// ("[Software\Maker\Product\Installer]") holding "Name=text" lines. Key
// paths and value names compare without regard to case; lines starting
// with ';' or '#' are comments. Lines that are neither are ignored.
class RegistryDocument
{
public:
    // Documents larger than this are refused whole.
    static constexpr std::size_t kMaxDocumentSize = 64 * 1024;

    // False, leaving the document empty, when the file cannot be read or is
    // too large.
    bool Load(const std::string& path);
    void Parse(std::string_view text);

    std::optional<std::string> Find(std::string_view key, std::string_view name) const;

private:
    struct Value
    {
        std::string key;
        std::string name;
        std::string text;
    };

    std::vector<Value> values_;
};
