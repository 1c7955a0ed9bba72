#include "EffectDescription.h"

#include <fstream>
#include <sstream>

namespace
{
constexpr int kMaxDescriptionIncludeDepth = 8;
constexpr char kSkinnedSuffix[] = "HS";

std::string TrimmedLine(const std::string& line)
{
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const std::size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

bool IsTagCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Length of a leading "tag: " or "!tag: ", or 0 when the line has none.
std::size_t TagPrefixLength(const std::string& line)
{
    std::size_t at = line.rfind('!', 0) == 0 ? 1 : 0;
    const std::size_t start = at;
    while (at < line.size() && IsTagCharacter(line[at]))
        ++at;
    if (at == start || at + 1 >= line.size() || line[at] != ':' || (line[at + 1] != ' ' && line[at + 1] != '\t'))
        return 0;
    return at + 1;
}

// Strips the line's tag prefixes; false when one of them does not hold.
bool KeepForTags(std::string& line, const std::set<std::string>& tags)
{
    bool keep = true;
    for (std::size_t length = TagPrefixLength(line); length != 0; length = TagPrefixLength(line))
    {
        const bool negated = line.front() == '!';
        const std::string tag = line.substr(negated ? 1 : 0, length - 1 - (negated ? 1 : 0));
        keep = keep && (tags.count(tag) != 0) != negated;
        line = TrimmedLine(line.substr(length));
    }
    return keep;
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
} // namespace

EffectDescription::EffectDescription(std::filesystem::path effectFolder, const EffectShaderSource& shaders)
    : folder_(std::move(effectFolder)), shaders_(shaders)
{
}

bool EffectDescription::Expand(const std::string& effect, Form form, std::string& text, std::string& error) const
{
    Expansion expansion{form, {form == Form::Dx11 ? "dx11" : "glsl"}, {}, {}};
    std::string description = effect + ".effect";
    if (!std::filesystem::exists(folder_ / description) && EndsWith(effect, kSkinnedSuffix))
    {
        description = effect.substr(0, effect.size() - (sizeof kSkinnedSuffix - 1)) + ".effect";
        expansion.tags.insert("skinned");
        expansion.defines.push_back("SKINNED");
    }
    expansion.text = "<?xml version=\"1.0\" encoding=\"ISO-8859-2\" standalone=\"yes\"?><Effect Platform=\"";
    expansion.text += form == Form::Dx11 ? "DX11" : "glsl";
    expansion.text += "\" Version=\"1\">";
    if (!ExpandFile(description, 0, expansion, error))
        return false;
    text = std::move(expansion.text);
    text += "</Effect>";
    return true;
}

bool EffectDescription::ExpandFile(const std::string& fileName, int depth, Expansion& expansion,
                                   std::string& error) const
{
    if (depth > kMaxDescriptionIncludeDepth)
    {
        error = fileName + " is included too deeply (an include cycle?)";
        return false;
    }
    std::ifstream file(folder_ / fileName, std::ios::binary);
    if (!file)
    {
        error = "cannot read " + fileName;
        return false;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(file, line))
    {
        ++lineNumber;
        if (!ExpandLine(TrimmedLine(line), fileName + ":" + std::to_string(lineNumber), depth, expansion, error))
            return false;
    }
    return true;
}

bool EffectDescription::ExpandLine(std::string line, const std::string& where, int depth, Expansion& expansion,
                                   std::string& error) const
{
    if (line.empty() || line.rfind("//", 0) == 0 || !KeepForTags(line, expansion.tags))
        return true;
    if (line.front() != '@')
    {
        expansion.text += line;
        return true;
    }
    const std::vector<std::string> words = Words(line.substr(1));
    if (words.size() < 2)
    {
        error = where + ": a directive names nothing";
        return false;
    }
    if (words[0] == "include")
    {
        if (!ExpandFile(words[1], depth + 1, expansion, error))
        {
            error = where + ": " + error;
            return false;
        }
        return true;
    }
    if (words[0] == "define")
    {
        expansion.tags.insert(words[1]);
        expansion.defines.push_back(words[1]);
        return true;
    }
    std::vector<std::string> defines = expansion.defines;
    defines.insert(defines.end(), words.begin() + 2, words.end());
    std::string element;
    if (!shaders_.StageElement(words[0], words[1], expansion.form, defines, element, error))
    {
        error = where + ": " + error;
        return false;
    }
    expansion.text += element;
    return true;
}
