/*
 * Splits a file-name pattern into elements once, so that many names can be tested without parsing
 * it again. Compile leaves either a single match-all or a sequence closed by kEnd; Matches depends
 * on this, reading the front element unchecked and never testing for the end of the list.
 */
#include "vfs/NameFilter.h"

#include <algorithm>

void NameFilter::Compile(const String& pattern)
{
    pattern_ = pattern;
    elements_.clear();
    const std::string_view text(pattern.CStr(), pattern.Length());
    hasWildcards_ = text.find_first_of("*?") != std::string_view::npos;
    if (text.empty() || text == "*" || text == "*.*")
    {
        elements_.push_back({ElementKind::kMatchAll, {}});
        return;
    }
    for (std::size_t i = 0; i < text.size();)
    {
        if (text[i] == '*' || text[i] == '?')
        {
            elements_.push_back({text[i] == '*' ? ElementKind::kAnyRun : ElementKind::kAnyOne, {}});
            ++i;
            continue;
        }
        // The min covers a pattern with no further wildcard, where the search gives npos.
        // "save*.da?" becomes the literal "save", an any-run, the literal ".da", an any-one and
        // the end.
        const std::size_t end = std::min(text.find_first_of("*?", i), text.size());
        elements_.push_back({ElementKind::kLiteral, std::string(text.substr(i, end - i))});
        i = end;
    }
    elements_.push_back({ElementKind::kEnd, {}});
}

bool NameFilter::Matches(std::string_view name) const
{
    if (name.empty())
        return false;
    if (elements_.front().kind == ElementKind::kMatchAll)
        return true;
    if (!hasWildcards_)
        return name == std::string_view(pattern_.CStr(), pattern_.Length());

    // Walks the elements, remembering the last any-run so that a failed
    // match lets that run take one more character. This tries the same
    // places as trying the rest after every possible run, without the
    // exponential cost of doing it recursively.
    std::size_t element = 0;
    std::size_t place = 0;
    // An index past the last element means that no any-run has been met yet.
    std::size_t runElement = elements_.size();
    std::size_t runPlace = 0;
    for (;;)
    {
        const Element& current = elements_[element];
        bool advanced = false;
        switch (current.kind)
        {
        case ElementKind::kAnyRun:
            runElement = element;
            runPlace = place;
            ++element;
            continue;
        case ElementKind::kAnyOne:
            advanced = place < name.size();
            if (advanced)
                ++place;
            break;
        case ElementKind::kLiteral:
            // place never passes name.size(), so substr cannot throw; near the end it gives a
            // shorter piece, which fails to match.
            advanced = name.substr(place, current.literal.size()) == current.literal;
            if (advanced)
                place += current.literal.size();
            break;
        case ElementKind::kEnd:
            if (place == name.size())
                return true;
            break;
        case ElementKind::kMatchAll:
            return true;
        }
        if (advanced)
        {
            ++element;
            continue;
        }
        if (runElement == elements_.size() || runPlace >= name.size())
            return false;
        // For "*ab" on "aab" the run first takes nothing and "ab" fails against "aa"; it then
        // takes one character and "ab" fits at place 1.
        element = runElement + 1;
        place = ++runPlace;
    }
}
