/*
 * Turns the dialog list into the game's binary files. Write fetches the list once, builds the
 * bytes of the dialog file and of each timing file in memory, and passes them to the folder, which
 * does the disk work. Field order in the two byte builders is the file format itself, so
 * reordering calls changes the files.
 */
#include "DialogFilesWriter.h"

#include "DemoDialogList.h"
#include "DemoSetFolder.h"
#include "LittleEndianBytes.h"

#include <vector>

namespace
{
    // An array and not a string, so that sizeof counts exactly four bytes, the closing zero
    // included.
    constexpr char kDialogMagic[4] = {'D', 'L', 'G', '\0'};
    // The values after a line's voice name that the game does not read:
    // an empty list (its count, a value) and thirteen more.
    constexpr int kUnreadLineValues = 13;

    std::vector<std::uint8_t> DialogFileBytes(const std::vector<DemoDialog>& dialogs)
    {
        LittleEndianBytes bytes;
        bytes.Raw(kDialogMagic, sizeof kDialogMagic).U32(1).U32(static_cast<std::uint32_t>(dialogs.size()));
        for (const DemoDialog& dialog : dialogs)
        {
            bytes.Text(dialog.name).U32(static_cast<std::uint32_t>(dialog.lines.size())).U32(0);
            for (const DemoDialogLine& line : dialog.lines)
            {
                // The line's text is not stored here, only its key. The two zeros are the empty
                // list; with the thirteen below, each line ends in fifteen zero values.
                bytes.I32(line.speaker).Text(line.key).Text(line.voiceName).U32(0).U32(0);
                for (int value = 0; value < kUnreadLineValues; ++value)
                    bytes.U32(0);
            }
        }
        return bytes.Bytes();
    }

    // Holds no dialog name, since the file's own name gives it. An empty dialog yields just a
    // count of 0.
    std::vector<std::uint8_t> TimingFileBytes(const DemoDialog& dialog)
    {
        LittleEndianBytes bytes;
        bytes.U32(static_cast<std::uint32_t>(dialog.lines.size()));
        for (const DemoDialogLine& line : dialog.lines)
            bytes.F64(line.start).F64(line.end).Text(line.text);
        return bytes.Bytes();
    }

    bool WriteFile(const DemoSetFolder& folder, const std::string& relative, const std::vector<std::uint8_t>& bytes)
    {
        return folder.WriteBytes(relative, bytes.data(), bytes.size());
    }
}

bool DialogFilesWriter::Write(const DemoSetFolder& folder)
{
    const std::vector<DemoDialog> dialogs = DemoDialogList::All();
    // The first failure ends the run; files written before it stay.
    if (!WriteFile(folder, "Localisation/Velmora.dat", DialogFileBytes(dialogs)))
        return false;
    for (const DemoDialog& dialog : dialogs)
    {
        // Radio recordings are not timed and get no file.
        if (dialog.timed && !WriteFile(folder, "Videos/Subtitles/" + dialog.name + ".rpf", TimingFileBytes(dialog)))
            return false;
    }
    return true;
}
