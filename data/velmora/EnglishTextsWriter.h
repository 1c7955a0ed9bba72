#pragma once

// "Localisation/eng/Velmora.lan": the English texts of the interface's
// screens, the HUD, the game's messages, the save descriptions and the names
// of keys and pad controls. The campaign's own texts come in a later file of
// the language.

#include "LanguageFileWriter.h"

#include <vector>

class DemoSetFolder;

class EnglishTextsWriter
{
public:
    static constexpr const char* kFile = "Localisation/eng/Velmora.lan";

    static bool Write(const DemoSetFolder& folder);
    // Every key once, in writing order.
    static std::vector<LanguageFileWriter::Record> Texts();
};
