#pragma once

#include "core/WString.h"

#include <cstdint>
#include <vector>

// One line of a story dialog, of a dialog cutscene's subtitles or of a
// radio message's takes.
struct DialogLine
{
    // Milliseconds into the dialog's video; 0 until a timing file sets them.
    double start = 0.0;
    double end = 0.0;
    // In the language loaded when the dialog file was read.
    WString text;
    // A transmission's portrait quad (0 or less: none); the radio's voice
    // folder.
    std::int32_t speaker = 0;
    // The number after the last "_" of the recording's name; -1 without one.
    std::int32_t voice = -1;
};

using DialogLines = std::vector<DialogLine>;

// The line on screen at that time: the last one with start <= t < end;
// null when none is.
const DialogLine* FindShownLine(const DialogLines& lines, double milliseconds);
