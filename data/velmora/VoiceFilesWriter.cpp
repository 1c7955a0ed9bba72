/*
 * Speaks each line of the untimed dialogs with RadioVoice, encodes the sound as MP3 and stores it
 * under its speaker and number.
 */
#include "VoiceFilesWriter.h"

#include "DemoDialogList.h"
#include "Mp3Encoder.h"
#include "RadioVoice.h"

#include "game/app/DialogTextFile.h"

#include "core/String.h"

#include <vector>

// Speaker 3 and number 1205 give "Sounds/voice/3/1205.MP3".
std::string VoiceFilesWriter::FileName(std::int32_t speaker, std::int32_t number)
{
    return "Sounds/voice/" + std::to_string(speaker) + "/" + std::to_string(number) + ".MP3";
}

bool VoiceFilesWriter::Write(const DemoSetFolder& folder)
{
    for (const DemoDialog& dialog : DemoDialogList::All())
    {
        // Timed dialogs get no recording here.
        if (dialog.timed)
            continue;
        for (const DemoDialogLine& line : dialog.lines)
        {
            // The number names the file and, by its last two digits, picks the take: 1205 gives
            // take 5.
            const std::int32_t number = DialogTextFile::VoiceNumber(String(line.voiceName.c_str()));
            // The take varies the voice; radio numbers end in it.
            const PcmSound voice = RadioVoice::Speak(line.text, line.speaker, number % 100);
            const std::vector<std::uint8_t> bytes = Mp3Encoder::Encode(voice, kKilobitsPerSecond);
            // One line that fails ends the whole step.
            if (number < 0 || bytes.empty() ||
                !folder.WriteBytes(FileName(line.speaker, number), bytes.data(), bytes.size()))
                return false;
        }
    }
    return true;
}
