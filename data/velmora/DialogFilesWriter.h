#pragma once

// Writes the dialog text file "Localisation/Velmora.dat" with every dialog
// of the set, and for each transmission its subtitle timing file
// "Videos/Subtitles/<dialog>.rpf".

class DemoSetFolder;

class DialogFilesWriter
{
public:
    static bool Write(const DemoSetFolder& folder);
};
