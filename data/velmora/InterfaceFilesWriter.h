#pragma once

// The game's interface files: "Parameters/InterfaceInit1.bml", read at
// start-up, and "Parameters/Interface1.bml", which replaces it once loading
// is done. Both name their fonts first, then their screens.

class DemoSetFolder;
class InterfaceFileBuilder;

class InterfaceFilesWriter
{
public:
    static constexpr const char* kStartupFile = "Parameters/InterfaceInit1.bml";
    static constexpr const char* kFullFile = "Parameters/Interface1.bml";

    static bool Write(const DemoSetFolder& folder);
    static InterfaceFileBuilder StartupFile();
    static InterfaceFileBuilder FullFile();
};
