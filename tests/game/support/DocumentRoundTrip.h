#pragma once

#include "core/DataCodec.h"
#include "core/DataWriter.h"
#include "core/ElementAttributes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Documents of the chunk or the XML form written into memory and read back
// the way the game state is read: element by element, each with its
// attributes loaded before it is handed on.
class DocumentRoundTrip
{
public:
    using Writing = std::function<void(DataWriter&)>;
    using Visit = std::function<void(const std::string& name, ElementAttributes& attributes)>;

    explicit DocumentRoundTrip(bool xml) : xml_(xml) {}

    // A document of the game state's kind holding what write writes.
    std::string Write(const Writing& write) const;
    // Hands every element to visit in document order; returns their names.
    std::vector<std::string> Read(const std::string& bytes, const Visit& visit = {}) const;

private:
    std::unique_ptr<DataCodec> Codec() const;

    bool xml_;
};
