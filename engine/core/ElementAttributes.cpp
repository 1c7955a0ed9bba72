/*
 * Answers typed queries by attribute name from one of two sources: a tree element is asked
 * directly, a pull reader is read once into a cache that is then searched. The getters go through
 * Find, which picks the source and fills the cache on first need. Loading moves the reader on, so
 * it must still stand at the element when the first query comes.
 */
#include "core/ElementAttributes.h"

#include "core/DataElement.h"
#include "core/DataReader.h"
#include "core/NameHash.h"
#include "core/StringTable.h"

ElementAttributes::ElementAttributes(const DataElement* element) : element_(element) {}

ElementAttributes::ElementAttributes(DataReader* reader)
    : reader_(reader), cache_(std::make_unique<CachedAttribute[]>(kCacheSize))
{
}

ElementAttributes::~ElementAttributes() = default;

void ElementAttributes::Load()
{
    if (reader_ == nullptr || loaded_)
        return;
    // Copied before the loop because the records share the codec's one name, which moving to an
    // attribute changes.
    if (const DataElementInfo* current = reader_->GetName())
        elementName_.AssignString(current->GetName());
    while (reader_->Next() && reader_->GetNodeType() == DataPullNode::kAttribute)
    {
        // Goes on instead of stopping, so that the reader still gets past the whole list: of 103
        // attributes the last three are read and dropped.
        if (count_ == kCacheSize)
            continue;
        const DataValue& read = *reader_->GetValue();
        CachedAttribute& slot = cache_[count_];
        slot.name.AssignString(read.GetName());
        // Assigns only the TypedValue part. Assigning the whole DataValue would also copy the
        // record's name pointer, and the slot would then refer to the codec's name instead of its
        // own.
        static_cast<TypedValue&>(slot.value) = read;
        slot.value.attributeIndex = read.attributeIndex;
        keys_[count_] = HashName64(slot.name.CStr());
        ++count_;
    }
    loaded_ = true;
}

const DataValue* ElementAttributes::FindCached(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    const std::uint64_t key = HashName64(name);
    // Slots fill in reading order, so the earliest attribute wins when a name is repeated.
    for (std::uint32_t i = 0; i < count_; ++i)
    {
        if (keys_[i] == key)
            return &cache_[i].value;
    }
    return nullptr;
}

const TypedValue* ElementAttributes::Find(const char* name)
{
    if (reader_ == nullptr)
        return element_ != nullptr ? element_->FindAttribute(name) : nullptr;
    Load();
    return FindCached(name);
}

bool ElementAttributes::Has(const char* name)
{
    return Find(name) != nullptr;
}

std::int32_t ElementAttributes::GetInt(const char* name)
{
    const TypedValue* value = Find(name);
    // A stored 0 looks the same as a missing attribute here; Has tells them apart.
    return value != nullptr ? value->GetI32() : 0;
}

std::uint32_t ElementAttributes::GetUInt(const char* name)
{
    const TypedValue* value = Find(name);
    return value != nullptr ? value->GetU32() : 0;
}

float ElementAttributes::GetFloat(const char* name)
{
    const TypedValue* value = Find(name);
    return value != nullptr ? value->GetFloat() : 0.0f;
}

bool ElementAttributes::GetBool(const char* name)
{
    const TypedValue* value = Find(name);
    return value != nullptr && value->GetBool();
}

Vec4Value ElementAttributes::GetVector(const char* name)
{
    if (const TypedValue* value = Find(name))
        return value->GetVector();
    return reader_ != nullptr ? Vec4Value{0, 0, 0, 0} : Vec4Value{0, 1, 0, 0};
}

const char* ElementAttributes::GetString(const char* name)
{
    const TypedValue* value = Find(name);
    if (value == nullptr)
        return nullptr;
    const String& text = value->GetStringValue();
    // Only the single character "0" counts as no string; "00" and an empty text are interned.
    if (text.Length() == 1 && text[0] == '0')
        return nullptr;
    return GetStringTable().Intern(text.CStr());
}
