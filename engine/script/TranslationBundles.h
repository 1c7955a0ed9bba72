#pragma once

#include "core/String.h"
#include "core/WString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Stream;

// The program's named sets of translated texts. A bundle maps the name hash
// of a key to its UTF-16 text and remembers the base file names loaded into
// it, so that its owner can empty it and load the same files again in
// another language.
class TranslationBundles
{
public:
    static TranslationBundles& Get();

    // A new, empty bundle; an existing bundle of that name is kept as it is.
    void AddBundle(const String& name);
    // Reads a data document of "key" and "value" attribute pairs into the
    // bundle: format PT_TML is the XML form, any other the binary form.
    // Values are UTF-8; ill-formed bytes become U+FFFD. The stream is taken
    // whatever the outcome. False when no bundle has that name.
    bool Load(const String& bundleName, const String& baseFileName, std::unique_ptr<Stream> stream,
              std::int32_t dataFormat);
    // The key's text in the named bundle, or in the first bundle holding the
    // key when the name is empty; null when none has it.
    const WString* Find(const char* key, const String& bundleName = String()) const;

    // The base file names loaded into the bundle, in load order; empty for
    // an unknown bundle.
    std::vector<String> GetBaseFileNames(const String& bundleName) const;
    // The names of every bundle.
    std::vector<String> GetBundleNames() const;
    // Forgets the bundle's texts and keeps its base file names.
    void ClearTexts(const String& bundleName);
    // Forgets every bundle.
    void Clear();

private:
    struct Bundle
    {
        std::vector<String> baseFileNames;
        std::map<std::uint64_t, WString> texts;
    };

    Bundle* FindBundle(const String& name);
    const Bundle* FindBundle(const String& name) const;

    std::map<std::string, Bundle> bundles_;
};
