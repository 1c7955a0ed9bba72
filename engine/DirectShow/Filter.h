#pragma once

#include <string>

namespace DirectShow
{
class FilterGraph;

// A node of a filter graph; the graph owns its filters and gives each the
// name it was added under.
class Filter
{
public:
    Filter() = default;
    virtual ~Filter() = default;
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    const std::u16string& GetName() const { return name_; }
    FilterGraph* GetGraph() const { return graph_; }

private:
    friend class FilterGraph;

    FilterGraph* graph_ = nullptr;
    std::u16string name_;
};
} // namespace DirectShow
