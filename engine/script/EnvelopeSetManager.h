#pragma once

#include "script/EnvelopeSet.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

// Keeps the envelope sets by their file paths, compared byte for byte. A
// set is registered empty and filled by its user: nothing is read here.
class EnvelopeSetManager
{
public:
    EnvelopeSetManager() = default;
    EnvelopeSetManager(const EnvelopeSetManager&) = delete;
    EnvelopeSetManager& operator=(const EnvelopeSetManager&) = delete;

    void Init() {}
    // The set of the path, registered now when there was none; null for a
    // null or empty path and one too long for a set.
    EnvelopeSet* Load(const char* path);
    EnvelopeSet* Find(const char* path) const;
    // The first set in path order with that label number or name; null for
    // a null or empty name.
    EnvelopeSet* FindById(std::int32_t id) const;
    EnvelopeSet* FindByName(const char* name) const;
    // Deletes every set; false when there was none.
    bool Clear();
    std::uint32_t GetSetCount() const { return static_cast<std::uint32_t>(sets_.size()); }

private:
    std::map<std::string, std::unique_ptr<EnvelopeSet>> sets_;
};

// Made on first use; deleted by the engine's teardown or at exit.
EnvelopeSetManager* GetEnvelopeSetManager();
// Null while none exists; never makes one.
EnvelopeSetManager* ExistingEnvelopeSetManager();
void DestroyEnvelopeSetManager();
