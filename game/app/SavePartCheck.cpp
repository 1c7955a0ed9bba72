/*
 * Judges a save part by its kind and returns the first fault as text, or an empty string. A logic
 * stream is parsed through and must end on its last byte, while the game state and the profile go
 * to the document reader's own fault finder. A missing stream and a wrong format are tested first,
 * so those readers get an existing stream in a form meant for them.
 */
#include "game/app/SavePartCheck.h"

#include "game/logic/LogicStreamFormat.h"

#include "vfs/DataFormat.h"
#include "vfs/DocumentFile.h"

namespace
{
std::string LogicStreamFault(MemoryStream& stream)
{
    ParsedLogicStream parsed;
    const bool read = LogicStreamFormat::Parse(stream, true, 0, parsed);
    // The end is taken before the rewind, and the rewind comes before either return, so a failed
    // parse leaves the stream at its start too.
    const std::uint64_t end = stream.Tell();
    stream.Seek(0);
    if (!read)
        return "the logic stream does not read whole";
    // A parse that succeeds but stops at byte 90 of 100 is refused here.
    if (end != stream.Size())
        return "the logic stream ends at byte " + std::to_string(end) + " of its " + std::to_string(stream.Size());
    return {};
}

std::string DocumentPartFault(const char* what, const SavePart& part)
{
    if (part.format != PT_BML && part.format != PT_TML)
        return std::string(what) + " is in form " + std::to_string(part.format) + ", which no save is written in";
    const std::string fault = DocumentFile::FindFault(part.stream->GetData(), part.stream->Size(), part.format);
    return fault.empty() ? fault : std::string(what) + " does not read whole: " + fault;
}
} // namespace

std::string SavePartCheck::FindFault(SavePart& part)
{
    if (!part.stream)
        return "a part has no bytes";
    if (part.kind == SavePart::kLogic)
    {
        if (part.format != PT_BINARY)
            return "the logic stream is in form " + std::to_string(part.format) + ", which no save is written in";
        return LogicStreamFault(*part.stream);
    }
    if (part.kind == SavePart::kGameState)
        return DocumentPartFault("the game state", part);
    if (part.kind == SavePart::kProfile)
        return DocumentPartFault("the profile", part);
    return "it holds a part of kind " + std::to_string(part.kind) + ", which no save holds";
}
