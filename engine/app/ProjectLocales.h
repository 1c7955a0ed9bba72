#pragma once

#include "app/Locale.h"

#include "core/String.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The project's locales, by name and in the order they were added, with a
// preference order whose first locale is the current one.
class ProjectLocales
{
public:
    // Made on first use; null only when memory ran out.
    static ProjectLocales* Instance();
    // At teardown.
    static void DeleteInstance();

    // False for an empty name or definition file and for a name already
    // added.
    bool Add(const String& name, const String& definitionFile);
    std::size_t GetCount() const { return inOrder_.size(); }
    // Null outside the table.
    const Locale* Get(std::size_t index) const;
    const Locale* Find(const String& name) const;

    // Null outside the table; index 0 is the current locale.
    const Locale* GetPreferred(std::size_t index) const;
    // Moves the named locale to the front of the preference order, the
    // others keeping theirs. An empty name changes nothing and is true; a
    // name that is no locale is false.
    bool Prefer(const String& name);

private:
    std::map<std::string, std::unique_ptr<Locale>> byName_;
    std::vector<const Locale*> inOrder_;
    std::vector<const Locale*> preferred_;
};
