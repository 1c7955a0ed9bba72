/*
 * Adds and removes handlers in vectors the caller owns, keeping their order and telling by the
 * result whether the list changed. Both push_back and erase invalidate iterators, so a list must
 * not be changed through these while a loop walks it.
 */
#pragma once

#include <algorithm>
#include <vector>

// Lists of {userData, function} handlers; an entry is known by both fields
// and a null function is never taken.
namespace HandlerList
{
    // One function with two different userData values makes two entries, so it can serve several
    // objects in the same list.
    template <typename Entry>
    bool Same(const Entry& first, const Entry& second)
    {
        return first.function == second.function && first.userData == second.userData;
    }

    template <typename Entry>
    bool Contains(const std::vector<Entry>& list, const Entry& handler)
    {
        return std::any_of(list.begin(), list.end(), [&handler](const Entry& entry) { return Same(entry, handler); });
    }

    // Only into an empty list.
    template <typename Entry>
    bool AddOnly(std::vector<Entry>& list, const Entry& handler)
    {
        if (!handler.function || !list.empty())
            return false;
        list.push_back(handler);
        return true;
    }

    template <typename Entry>
    bool AddUnique(std::vector<Entry>& list, const Entry& handler)
    {
        if (!handler.function || Contains(list, handler))
            return false;
        list.push_back(handler);
        return true;
    }

    template <typename Entry>
    bool Remove(std::vector<Entry>& list, const Entry& handler)
    {
        const auto found =
            std::find_if(list.begin(), list.end(), [&handler](const Entry& entry) { return Same(entry, handler); });
        if (!handler.function || found == list.end())
            return false;
        // Takes out the first match alone, which is enough where AddUnique filled the list.
        list.erase(found);
        return true;
    }
}
