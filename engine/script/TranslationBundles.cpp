/*
 * Fills named bundles from XML or binary data documents and looks texts up by the 64-bit hash of
 * their key. AddBundle has to come before Load, which creates no bundle itself. To change
 * language, the owner takes the names from GetBaseFileNames, empties the bundle with ClearTexts
 * and loads each file again. All of this works on one process-wide object.
 */
#include "script/TranslationBundles.h"

#include "core/BinaryDataCodec.h"
#include "core/DataReader.h"
#include "core/DataValue.h"
#include "core/NameHash.h"
#include "core/Stream.h"
#include "core/XmlDataCodec.h"
#include "vfs/DataFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
    std::unique_ptr<DataCodec> TranslationCodecFor(std::int32_t dataFormat)
    {
        if (dataFormat == PT_TML)
            return std::make_unique<XmlDataCodec>();
        return std::make_unique<BinaryDataCodec>();
    }
}

TranslationBundles& TranslationBundles::Get()
{
    static TranslationBundles bundles;
    return bundles;
}

void TranslationBundles::AddBundle(const String& name)
{
    bundles_.try_emplace(std::string(name.CStr(), name.Length()));
}

bool TranslationBundles::Load(const String& bundleName, const String& baseFileName, std::unique_ptr<Stream> stream,
                              std::int32_t dataFormat)
{
    Bundle* bundle = FindBundle(bundleName);
    if (bundle == nullptr)
        return false;
    // Loading a file again in another language keeps it listed once.
    const auto& names = bundle->baseFileNames;
    // The comparison is exact, so "Menu" and "menu" count as two files.
    if (std::none_of(names.begin(), names.end(), [&baseFileName](const String& name) {
            return std::strcmp(name.CStr(), baseFileName.CStr()) == 0;
        }))
        bundle->baseFileNames.push_back(baseFileName);
    // The name is already listed here, so a file that has no stream in this language still turns
    // up in GetBaseFileNames for a later reload.
    if (stream == nullptr)
        return true;

    DataReader reader(stream.get(), TranslationCodecFor(dataFormat));
    // Until the reader is open, the unique_ptr still owns the stream and deletes it on this
    // return. Releasing it any earlier would leak it.
    if (!reader.IsOpen())
        return true;
    // The reader closes and deletes the stream from here on.
    stream.release();

    // The key carries over from one attribute to the next: key "a" followed by values "x" and "y"
    // stores "x" and then replaces it with "y". A value that comes before the first key is
    // dropped.
    std::uint64_t key = 0;
    bool haveKey = false;
    while (reader.Next())
    {
        if (reader.GetNodeType() != DataPullNode::kAttribute)
            continue;
        const DataValue& value = *reader.GetValue();
        if (value.GetType() != ValueType::STR)
            continue;
        const char* name = value.GetName().CStr();
        if (std::strcmp(name, "key") == 0)
        {
            key = HashName64(value.GetString());
            haveKey = true;
        }
        else if (std::strcmp(name, "value") == 0 && haveKey)
        {
            WString text;
            text.AssignUtf8String(value.GetStringValue());
            // A key that is already present gets the new text, so the file loaded last wins.
            bundle->texts[key] = std::move(text);
        }
    }
    reader.Close();
    return true;
}

// The returned pointer leads into the bundle's map. Loading other keys leaves it valid, loading
// the same key again changes the text behind it, and ClearTexts or Clear leaves it dangling.
const WString* TranslationBundles::Find(const char* key, const String& bundleName) const
{
    const std::uint64_t hash = HashName64(key);
    if (!bundleName.IsEmpty())
    {
        const Bundle* bundle = FindBundle(bundleName);
        if (bundle == nullptr)
            return nullptr;
        const auto found = bundle->texts.find(hash);
        return found != bundle->texts.end() ? &found->second : nullptr;
    }
    // The map is sorted by name, so when bundles "a" and "b" both hold the key, the text from "a"
    // is returned, whichever was added first.
    for (const auto& [name, bundle] : bundles_)
    {
        const auto found = bundle.texts.find(hash);
        if (found != bundle.texts.end())
            return &found->second;
    }
    return nullptr;
}

std::vector<String> TranslationBundles::GetBaseFileNames(const String& bundleName) const
{
    const Bundle* bundle = FindBundle(bundleName);
    return bundle != nullptr ? bundle->baseFileNames : std::vector<String>();
}

std::vector<String> TranslationBundles::GetBundleNames() const
{
    std::vector<String> names;
    for (const auto& entry : bundles_)
        names.emplace_back(entry.first.c_str());
    return names;
}

void TranslationBundles::ClearTexts(const String& bundleName)
{
    if (Bundle* bundle = FindBundle(bundleName))
        bundle->texts.clear();
}

void TranslationBundles::Clear()
{
    bundles_.clear();
}

TranslationBundles::Bundle* TranslationBundles::FindBundle(const String& name)
{
    const auto found = bundles_.find(std::string(name.CStr(), name.Length()));
    return found != bundles_.end() ? &found->second : nullptr;
}

const TranslationBundles::Bundle* TranslationBundles::FindBundle(const String& name) const
{
    const auto found = bundles_.find(std::string(name.CStr(), name.Length()));
    return found != bundles_.end() ? &found->second : nullptr;
}
