/*
 * Keeps an element's data block and its uniquely named attributes. SetData is the one place that
 * installs a block, and ReleaseData frees it only if the element owns it. The typed Add methods go
 * through AddWith to AddAttribute, which rejects duplicate names with FindNamed. That search scans
 * the vector while attributes are few and uses the byName_ index once it exists. The index only
 * points at attributes that the vector owns, so adding and removing must update both.
 */
#include "core/DataElement.h"

#include "core/MemoryManager.h"
#include "core/Prefetch.h"

#include <algorithm>
#include <cstring>

namespace
{
    // Gives null if the allocation fails, which SetData turns into an element without a block.
    void* CopyToHeap(const void* data, std::uint32_t length)
    {
        void* copy = MemoryManager::Alloc(length);
        if (copy != nullptr)
            std::memcpy(copy, data, length);
        return copy;
    }
}

DataElement::DataElement(const char* name, const void* data, std::uint32_t length, bool copy, ValueType dataType)
    : DataNode(DataNodeType::kElement, name), dataType_(dataType)
{
    // The result is dropped here: after a failed copy the element exists with length 0 but keeps
    // the data type it was given.
    SetData(data, length, copy);
}

DataElement::DataElement(std::string_view name) : DataNode(DataNodeType::kElement, name)
{
}

DataElement::DataElement(std::uint32_t nodeType, const char* name) : DataNode(nodeType, name) {}

DataElement::~DataElement()
{
    ReleaseData();
}

void DataElement::PrefetchOwned(int stepsAhead) const
{
    DataNode::PrefetchOwned(stepsAhead);
    // Caps the work per node: an element with 40 attributes has 16 fetched ahead, one with 3 has
    // 3. The later steps read the attribute pointers and then the attributes, so each relies on
    // the step before it.
    const std::size_t prefetched = std::min(attributes_.size(), kPrefetchedAttributes);
    if (stepsAhead == kFetchOwnBlocks)
    {
        PrefetchLine(attributes_.data());
        PrefetchLine(data_);
    }
    else if (stepsAhead == kFetchAttributes)
    {
        for (std::size_t i = 0; i < prefetched; ++i)
            PrefetchBytes(attributes_[i].get(), sizeof(DataAttribute));
    }
    else if (stepsAhead == kFetchAttributeTexts)
    {
        for (std::size_t i = 0; i < prefetched; ++i)
        {
            PrefetchLine(attributes_[i]->GetName().CStr());
            PrefetchLine(attributes_[i]->GetStringValue().CStr());
        }
    }
}

void DataElement::ReleaseData()
{
    // The const is cast away only for a block the element owns; a borrowed one is merely
    // forgotten. Clearing the flag and the pointer makes a second call harmless, but dataLength_
    // is left for the caller to set.
    if (ownsData_)
        MemoryManager::Free(const_cast<void*>(data_));
    ownsData_ = false;
    data_ = nullptr;
}

bool DataElement::SetData(const void* data, std::uint32_t length, bool copy)
{
    // Copy before releasing: the new block may lie inside the old one.
    const bool copies = data != nullptr && copy && length != 0;
    const void* block = copies ? CopyToHeap(data, length) : data;
    ReleaseData();
    // Reached for null data and for a failed copy alike. The old block is already gone in both
    // cases, so the length must drop to 0 with it.
    if (block == nullptr)
    {
        dataLength_ = 0;
        return false;
    }
    data_ = block;
    dataLength_ = length;
    // Ownership follows what was actually done, not the copy argument: a non-null pointer with
    // length 0 is kept as borrowed even if a copy was asked for.
    ownsData_ = copies;
    return true;
}

DataAttribute* DataElement::GetAttribute(std::int32_t index) const
{
    // The sign is tested first, because -1 cast to unsigned would be a huge number; after that the
    // cast compares like with like.
    if (index < 0 || static_cast<std::uint32_t>(index) >= attributes_.size())
        return nullptr;
    return attributes_[static_cast<std::size_t>(index)].get();
}

DataAttribute* DataElement::FindAttribute(const char* name) const
{
    if (name == nullptr || name[0] == '\0')
        return nullptr;
    return FindNamed(name);
}

// Unlike FindAttribute this accepts an empty name, since AddAttribute also uses it to check the
// names of new attributes.
DataAttribute* DataElement::FindNamed(std::string_view name) const
{
    if (byName_)
    {
        const auto found = byName_->find(name);
        return found != byName_->end() ? found->second : nullptr;
    }
    for (const auto& attribute : attributes_)
    {
        // Names of one element mostly differ in their last character.
        const String& other = attribute->GetName();
        // Length and last character are compared before the whole name, so "item1" and "item2"
        // differ at once. The test for an empty name keeps back() from being called on an empty
        // view.
        if (other.Length() == name.size() && (name.empty() || other[other.Length() - 1] == name.back()) &&
            std::string_view(other.CStr(), other.Length()) == name)
            return attribute.get();
    }
    return nullptr;
}

bool DataElement::AddAttribute(DataAttribute* attribute)
{
    if (attribute == nullptr)
        return false;
    const String& name = attribute->GetName();
    // The view points into the attribute's own name, not into a copy, so an index entry is valid
    // only while that attribute lives.
    const std::string_view key(name.CStr(), name.Length());
    if (FindNamed(key) != nullptr)
        return false;
    attributes_.emplace_back(attribute);
    if (byName_)
    {
        byName_->emplace(key, attribute);
    }
    else if (attributes_.size() >= kIndexedCount)
    {
        // The 16th attribute builds the index from the whole vector, itself included; later ones
        // are added singly above. Once built, the index stays even if removals bring the count
        // below 16.
        byName_ = std::make_unique<std::unordered_map<std::string_view, DataAttribute*>>();
        for (const auto& present : attributes_)
            byName_->emplace(std::string_view(present->GetName().CStr(), present->GetName().Length()), present.get());
    }
    return true;
}

bool DataElement::RemoveAttribute(DataAttribute* attribute)
{
    const auto found = std::find_if(attributes_.begin(), attributes_.end(),
                                    [attribute](const auto& entry) { return entry.get() == attribute; });
    if (attribute == nullptr || found == attributes_.end())
        return false;
    // The index entry has to go while the attribute still exists, because its key views the
    // attribute's name and the caller may destroy the attribute after this returns.
    if (byName_)
        byName_->erase(std::string_view(attribute->GetName().CStr(), attribute->GetName().Length()));
    // Releasing first leaves an empty pointer in the slot; erasing it directly would destroy the
    // attribute the caller is about to receive.
    static_cast<void>(found->release());
    attributes_.erase(found);
    return true;
}

bool DataElement::RemoveAttributeByName(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return false;
    // RemoveAttribute passes ownership back, so the attribute is deleted here. A name that isn't
    // found still counts as success.
    DataAttribute* attribute = FindAttribute(name);
    if (attribute != nullptr && RemoveAttribute(attribute))
        delete attribute;
    return true;
}

// Shared by the typed Add methods: the setter fills in the value before the attribute is offered
// to the element.
template <typename Setter>
void DataElement::AddWith(const char* name, Setter set)
{
    auto attribute = std::make_unique<DataAttribute>(name);
    set(*attribute);
    // The local pointer gives up the attribute only once the element has taken it. Adding "size"
    // as 1 and then as 2 therefore destroys the second attribute and leaves 1.
    if (AddAttribute(attribute.get()))
        static_cast<void>(attribute.release());
}

void DataElement::AddChr(const char* name, std::int8_t value) { AddWith(name, [&](DataAttribute& a) { a.SetChr(value); }); }
void DataElement::AddByte(const char* name, std::uint8_t value) { AddWith(name, [&](DataAttribute& a) { a.SetByte(value); }); }
void DataElement::AddI16(const char* name, std::int16_t value) { AddWith(name, [&](DataAttribute& a) { a.SetI16(value); }); }
void DataElement::AddU16(const char* name, std::uint16_t value) { AddWith(name, [&](DataAttribute& a) { a.SetU16(value); }); }
void DataElement::AddHf1(const char* name, std::uint16_t pattern) { AddWith(name, [&](DataAttribute& a) { a.SetHf1(pattern); }); }
void DataElement::AddHf2(const char* name, std::uint32_t patterns) { AddWith(name, [&](DataAttribute& a) { a.SetHf2(patterns); }); }
void DataElement::AddHf4(const char* name, std::uint64_t patterns) { AddWith(name, [&](DataAttribute& a) { a.SetHf4(patterns); }); }
void DataElement::AddFloat(const char* name, float value) { AddWith(name, [&](DataAttribute& a) { a.SetFloat(value); }); }
void DataElement::AddI32(const char* name, std::int32_t value) { AddWith(name, [&](DataAttribute& a) { a.SetI32(value); }); }
void DataElement::AddU32(const char* name, std::uint32_t value) { AddWith(name, [&](DataAttribute& a) { a.SetU32(value); }); }
void DataElement::AddBool(const char* name, bool value) { AddWith(name, [&](DataAttribute& a) { a.SetBool(value); }); }
void DataElement::AddString(const char* name, const char* text) { AddWith(name, [&](DataAttribute& a) { a.SetString(text); }); }
void DataElement::AddI64(const char* name, std::int64_t value) { AddWith(name, [&](DataAttribute& a) { a.SetI64(value); }); }
void DataElement::AddU64(const char* name, std::uint64_t value) { AddWith(name, [&](DataAttribute& a) { a.SetU64(value); }); }
void DataElement::AddVector(const char* name, Vec4Value value) { AddWith(name, [&](DataAttribute& a) { a.SetVector(value); }); }
void DataElement::AddMatrix(const char* name, const float* values) { AddWith(name, [&](DataAttribute& a) { a.SetMatrix(values); }); }
void DataElement::AddEnum(const char* name, const char* text) { AddWith(name, [&](DataAttribute& a) { a.SetEnum(text); }); }
void DataElement::AddGuid(const char* name, GuidValue value) { AddWith(name, [&](DataAttribute& a) { a.SetGuid(value); }); }
