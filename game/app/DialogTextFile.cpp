/*
 * Reads the binary dialog file front to back and hands each dialog to the sink as soon as all its
 * lines are read. A file that ends early therefore still delivers the dialogs before the cut, and
 * the result tells the caller about it. Line texts are looked up in the translation table by their
 * key, and voice names are reduced to the number at their end. Reads go through one ByteCursor, so
 * every field has to be consumed in file order, even the unread ones.
 */
#include "game/app/DialogTextFile.h"

#include "game/interface/ByteCursor.h"
#include "game/interface/TranslationTable.h"

#include <cstring>
#include <limits>

namespace
{
    constexpr std::uint8_t kDialogMagic[4] = {'D', 'L', 'G', 0};
    // The values after a line's voice name that nobody reads: the count M
    // and the value after it, then M values, then 13 more.
    constexpr std::uint32_t kDialogLineTrailingValues = 13;
    // The smallest line record: speaker, three lengths, the unread value
    // and the 13 trailing values.
    constexpr std::size_t kDialogSmallestLine = 4 * (5 + kDialogLineTrailingValues);

    // A name field: its length, then the bytes, of which the text keeps
    // those before the first zero, at most kMaxNameBytes.
    bool ReadDialogName(ByteCursor& cursor, String& name, bool& present)
    {
        std::uint32_t length = 0;
        const std::uint8_t* bytes = nullptr;
        if (!cursor.ReadU32(length) || !cursor.Take(length, bytes))
            return false;
        // Tells a field of length 0 from one whose bytes begin with a zero; both give an empty
        // name, but only the first counts as absent.
        present = length != 0;
        const std::uint32_t limit = length < DialogTextFile::kMaxNameBytes ? length : DialogTextFile::kMaxNameBytes;
        std::uint32_t end = 0;
        // Six bytes "AB", zero, "xyz" give "AB". Take has already passed all six, so the next
        // field is still found.
        while (end < limit && bytes[end] != 0)
            ++end;
        name = String(reinterpret_cast<const char*>(bytes), end);
        return true;
    }

    bool ReadDialogLine(ByteCursor& cursor, TranslationTable& table, DialogLine& line)
    {
        String key;
        String voiceName;
        bool keyPresent = false;
        bool voicePresent = false;
        std::uint32_t skippedCount = 0;
        std::uint32_t unread = 0;
        // The order of these calls is the file's layout, and || stops at the first read that
        // fails.
        if (!cursor.ReadI32(line.speaker) || !ReadDialogName(cursor, key, keyPresent) ||
            !ReadDialogName(cursor, voiceName, voicePresent) || !cursor.ReadU32(skippedCount) ||
            !cursor.ReadU32(unread) || !cursor.Skip(skippedCount, 4) || !cursor.Skip(kDialogLineTrailingValues, 4))
            return false;
        // Without a key the table is not asked and the text stays as it was.
        if (keyPresent)
            line.text = table.Entry(key.CStr());
        line.voice = DialogTextFile::VoiceNumber(voiceName);
        return true;
    }
}

DialogTextFile::Result DialogTextFile::Read(const std::uint8_t* data, std::size_t size, TranslationTable& table,
                                            const DialogSink& sink)
{
    ByteCursor cursor(data, size);
    const std::uint8_t* magic = nullptr;
    std::uint32_t unread = 0;
    std::uint32_t dialogCount = 0;
    // The fourth magic byte is a zero, so the bytes are compared by count and not as a string.
    if (!cursor.Take(4, magic) || std::memcmp(magic, kDialogMagic, 4) != 0)
        return Result::kNotDialogFile;
    if (!cursor.ReadU32(unread) || !cursor.ReadU32(dialogCount))
        return Result::kCutShort;

    String previousName;
    for (std::uint32_t dialogIndex = 0; dialogIndex < dialogCount; ++dialogIndex)
    {
        DialogRecord dialog;
        bool named = false;
        std::uint32_t lineCount = 0;
        if (!ReadDialogName(cursor, dialog.name, named) || !cursor.ReadU32(lineCount) || !cursor.ReadU32(unread))
            return Result::kCutShort;
        // An unnamed dialog takes the name of the one before it; at the start of the file that
        // name is empty.
        if (!named)
            dialog.name = previousName;
        // A count beyond what the bytes left can hold is a cut file.
        if (lineCount > cursor.Left() / kDialogSmallestLine)
            return Result::kCutShort;
        // The check above bounds this allocation: with 720 bytes left and at least 72 per line, no
        // more than 10 lines are made.
        dialog.lines.resize(lineCount);
        for (DialogLine& line : dialog.lines)
        {
            if (!ReadDialogLine(cursor, table, line))
                return Result::kCutShort;
        }
        // Copied before the call, because the sink may change the record or move from it.
        previousName = dialog.name;
        sink(dialog);
    }
    return Result::kRead;
}

// Reads the digits after the last underscore: "a_12_034" gives 34 and "a_-5" gives -5. No
// underscore, no digits or any other character gives -1, which a name ending in "_-1" gives too.
std::int32_t DialogTextFile::VoiceNumber(const String& voiceName)
{
    const char* text = voiceName.CStr();
    const char* underscore = std::strrchr(text, '_');
    if (underscore == nullptr)
        return -1;
    const char* digit = underscore + 1;
    const bool negative = *digit == '-';
    if (negative)
        ++digit;
    if (*digit == '\0')
        return -1;
    std::int64_t value = 0;
    for (; *digit != '\0'; ++digit)
    {
        if (*digit < '0' || *digit > '9')
            return -1;
        value = value * 10 + (*digit - '0');
        // Checked after each digit, so the 64-bit value never comes near overflowing. The limit
        // applies before the sign, so "_-2147483648" gives -1.
        if (value > std::numeric_limits<std::int32_t>::max())
            return -1;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}
