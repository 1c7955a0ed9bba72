#include "game/app/DialogPlayer.h"

#include "game/app/DialogTextFile.h"
#include "game/app/SubtitleTimingFile.h"
#include "game/app/TranslationTable.h"

#include "core/HostNames.h"
#include "core/MemoryStream.h"
#include "core/NameHash.h"
#include "vfs/ResourceManager.h"

#include <memory>
#include <utility>

namespace
{
    constexpr const char* kDialogCountMismatch = "[ERROR: Dialog lines count != subtitle lines count]: ";
    constexpr const char* kDialogFileCut = "[ERROR: Dialog file ends before its last dialog]: ";
    constexpr const char* kSubtitleFileCut = "[ERROR: Subtitle file ends before its last line]: ";

    bool IsHostNameCharacter(char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    }

    const std::uint8_t* DialogFileBytes(const std::unique_ptr<MemoryStream>& stream, std::size_t& size)
    {
        const auto* data = static_cast<const std::uint8_t*>(stream->GetData());
        size = data != nullptr ? static_cast<std::size_t>(stream->Size()) : 0;
        return data;
    }
}

DialogPlayer& DialogPlayer::Instance()
{
    static DialogPlayer player;
    return player;
}

DialogPlayer::DialogPlayer()
{
    errors_.reserve(kReservedErrors);
}

bool DialogPlayer::LoadTexts()
{
    return LoadTexts(GetResourceManager(), GetTranslationTable());
}

bool DialogPlayer::LoadTexts(ResourceManager& files, TranslationTable& table)
{
    dialogs_.clear();
    errors_.clear();
    const String path(kDialogFile);
    if (!files.FileExists(path, false))
        return false;
    const std::unique_ptr<MemoryStream> stream = files.ReadWholeFile(path);
    if (!stream)
        return false;
    std::size_t size = 0;
    const std::uint8_t* data = DialogFileBytes(stream, size);
    const DialogTextFile::Result result =
        DialogTextFile::Read(data, size, table, [this, &files](DialogRecord& dialog) {
            LoadSubtitles(files, dialog.name, dialog.lines);
            dialogs_[HashName64(dialog.name.CStr())] = std::move(dialog.lines);
        });
    if (result == DialogTextFile::Result::kNotDialogFile)
        return false;
    if (result == DialogTextFile::Result::kCutShort)
        AddError(kDialogFileCut, path);
    WriteErrors(files);
    return true;
}

const DialogLines* DialogPlayer::FindLines(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    const auto found = dialogs_.find(HashName64(name));
    return found != dialogs_.end() ? &found->second : nullptr;
}

void DialogPlayer::LoadSubtitles(ResourceManager& files, const String& name, DialogLines& lines)
{
    String path(kSubtitleFolder);
    path.Append(name);
    path.Append(String(kSubtitleExtension));
    if (!files.FileExists(path, false))
        return;
    const std::unique_ptr<MemoryStream> stream = files.ReadWholeFile(path);
    if (!stream)
        return;
    std::size_t size = 0;
    const std::uint8_t* data = DialogFileBytes(stream, size);
    std::vector<SubtitleTiming> timings;
    if (!SubtitleTimingFile::Read(data, size, timings))
    {
        AddError(kSubtitleFileCut, path);
        return;
    }
    if (timings.size() != lines.size())
    {
        AddError(kDialogCountMismatch, path);
        return;
    }
    for (std::size_t index = 0; index < lines.size(); ++index)
    {
        lines[index].start = timings[index].start;
        lines[index].end = timings[index].end;
    }
}

bool DialogPlayer::WriteErrors(ResourceManager& files) const
{
    if (errors_.empty())
        return true;
    String text;
    for (const String& error : errors_)
    {
        text.Append(error);
        text.Append("\n", 1);
    }
    return files.WriteFile(ErrorFilePath(GetComputerName()), text.CStr(), text.Length());
}

void DialogPlayer::Clear()
{
    dialogs_.clear();
}

String DialogPlayer::ErrorFilePath(const String& hostName)
{
    String path("save://errors_");
    for (std::uint32_t index = 0; index < hostName.Length(); ++index)
    {
        const char c = hostName.CStr()[index];
        if (IsHostNameCharacter(c))
            path.Append(&c, 1);
    }
    path.Append(String(".txt"));
    return path;
}

void DialogPlayer::AddError(const char* what, const String& path)
{
    String line(what);
    line.Append(path);
    errors_.push_back(std::move(line));
}
