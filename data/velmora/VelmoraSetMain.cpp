// velmora-set <folder> <font folder>: writes the game's demo set into the
// folder, which then is the game's root folder. Nothing is downloaded: the
// only outside material is the DejaVu fonts of the font folder. The output is
// the same, byte for byte, on every run.

#include "DemoSetFolder.h"
#include "EnglishTextsWriter.h"
#include "InterfaceArtWriter.h"
#include "InterfaceFilesWriter.h"
#include "InterfaceQuadsWriter.h"
#include "LanguageFlagWriter.h"

#include <cstdio>

namespace
{
    struct SetWriter
    {
        const char* name;
        bool (*write)(const DemoSetFolder& folder);
    };

    // In writing order; each writer makes one kind of the game's files.
    constexpr SetWriter kWriters[] = {
        {"interface files", InterfaceFilesWriter::Write},
        {"interface art", InterfaceArtWriter::Write},
        {"interface quads", InterfaceQuadsWriter::Write},
        {"English texts", EnglishTextsWriter::Write},
        {"language flags", LanguageFlagWriter::Write},
    };
}

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: velmora-set <folder> <font folder>\n");
        return 2;
    }
    const DemoSetFolder folder(argv[1], argv[2]);
    for (const SetWriter& writer : kWriters)
    {
        if (!writer.write(folder))
        {
            std::fprintf(stderr, "velmora-set: writing %s failed\n", writer.name);
            return 1;
        }
    }
    return 0;
}
