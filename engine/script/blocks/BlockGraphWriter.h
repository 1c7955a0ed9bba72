#pragma once

class BlockGraph;
class DataWriter;

// Writes block graphs as "VASC" data documents in the XML form: the visual
// nodes with their blocks' fields, then the transitions. Reference
// Variables name their global by its index in the globals graph given.
class BlockGraphWriter
{
public:
    explicit BlockGraphWriter(const BlockGraph* globals) : globals_(globals) {}

    // False when the file cannot be created or written.
    bool Write(const BlockGraph& graph, const char* path) const;
    // The whole document into a writer that has not begun one; the writer
    // is left open.
    bool Write(const BlockGraph& graph, DataWriter& writer) const;

private:
    void WriteNodes(const BlockGraph& graph, DataWriter& writer) const;
    void WriteTransitions(const BlockGraph& graph, DataWriter& writer) const;

    const BlockGraph* globals_;
};
