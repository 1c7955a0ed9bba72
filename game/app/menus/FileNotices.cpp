/*
 * Collects files that could not be read and turns them into notice texts, one source at a time.
 * Update is polled to pull new files into the waiting list and to tell when a batch has settled.
 * TakeNext then consumes the files of one pack, so when two mods fail in one load it takes two
 * calls to empty the list.
 */
#include "game/app/menus/FileNotices.h"

#include "core/FormatArgumentString.h"
#include "core/PtrVector.h"
#include "vfs/Path.h"
#include "vfs/ResourceManager.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace
{
void AppendFileNoticeLine(WString& text, const WString& line)
{
    if (!text.IsEmpty())
        text.Append(u"\n", 1);
    text.Append(line.CStr(), line.Length());
}
} // namespace

FileNotices::FileNotices(ResourceManager& files, std::function<double()> clock)
    : files_(files), clock_(std::move(clock))
{
    files_.TakeUnreadFiles();
}

bool FileNotices::Update()
{
    std::vector<UnreadFile> taken = files_.TakeUnreadFiles();
    const double now = clock_();
    // Files that come at 10.0 and 11.5 make the notice due at 13.5, since each arrival restarts
    // the quiet time.
    if (!taken.empty())
        lastCame_ = now;
    std::move(taken.begin(), taken.end(), std::back_inserter(waiting_));
    return !waiting_.empty() && now - lastCame_ >= kQuietSeconds;
}

WString FileNotices::TakeNext(TranslationTable& texts)
{
    if (waiting_.empty())
        return WString();
    // The first file's source: the game's own files (no pack), or a mod.
    const String pack = waiting_.front().pack;
    WString text;
    if (pack.IsEmpty())
    {
        AppendFileNoticeLine(text, kGameFiles.In(texts));
    }
    else
    {
        PtrVector<FormatArgument> arguments;
        arguments.PushBack(new FormatArgumentString(Path::GetFileName(pack)));
        WString what;
        WString::Format(what, kModFiles.In(texts), arguments);
        AppendFileNoticeLine(text, what);
    }
    // Counts named and unnamed files alike: with five, the first three are named, the fourth makes
    // it 4 and adds the line for more, and the fifth adds nothing.
    std::size_t shown = 0;
    const auto fromThere = [&pack](const UnreadFile& file) { return file.pack == pack; };
    for (const UnreadFile& file : waiting_)
    {
        if (!fromThere(file))
            continue;
        // File names are UTF-8 on the disk.
        if (shown++ < kShownFiles)
            AppendFileNoticeLine(text, WString(file.file));
        else if (shown == kShownFiles + 1)
            AppendFileNoticeLine(text, kMoreFiles.In(texts));
    }
    // remove_if keeps the order of the rest, so the next call starts with the oldest file left.
    // The test compares against a copy of the pack's name, which moving the elements cannot
    // change.
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(), fromThere), waiting_.end());
    AppendFileNoticeLine(text, (pack.IsEmpty() ? kGameAdvice : kModAdvice).In(texts));
    return text;
}
