#pragma once

#include "core/String.h"

#include <cstdint>

// Reads the project's locales from "project.ini" in the installation folder
// into ProjectLocales.
class ProjectSettings
{
public:
    static constexpr const char* kFileName = "project.ini";

    bool Init() { return ReadIni(String(kFileName)); }
    // Adds every locale with a name and a definition file, taken by the
    // position of the "Locale" element's first two attributes. False when
    // the document cannot be opened.
    bool ReadIni(const String& path);
    // The table's locales in the order of adding, with the version last
    // read. False when no writer can be opened, the document is refused or
    // the written file does not take the old one's place.
    bool WriteIni(const String& path);

    std::uint32_t GetVersion() const { return version_; }

private:
    std::uint32_t version_ = 0;
};

// The project's settings, made on first use.
ProjectSettings& GetProjectSettings();
