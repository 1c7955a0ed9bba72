#pragma once

// Writes "Localisation/eng/Velmora3.lan", which the game loads after the
// interface texts: the campaign, chapter and quest names, the ships' and
// weapons' names and upgrade descriptions, the mission's messages and
// game-over texts, and every line of the dialogs and the radio.

#include "LanguageFileWriter.h"

#include <vector>

class DemoSetFolder;

class StoryTextsWriter
{
public:
    static constexpr const char* kFile = "Localisation/eng/Velmora3.lan";

    static bool Write(const DemoSetFolder& folder);
    // The English records, in writing order.
    static std::vector<LanguageFileWriter::Record> Texts();
};
