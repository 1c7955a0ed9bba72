#pragma once

#include "DemoSetFolder.h"

#include <cstdint>
#include <string>

// The pilot radio's recordings: every line of the set's radio dialogs spoken
// into "Sounds/voice/<speaker>/<number>.MP3", where the radio looks for it
// (the speaker is the line's voice folder, the number the one ending its
// voice name). The story transmissions speak in their portrait videos.
class VoiceFilesWriter
{
public:
    static constexpr std::int32_t kKilobitsPerSecond = 24;

    static std::string FileName(std::int32_t speaker, std::int32_t number);
    static bool Write(const DemoSetFolder& folder);
};
