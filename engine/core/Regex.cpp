/*
 * Owns a compiled pattern together with a match array sized by its group count, and runs texts
 * against both. The constructor leaves either both or neither.
 */
#include "core/Regex.h"

#include "core/MemoryManager.h"
#include "core/RegexEngine.h"
#include "core/String.h"

Regex::Regex(const String& pattern)
{
    if (RegexEngine::regcomp(&expression_, pattern.CStr()) != 0)
        return;
    const int entries = RegexEngine::re_nsubexp(expression_);
    if (entries > 0)
        matches_ = static_cast<RegexMatch*>(MemoryManager::Alloc(sizeof(RegexMatch) * static_cast<std::size_t>(entries)));
    if (matches_ == nullptr)
    {
        RegexEngine::regfree(expression_);
        expression_ = nullptr;
        return;
    }
    entryCount_ = entries;
}

Regex::~Regex()
{
    MemoryManager::Free(matches_);
    RegexEngine::regfree(expression_);
}

bool Regex::Match(const String& text)
{
    // A negative result is an error, already printed, and counts as no match.
    return expression_ != nullptr && RegexEngine::regexec(expression_, text.CStr(), entryCount_, matches_) > 0;
}
