#pragma once

#include "game/app/DialogLine.h"

#include "core/String.h"

#include <cstddef>
#include <cstdint>
#include <functional>

class TranslationTable;

// One named dialog of the dialog text file.
struct DialogRecord
{
    String name;
    DialogLines lines;
};

// Reads the dialog text file ("Localisation/Velmora.dat"): "DLG\0", a value
// nobody reads, a dialog count, then the dialogs {name length, name (0
// repeats the previous dialog's name), line count, a value nobody reads,
// lines {speaker, key length, key, voice name length, voice name, a count
// M, a value nobody reads, M values nobody reads, 13 values nobody reads}}.
// Every number is 32-bit little-endian. Names, keys and voice names end at
// their first zero byte and keep at most 255 bytes.
class DialogTextFile
{
public:
    static constexpr std::uint32_t kMaxNameBytes = 255;

    enum class Result
    {
        kRead,
        kNotDialogFile,
        // The dialogs before the cut were handed over.
        kCutShort,
    };

    using DialogSink = std::function<void(DialogRecord& dialog)>;

    // Hands every dialog read whole to sink, in file order. A line's text is
    // the table's text for its key: a key without one is added with an
    // empty text.
    static Result Read(const std::uint8_t* data, std::size_t size, TranslationTable& table, const DialogSink& sink);

    // The decimal number (an optional "-", then digits) after the last "_";
    // -1 without a "_", or when that part is empty, not a number or beyond
    // 32 bits.
    static std::int32_t VoiceNumber(const String& voiceName);
};
