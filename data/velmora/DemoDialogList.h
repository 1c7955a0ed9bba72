#pragma once

// The set's dialogs: the story transmissions "D_<n>" of the first mission,
// with their speakers' portrait quads and subtitle times, and the pilot
// radio's recordings, one dialog per message and voice named
// "translate<message>_<voice>", one line per take. The English texts go into
// the story language file under the lines' keys.

#include <cstdint>
#include <string>
#include <vector>

struct DemoDialogLine
{
    // A transmission's portrait quad; the radio's voice folder.
    std::int32_t speaker = 0;
    std::string key;
    // The recording; the number after its last "_" names the voice file.
    std::string voiceName;
    std::string text;
    // The same line in German, UTF-8.
    std::string germanText;
    // Milliseconds into the dialog's video.
    double start = 0.0;
    double end = 0.0;
};

struct DemoDialog
{
    std::string name;
    std::vector<DemoDialogLine> lines;
    // Transmissions have a subtitle timing file.
    bool timed = false;
};

class DemoDialogList
{
public:
    static std::vector<DemoDialog> All();
};
