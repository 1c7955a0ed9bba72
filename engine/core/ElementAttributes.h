#pragma once

#include "core/DataValue.h"
#include "core/String.h"
#include "core/ValueType.h"

#include <array>
#include <cstdint>
#include <memory>

class DataElement;
class DataReader;
class TypedValue;

// Typed access by name to the attributes of one element: of a tree element,
// or of the element a pull reader stands at. In reader mode the first query
// reads the element's attributes into a cache (keyed by name hash) and
// leaves the reader at the node after them. Getters do not check the
// attribute's type.
class ElementAttributes
{
public:
    static constexpr std::uint32_t kCacheSize = 100;

    explicit ElementAttributes(const DataElement* element);
    explicit ElementAttributes(DataReader* reader);
    ~ElementAttributes();
    ElementAttributes(const ElementAttributes&) = delete;
    ElementAttributes& operator=(const ElementAttributes&) = delete;

    // Reader mode only, once. Attributes past the cache's room are read
    // over but not kept.
    void Load();
    const DataValue* FindCached(const char* name) const;
    bool Has(const char* name);

    std::int32_t GetInt(const char* name);
    std::uint32_t GetUInt(const char* name);
    float GetFloat(const char* name);
    bool GetBool(const char* name);
    // A missing vector is (0, 0, 0, 0) in reader mode and (0, 1, 0, 0) in
    // tree mode; callers rely on both.
    Vec4Value GetVector(const char* name);
    // The interned text; null for a missing attribute and for the text "0".
    const char* GetString(const char* name);

    std::uint32_t GetCachedCount() const { return count_; }
    const String& GetElementName() const { return elementName_; }

private:
    struct CachedAttribute
    {
        String name;
        DataValue value{name};
    };

    const TypedValue* Find(const char* name);

    const DataElement* element_ = nullptr;
    DataReader* reader_ = nullptr;
    bool loaded_ = false;
    // Filled from index 0; allocated once, in reader mode.
    std::unique_ptr<CachedAttribute[]> cache_;
    std::array<std::uint64_t, kCacheSize> keys_ = {};
    std::uint32_t count_ = 0;
    String elementName_;
};
