// effect-table <effects folder> <output unit>: expands every file that the
// folder's Table.list names ("<Effect>.efo.dx11" or "<Effect>.efo.glsl", one
// a line, in registration order) and writes the unit that builds them into
// the program. A shader that does not compile fails the run.
#include "EffectDescription.h"
#include "EffectTableWriter.h"

#include <glslang/Public/ShaderLang.h>

#include <cstdio>
#include <fstream>

namespace
{
// Splits a list entry into effect name and form by its suffix. The strict size test refuses a bare
// suffix, so effect is never empty on success.
bool ParseTableName(const std::string& line, std::string& effect, EffectDescription::Form& form)
{
    constexpr char kDx11[] = ".efo.dx11";
    constexpr char kGlsl[] = ".efo.glsl";
    const auto endsWith = [&line](const char* suffix, std::size_t length) {
        return line.size() > length && line.compare(line.size() - length, length, suffix) == 0;
    };
    if (endsWith(kDx11, sizeof kDx11 - 1))
        form = EffectDescription::Form::Dx11;
    else if (endsWith(kGlsl, sizeof kGlsl - 1))
        form = EffectDescription::Form::Glsl;
    else
        return false;
    // Both suffixes have 9 characters, so one length serves for either: "Glow.efo.glsl" has 13 and
    // leaves "Glow". A suffix of another length would need its own cut here.
    effect = line.substr(0, line.size() - (sizeof kDx11 - 1));
    return true;
}

// Collects every entry in memory before the output is opened, so a run that fails on an entry
// leaves an existing output file as it was.
int BuildTable(const std::filesystem::path& folder, const std::filesystem::path& output)
{
    std::ifstream list(folder / "Table.list");
    if (!list)
    {
        std::fprintf(stderr, "effect-table: cannot read %s\n", (folder / "Table.list").c_str());
        return 1;
    }
    const EffectShaderSource shaders(folder / "shaders");
    const EffectDescription descriptions(folder, shaders);
    EffectTableWriter writer;
    std::string line;
    while (std::getline(list, line))
    {
        if (line.empty())
            continue;
        std::string effect;
        EffectDescription::Form form = EffectDescription::Form::Dx11;
        std::string text;
        std::string error;
        // A non-empty error is the only failure signal below. Expand fills it itself when it
        // returns false, and Add is then not reached.
        if (!ParseTableName(line, effect, form))
            error = "not an effect file name";
        else if (descriptions.Expand(effect, form, text, error) && !writer.Add(line, text))
            error = "does not compress";
        if (!error.empty())
        {
            std::fprintf(stderr, "effect-table: %s: %s\n", line.c_str(), error.c_str());
            return 1;
        }
    }
    std::ofstream unit(output, std::ios::binary | std::ios::trunc);
    unit << writer.UnitText();
    // Closing flushes the buffered text, so a write that fails only at the flush still shows in
    // the stream state tested next.
    unit.close();
    if (!unit)
    {
        std::fprintf(stderr, "effect-table: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: effect-table <effects folder> <output unit>\n");
        return 2;
    }
    // The shader checks inside BuildTable need glslang's process state, so set-up and tear-down
    // enclose the whole call.
    glslang::InitializeProcess();
    const int result = BuildTable(argv[1], argv[2]);
    glslang::FinalizeProcess();
    return result;
}
