#include "FuzzReaders.h"
#include "ScratchFolder.h"

#include "script/blocks/BlockGraph.h"

#include <string>

namespace
{
constexpr const char* kBlockGraphReader = "BlockGraph";

// Reads the file into a fresh graph and writes it again; whether the node
// and transition counts survived.
bool CopyBlockGraph(const char* from, const char* to, std::int32_t& nodes, std::int32_t& transitions)
{
    BlockGraph graph;
    graph.Load(from);
    graph.Save(to);
    const bool same = graph.NodeCount() == nodes && graph.TransitionCount() == transitions;
    nodes = graph.NodeCount();
    transitions = graph.TransitionCount();
    return same;
}

// Reads the bytes as a block graph file and writes it, then reads and writes
// the result twice more: every pass keeps the nodes and transitions, and the
// last two files are the same (the first write may still rename blocks and
// with that change their widths). Returns the nodes read.
std::uint32_t ReadBlockGraph(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = ScratchFolder::UseAsRoot(GetResourceManager(), kBlockGraphReader);
    if (!ready || !ScratchFolder::Write(kBlockGraphReader, "input.vs", data, size))
        return 0;
    std::int32_t nodes = 0;
    std::int32_t transitions = 0;
    CopyBlockGraph("input.vs", "first.vs", nodes, transitions);
    if (!CopyBlockGraph("first.vs", "second.vs", nodes, transitions) ||
        !CopyBlockGraph("second.vs", "third.vs", nodes, transitions))
        FuzzFailure("a written graph reads back with other nodes or transitions");
    if (ScratchFolder::Contents(kBlockGraphReader, "second.vs") !=
        ScratchFolder::Contents(kBlockGraphReader, "third.vs"))
        FuzzFailure("a graph read and written again keeps changing");
    return static_cast<std::uint32_t>(nodes);
}

const FuzzReaderRegistration blockGraphRegistration(kBlockGraphReader, ReadBlockGraph);
} // namespace
