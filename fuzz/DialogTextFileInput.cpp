#include "FuzzReaders.h"

#include "game/app/DialogTextFile.h"
#include "game/interface/TranslationTable.h"

namespace
{
// Reads the bytes as a dialog text file into a table of its own; the number
// of lines of the dialogs read whole.
std::uint32_t ReadDialogTextFile(const std::uint8_t* data, std::size_t size)
{
    TranslationTable table;
    std::uint32_t lines = 0;
    DialogTextFile::Read(data, size, table,
                         [&lines](DialogRecord& dialog) { lines += static_cast<std::uint32_t>(dialog.lines.size()); });
    return lines;
}

const FuzzReaderRegistration dialogTextFileRegistration("DialogTextFile", ReadDialogTextFile);
} // namespace
