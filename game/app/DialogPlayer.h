#pragma once

#include "game/app/DialogLine.h"

#include "core/String.h"

#include <cstdint>
#include <map>
#include <vector>

class ResourceManager;
class TranslationTable;

// The dialog database of the story transmissions, the dialog cutscenes'
// subtitles and the radio's recordings: every dialog of the dialog text
// file, keyed by the hash of its name, with the times of its timing file.
// Problems found while reading are listed in an error file in the user's
// data folder. Main thread only.
class DialogPlayer
{
public:
    static constexpr const char* kDialogFile = "Localisation/Velmora.dat";
    static constexpr const char* kSubtitleFolder = "Videos/Subtitles/";
    static constexpr const char* kSubtitleExtension = ".rpf";
    static constexpr std::size_t kReservedErrors = 20;

    // Made on first use.
    static DialogPlayer& Instance();

    DialogPlayer();

    // Reads the dialog file and each dialog's timing file, through the
    // program's resource manager and translation table, replacing what was
    // loaded. False, with no dialog, when the file is missing or not a
    // dialog file; a file cut short keeps the dialogs before the cut.
    bool LoadTexts();
    bool LoadTexts(ResourceManager& files, TranslationTable& table);
    // Null when no dialog of that name was loaded.
    const DialogLines* FindLines(const char* name) const;
    // Gives the lines the times of the dialog's timing file when its line
    // count matches; a missing file leaves them at 0.
    void LoadSubtitles(ResourceManager& files, const String& name, DialogLines& lines);
    // Writes the error list, one line each, to ErrorFilePath of the
    // machine's name; nothing when the list is empty. False when the file
    // could not be written.
    bool WriteErrors(ResourceManager& files) const;
    const std::vector<String>& GetErrors() const { return errors_; }
    std::size_t GetDialogCount() const { return dialogs_.size(); }
    // Forgets every dialog (game shutdown).
    void Clear();

    // "save://errors_" + the host name cut to [A-Za-z0-9._-] + ".txt": in the
    // user's data folder, never the installation folder.
    static String ErrorFilePath(const String& hostName);

private:
    void AddError(const char* what, const String& path);

    std::map<std::uint64_t, DialogLines> dialogs_;
    std::vector<String> errors_;
};
