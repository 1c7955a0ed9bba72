/*
 * Keeps a table of named variables and commands that a typed line can show, set or run, together
 * with a history of lines that is kept in "console.ini". Execute splits a line into words, looks
 * the first one up by its hash and leaves the conversion of the text to the entry found. A line
 * that starts with '@' names a file instead, whose lines ExecuteFile passes back to Execute one by
 * one, so the two call each other. The stack of running files and the count of lines left are
 * shared by such nested runs and keep them finite. Load fills the history, and the destructor
 * saves it.
 */
#include "app/Console.h"

#include "app/ProcessInstance.h"
#include "app/UserSettingsFile.h"

#include "vfs/DataFormat.h"
#include "vfs/DocumentFactory.h"
#include "vfs/ResourceManager.h"

#include "core/DataReader.h"
#include "core/DataWriter.h"
#include "core/NameHash.h"
#include "core/OpenMode.h"
#include "core/PrintableText.h"
#include "core/TextValueReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
    // Room for a variable's value as text in the reply of Execute, which hands ToText this size as
    // its bound.
    constexpr std::size_t kShownValueCapacity = 256;

    // The two words are copies, but the rest points into the line that was split, so it is valid
    // only as long as that line.
    struct LineWords
    {
        std::string first;
        std::string second;
        // What follows the blank after the first word.
        const char* rest;
    };

    const char* SkipBlanks(const char* text)
    {
        while (*text == ' ')
            ++text;
        return text;
    }

    const char* WordEnd(const char* text)
    {
        while (*text != '\0' && *text != ' ')
            ++text;
        return text;
    }

    // Words are separated by runs of blanks.
    LineWords SplitLine(const char* line)
    {
        LineWords words;
        const char* first = SkipBlanks(line);
        const char* firstEnd = WordEnd(first);
        words.first.assign(first, firstEnd);
        // Only one blank is stepped over, so a command sees any further ones: "say  hi all" gives
        // the rest " hi all" and the second word "hi". At the line's end the pointer stays on the
        // terminator, which makes the rest an empty string.
        words.rest = *firstEnd == ' ' ? firstEnd + 1 : firstEnd;
        const char* second = SkipBlanks(words.rest);
        words.second.assign(second, WordEnd(second));
        return words;
    }

    // Where the file lies on disk when it is no pack entry, so that two
    // paths to one file count as one; else the path itself.
    String FileIdentity(const String& path)
    {
        ResourceManager& manager = GetResourceManager();
        if (manager.FindPackEntry(path) == nullptr)
        {
            String physical = manager.GetPhysicalPath(path);
            if (!physical.IsEmpty())
                return physical;
        }
        return path;
    }

    // The line and what became of it; a line too long for the output is
    // cut with an ellipsis so that the verdict still shows.
    void ReportUnknown(const char* line, char* output, std::size_t outputSize)
    {
        constexpr const char* kVerdict = " - unknown command!!";
        constexpr const char* kEllipsis = "...";
        const std::size_t length = std::strlen(line);
        const std::size_t verdict = std::strlen(kVerdict);
        // Strictly less, as the terminator needs a byte: the verdict has 20 characters, so an
        // output of 64 bytes takes a line of up to 43 whole.
        if (length + verdict < outputSize)
        {
            std::snprintf(output, outputSize, "%s%s", line, kVerdict);
            return;
        }
        const std::size_t ellipsis = std::strlen(kEllipsis);
        // With 64 bytes and a line of 50, 40 are kept: 40 + 3 + 20 + the terminator fill the
        // output. An output of 24 bytes or fewer keeps nothing of the line, and snprintf cuts the
        // verdict if need be.
        std::size_t kept = outputSize > verdict + ellipsis ? outputSize - 1 - verdict - ellipsis : 0;
        // Not inside a character of several bytes.
        while (kept > 0 && (static_cast<unsigned char>(line[kept]) & 0xC0) == 0x80)
            --kept;
        std::snprintf(output, outputSize, "%.*s%s%s", static_cast<int>(kept), line, kept > 0 ? kEllipsis : "",
                      kVerdict);
    }

    struct ConsoleFileLine
    {
        String text;
        // Longer than a line may be: the text holds only its start.
        bool tooLong = false;
    };

    // False at the end of the file. The reader keeps one byte more than a
    // line may hold, so that a line that is too long shows as such.
    bool ReadFileLine(TextValueReader& reader, ConsoleFileLine& line)
    {
        std::uint32_t length = 0;
        // The first call, without a buffer, only asks for the length, which counts the terminator;
        // the second one below fetches the text.
        if (!reader.ReadSTR(nullptr, length) || length == 0)
            return false;
        std::string text(length, '\0');
        if (!reader.ReadSTR(text.data(), length))
            return false;
        line.tooLong = length - 1 > Console::kLineLength;
        // A line that is too long comes back with an empty text, so callers must test tooLong
        // before they take an empty text for an empty line.
        line.text.Assign(text.data(), line.tooLong ? 0 : length - 1);
        return true;
    }
} // namespace

// The history is written here, so the console has to go while files can still be written; the
// application's teardown destroys it before it shuts the resource manager down.
Console::~Console()
{
    entries_.clear();
    Save();
}

// The typed Register methods exist to pair a kind with its pointer type. Register takes an untyped
// pointer, so the compiler cannot notice a kind that does not match its target.
bool Console::RegisterI8(const char* name, const char* description, std::int8_t* target)
{
    return Register(ConsoleEntryKind::I8, name, description, target);
}

bool Console::RegisterU8(const char* name, const char* description, std::uint8_t* target)
{
    return Register(ConsoleEntryKind::U8, name, description, target);
}

bool Console::RegisterI16(const char* name, const char* description, std::int16_t* target)
{
    return Register(ConsoleEntryKind::I16, name, description, target);
}

bool Console::RegisterU16(const char* name, const char* description, std::uint16_t* target)
{
    return Register(ConsoleEntryKind::U16, name, description, target);
}

bool Console::RegisterI32(const char* name, const char* description, std::int32_t* target)
{
    return Register(ConsoleEntryKind::I32, name, description, target);
}

bool Console::RegisterU32(const char* name, const char* description, std::uint32_t* target)
{
    return Register(ConsoleEntryKind::U32, name, description, target);
}

bool Console::RegisterI64(const char* name, const char* description, std::int64_t* target)
{
    return Register(ConsoleEntryKind::I64, name, description, target);
}

bool Console::RegisterU64(const char* name, const char* description, std::uint64_t* target)
{
    return Register(ConsoleEntryKind::U64, name, description, target);
}

bool Console::RegisterFloat(const char* name, const char* description, float* target)
{
    return Register(ConsoleEntryKind::Float, name, description, target);
}

bool Console::RegisterBool(const char* name, const char* description, bool* target)
{
    return Register(ConsoleEntryKind::Bool, name, description, target);
}

bool Console::RegisterVector(const char* name, const char* description, Vector4* target)
{
    return Register(ConsoleEntryKind::Vector, name, description, target);
}

bool Console::RegisterMatrix(const char* name, const char* description, Matrix4* target)
{
    return Register(ConsoleEntryKind::Matrix, name, description, target);
}

// A command goes into the same table as the variables, so the two share one set of names.
bool Console::RegisterCommand(const char* name, const char* description, ConsoleCommand command)
{
    if (command == nullptr || name == nullptr)
        return false;
    return Store(std::make_unique<ConsoleEntry>(name, description, command));
}

bool Console::Register(ConsoleEntryKind kind, const char* name, const char* description, void* target)
{
    if (target == nullptr || name == nullptr)
        return false;
    return Store(std::make_unique<ConsoleEntry>(kind, name, description, target));
}

bool Console::Store(std::unique_ptr<ConsoleEntry> entry)
{
    if (!entry || entry->GetName().IsEmpty())
        return false;
    // The lookup makes an empty slot for a new hash, which is filled below. Registering a name
    // again replaces its entry, and a pointer that Find gave out for the old one is then stale.
    std::unique_ptr<ConsoleEntry>& slot = entries_[HashName64(entry->GetName().CStr())];
    // The table is keyed by the name's hash: a second name with the same
    // hash would silently take the first one's place.
    if (slot && !(slot->GetName() == entry->GetName()))
        return false;
    slot = std::move(entry);
    return true;
}

const ConsoleEntry* Console::Find(const char* name) const
{
    return FindEntry(name);
}

ConsoleEntry* Console::FindEntry(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    // The hash only finds the slot; the name is compared as well, so that an unknown name with the
    // same hash does not reach another entry. Store leaves no slot empty, so the entry needs no
    // null test.
    const auto found = entries_.find(HashName64(name));
    if (found == entries_.end() || !(found->second->GetName() == String(name)))
        return nullptr;
    return found->second.get();
}

// True means that the line named an entry, even when its value was refused; only the output tells
// the two apart. For an '@' line it means that at least one line of the file named an entry.
bool Console::Execute(const char* line, char* output, std::size_t outputSize, bool addToHistory)
{
    if (line == nullptr || line[0] == '\0')
        return false;
    // Recorded before the line is looked up, so unknown commands and '@' lines can be recalled
    // too.
    if (addToHistory)
        AddToHistory(line);
    // A lone '@' is looked up like any other word.
    if (line[0] == '@' && line[1] != '\0')
        return ExecuteFile(line + 1, output, outputSize) != 0;

    const bool report = output != nullptr && outputSize != 0;
    const LineWords words = SplitLine(line);
    ConsoleEntry* entry = FindEntry(words.first.c_str());
    if (entry == nullptr)
    {
        if (report)
            ReportUnknown(line, output, outputSize);
        return false;
    }

    bool done = false;
    bool succeeded = false;
    if (entry->IsCommand())
    {
        done = true;
        // A command gets all that follows its name, also when that is empty, while a variable
        // below takes the second word only.
        succeeded = entry->SetFromText(words.rest);
    }
    else if (!words.second.empty())
    {
        done = true;
        succeeded = entry->SetFromText(words.second.c_str());
    }
    // Without an output the work is already done, and a refused value goes unmentioned.
    if (!report)
        return true;

    const char* first = words.first.c_str();
    if (done && !succeeded)
    {
        std::snprintf(output, outputSize, "%s = %s - %s", first, "[error]", entry->GetDescription());
        return true;
    }
    // A command has no value to show: its callback's address means nothing
    // to whoever typed the line.
    if (entry->IsCommand())
    {
        std::snprintf(output, outputSize, "%s %s - %s", first, "[executed]", entry->GetDescription());
        return true;
    }
    char value[kShownValueCapacity];
    entry->ToText(value, sizeof(value));
    // A name alone, such as "pong", sets nothing and shows the current value; "pong 1" sets it
    // first, so the value shown is the one read back.
    const char* outcome = !done ? "[current value]" : "[set]";
    std::snprintf(output, outputSize, "%s = %s %s - %s", first, value, outcome, entry->GetDescription());
    return true;
}

// Returns how many lines named an entry. Zero also stands for a file that was not run: no path,
// nested too deeply, already running or not to be opened. In those cases the output is left as it
// was.
std::int32_t Console::ExecuteFile(const char* path, char* output, std::size_t outputSize)
{
    if (path == nullptr || path[0] == '\0' || runningFiles_.size() >= static_cast<std::size_t>(kFileNestingLimit))
        return 0;
    const String identity = FileIdentity(String(path));
    // A file that runs itself, directly or through another one, is stopped here.
    if (std::find(runningFiles_.begin(), runningFiles_.end(), identity) != runningFiles_.end())
        return 0;
    std::unique_ptr<Stream> stream;
    std::int32_t format = PT_TEXT;
    if (!GetResourceManager().Open(String(path), OpenMode::kRead, stream, format))
        return 0;

    // Only the outermost file sets the allowance. Files it runs draw on the same count, so nesting
    // cannot multiply the number of lines.
    if (runningFiles_.empty())
        fileLinesLeft_ = kFileLineLimit;
    runningFiles_.push_back(identity);
    TextValueReader reader(stream.get());
    // One byte above the limit is enough for ReadFileLine to tell a line of exactly kLineLength
    // bytes from a longer one.
    reader.SetLineLimit(kLineLength + 1);
    std::int32_t linesRun = 0;
    std::int32_t linesNamed = 0;
    ConsoleFileLine line;
    // An empty line ends the run like the end of the file. The test of tooLong comes first because
    // such a line has an empty text as well and would otherwise stop the file.
    while (fileLinesLeft_ > 0 && ReadFileLine(reader, line) && (line.tooLong || !line.text.IsEmpty()))
    {
        // Counted before the line runs, so that a file it starts already sees the smaller
        // allowance.
        --fileLinesLeft_;
        ++linesRun;
        if (line.tooLong)
            RefuseLongLine(path, linesRun);
        else if (Execute(line.text.CStr(), nullptr, 0, false))
            ++linesNamed;
    }
    runningFiles_.pop_back();
    stream->Close();

    // "(3/5)" means that five lines were taken and three of them named an entry; a line refused
    // for its length counts only in the five.
    if (output != nullptr && outputSize != 0)
        std::snprintf(output, outputSize, "%s = (%i/%i) [File Processed]", path, linesNamed, linesRun);
    return linesNamed;
}

void Console::RefuseLongLine(const char* path, std::int32_t lineNumber) const
{
    const std::string message = std::string(path) + ", line " + std::to_string(lineNumber) + ", is longer than the " +
                                std::to_string(kLineLength) + " bytes a console line may hold: it was not run";
    // The sink gets the message as it is; for stderr it is escaped, since the path in it may hold
    // unprintable characters.
    if (refusalSink_)
        refusalSink_(message);
    else
        std::fprintf(stderr, "%s\n", PrintableText::Escaped(message).c_str());
}

void Console::AddToHistory(const char* line)
{
    // The newest line stands at index 0, so the one dropped at the limit is the oldest. The cursor
    // returns to -1, which means that no line is recalled.
    history_.emplace_front(line);
    if (history_.size() > kHistoryLimit)
        history_.pop_back();
    cursor_ = -1;
}

// Steps towards older lines and stays on the oldest. With an empty history the cursor remains at
// -1 and the result is an empty string.
const char* Console::HistoryNext()
{
    if (cursor_ < static_cast<std::int32_t>(history_.size()) - 1)
        ++cursor_;
    return cursor_ < 0 ? "" : history_[static_cast<std::size_t>(cursor_)].CStr();
}

// Steps back towards newer lines; from the newest, index 0, it leaves the history and gives an
// empty string.
const char* Console::HistoryPrevious()
{
    if (cursor_ >= 1 && cursor_ < static_cast<std::int32_t>(history_.size()))
    {
        --cursor_;
        return history_[static_cast<std::size_t>(cursor_)].CStr();
    }
    cursor_ = -1;
    return "";
}

const char* Console::GetHistoryLine(std::size_t index) const
{
    return index < history_.size() ? history_[index].CStr() : nullptr;
}

void Console::Load()
{
    cursor_ = -1;
    const String path = UserSettingsPath("console.ini");
    if (!path.IsEmpty())
        ReadHistory(path);
}

bool Console::Save()
{
    const String path = UserSettingsPath("console.ini");
    return !path.IsEmpty() && WriteHistory(path);
}

bool Console::ReadHistory(const String& path)
{
    const std::unique_ptr<DataReader> reader = OpenDataReader(path, PT_TML);
    if (!reader)
        return false;
    const String valueName("value");
    while (reader->Next())
    {
        const std::uint32_t node = reader->GetNodeType();
        if (node == DataPullNode::kDocument)
        {
            // WriteHistory continues from this number, so the version in the file rises from one
            // session to the next.
            saveCount_ = reader->GetDocumentInfo()->version;
        }
        else if (node == DataPullNode::kAttribute && history_.size() < kHistoryLimit)
        {
            // The attributes of all elements come through here; the name test passes over others
            // such as "count". Appending keeps the file's order, which is newest first.
            const DataValue& value = *reader->GetValue();
            if (value.GetName() == valueName)
                history_.push_back(value.GetStringValue());
        }
    }
    cursor_ = -1;
    return true;
}

bool Console::WriteHistory(const String& path)
{
    const std::unique_ptr<DataWriter> writer = OpenDataWriter(path, PT_TML);
    if (!writer)
        return false;
    // Raised only once a writer is open, so a failed opening keeps the number.
    ++saveCount_;
    if (BeginUserSettingsDocument(*writer, "CNFG", saveCount_) != 0)
    {
        writer->BeginElement("Commands");
        writer->PushDepth();
        writer->WriteU32("count", static_cast<std::uint32_t>(history_.size()));
        for (const String& line : history_)
        {
            writer->BeginElement("Command");
            writer->PushDepth();
            writer->WriteString("value", line.CStr());
            writer->EndElement();
        }
        writer->EndElement();
    }
    // A refused header or a file that did not take the old one's place is
    // no save.
    return writer->Close(true) != 0;
}

Console* GetConsole()
{
    return ProcessInstance<Console>::Get();
}

void DestroyConsole()
{
    ProcessInstance<Console>::Delete();
}
