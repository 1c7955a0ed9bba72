#include "FuzzReaders.h"
#include "ScratchFolder.h"

#include "script/blocks/BlockGraph.h"

namespace
{
constexpr const char* kReader = "BlockGraph";

// Reads the bytes as a block graph file and writes it; read again into a
// fresh graph and written once more, the file must come out the same.
// Returns the nodes read.
std::uint32_t ReadBlockGraph(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = ScratchFolder::UseAsRoot(GetResourceManager(), kReader);
    if (!ready || !ScratchFolder::Write(kReader, "input.vs", data, size))
        return 0;
    BlockGraph first;
    first.Load("input.vs");
    first.Save("first.vs");
    BlockGraph second;
    second.Load("first.vs");
    if (second.NodeCount() != first.NodeCount() || second.TransitionCount() != first.TransitionCount())
        FuzzFailure("a written graph reads back with other nodes or transitions");
    second.Save("second.vs");
    if (ScratchFolder::Contents(kReader, "first.vs") != ScratchFolder::Contents(kReader, "second.vs"))
        FuzzFailure("a graph read and written again changes");
    return static_cast<std::uint32_t>(first.NodeCount());
}

const FuzzReaderRegistration registration(kReader, ReadBlockGraph);
} // namespace
