#pragma once

#include "core/ObjectLabel.h"
#include "script/Envelope.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A named collection of envelopes, saved as one XML document: the root
// "EnvelopeSet" (its "Id" and "textId"), then one "Envelope" element each.
class EnvelopeSet
{
public:
    // A path takes at most this many characters.
    static constexpr std::size_t kMaxPath = 399;

    EnvelopeSet() = default;
    virtual ~EnvelopeSet() = default;
    EnvelopeSet(const EnvelopeSet&) = delete;
    EnvelopeSet& operator=(const EnvelopeSet&) = delete;

    // Its number is written as "Id", its name as "textId".
    ObjectLabel& GetLabel() { return label_; }
    const ObjectLabel& GetLabel() const { return label_; }

    // Null for an index out of range, negative ones included.
    Envelope* GetEnvelope(std::int32_t index) const;
    std::uint32_t GetEnvelopeCount() const { return static_cast<std::uint32_t>(envelopes_.size()); }
    // A new empty envelope at the end.
    Envelope* AddEnvelope();
    void Clear() { envelopes_.clear(); }

    // False, with the path kept, for a path longer than kMaxPath.
    bool SetPath(const char* path);
    const std::string& GetPath() const { return path_; }
    // Takes the path and writes the set there; false when the path does not
    // fit or the file cannot be written.
    bool Save(const char* path);

private:
    ObjectLabel label_;
    std::vector<std::unique_ptr<Envelope>> envelopes_;
    std::string path_;
};
