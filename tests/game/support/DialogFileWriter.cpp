/*
 * Builds dialog and timing files in memory as byte vectors. The helpers append to the vector they
 * are given, so the order of the calls is the layout of the file, and moving one changes the
 * format.
 */
#include "support/DialogFileWriter.h"

#include <bit>

namespace
{
    // Low byte first on any machine: 1 becomes 1, 0, 0, 0.
    void PutDialogU32(std::vector<std::uint8_t>& out, std::uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<std::uint8_t>(value >> shift));
    }

    void PutDialogF64(std::vector<std::uint8_t>& out, double value)
    {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        for (int shift = 0; shift < 64; shift += 8)
            out.push_back(static_cast<std::uint8_t>(bits >> shift));
    }

    // The length goes first and no zero byte ends the text, so "ok" takes 4 + 2 bytes.
    void PutDialogText(std::vector<std::uint8_t>& out, const std::string& text)
    {
        PutDialogU32(out, static_cast<std::uint32_t>(text.size()));
        out.insert(out.end(), text.begin(), text.end());
    }
}

std::vector<std::uint8_t> DialogFileWriter::WriteDialogs(const std::vector<Dialog>& dialogs)
{
    std::vector<std::uint8_t> out = {'D', 'L', 'G', 0};
    PutDialogU32(out, 1);
    PutDialogU32(out, static_cast<std::uint32_t>(dialogs.size()));
    for (const Dialog& dialog : dialogs)
    {
        PutDialogText(out, dialog.name);
        PutDialogU32(out, static_cast<std::uint32_t>(dialog.lines.size()));
        PutDialogU32(out, 0);
        for (const Line& line : dialog.lines)
        {
            PutDialogU32(out, static_cast<std::uint32_t>(line.speaker));
            PutDialogText(out, line.key);
            PutDialogText(out, line.voice);
            PutDialogU32(out, line.skippedValues);
            PutDialogU32(out, 0);
            // 13 more values follow than the count written above says: with skippedValues at 2
            // there are 15, or 60 bytes. A reader has to pass all of them to find the next line.
            for (std::uint32_t value = 0; value < line.skippedValues + 13; ++value)
                PutDialogU32(out, 0x7F7F7F7Fu);
        }
    }
    return out;
}

std::vector<std::uint8_t> DialogFileWriter::WriteTimings(const std::vector<Timing>& timings)
{
    std::vector<std::uint8_t> out;
    PutDialogU32(out, static_cast<std::uint32_t>(timings.size()));
    for (const Timing& timing : timings)
    {
        PutDialogF64(out, timing.start);
        PutDialogF64(out, timing.end);
        PutDialogText(out, timing.text);
    }
    return out;
}
