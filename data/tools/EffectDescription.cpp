/*
 * Builds the single-line text of an effect for one form from its many-line description. Expand
 * walks the file once, drops what the form does not keep, and appends the rest; a line led by @ is
 * handed to the shader source and returns as a finished stage element. The first bad line ends the
 * walk with its position in error.
 */
#include "EffectDescription.h"

#include <fstream>

namespace
{
std::string TrimmedLine(const std::string& line)
{
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const std::size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

// Strips a "dx11:" or "glsl:" prefix; false when the line belongs to the
// other form.
bool KeepForForm(std::string& line, EffectDescription::Form form)
{
    const bool dx11 = line.rfind("dx11:", 0) == 0;
    const bool glsl = line.rfind("glsl:", 0) == 0;
    if (!dx11 && !glsl)
        return true;
    // Exactly one prefix is present here, so one comparison settles both: a glsl line under
    // Form::Glsl gives false != false and stays.
    if (dx11 != (form == EffectDescription::Form::Dx11))
        return false;
    // Both prefixes are 5 characters long. Trimming again lets "glsl: @PixelShader Blur" go on as
    // a stage line.
    line = TrimmedLine(line.substr(5));
    return true;
}
} // namespace

// Only a reference to shaders is kept, so it must outlive this object.
EffectDescription::EffectDescription(std::filesystem::path effectFolder, const EffectShaderSource& shaders)
    : folder_(std::move(effectFolder)), shaders_(shaders)
{
}

bool EffectDescription::Expand(const std::string& effect, Form form, std::string& text, std::string& error) const
{
    std::ifstream file(folder_ / (effect + ".effect"), std::ios::binary);
    if (!file)
    {
        error = "cannot read " + effect + ".effect";
        return false;
    }
    text = "<?xml version=\"1.0\" encoding=\"ISO-8859-2\" standalone=\"yes\"?><Effect Platform=\"";
    text += form == Form::Dx11 ? "DX11" : "glsl";
    text += "\" Version=\"1\">";
    std::string line;
    int lineNumber = 0;
    while (std::getline(file, line))
    {
        // Skipped lines count too, so the number matches the file.
        ++lineNumber;
        line = TrimmedLine(line);
        if (line.empty() || line.rfind("//", 0) == 0 || !KeepForForm(line, form))
            continue;
        if (line.front() != '@')
        {
            // Nothing is put between joined lines, so a blank that the XML needs must stand inside
            // a line.
            text += line;
            continue;
        }
        const std::size_t space = line.find(' ');
        if (space == std::string::npos)
        {
            error = effect + ".effect:" + std::to_string(lineNumber) + ": a shader line names no shader";
            return false;
        }
        std::string element;
        if (!shaders_.StageElement(line.substr(1, space - 1), TrimmedLine(line.substr(space + 1)), form, element,
                                   error))
        {
            error = effect + ".effect:" + std::to_string(lineNumber) + ": " + error;
            return false;
        }
        text += element;
    }
    text += "</Effect>";
    return true;
}
