#pragma once

// The German language: "Localisation/ger/Velmora.lan" holds the interface's
// texts and "Localisation/ger/Velmora3.lan" the campaign's, each the English
// file's keys with the texts translated where a German player meets them
// (the menus from the start to the first mission, the options, the flight
// screens' prompts and the mission's own texts). A key left untranslated
// keeps its English text, never shows as a key.

#include "LanguageFileWriter.h"

#include <vector>

class DemoSetFolder;

class GermanTextsWriter
{
public:
    static constexpr const char* kFile = "Localisation/ger/Velmora.lan";
    static constexpr const char* kStoryFile = "Localisation/ger/Velmora3.lan";

    static bool Write(const DemoSetFolder& folder);
    // The records of kFile and of kStoryFile, in writing order.
    static std::vector<LanguageFileWriter::Record> Texts();
    static std::vector<LanguageFileWriter::Record> StoryTexts();
};
