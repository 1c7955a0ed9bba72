/*
 * Changes environment variables of the whole process and, when destroyed, restores what each
 * change replaced.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Sets or removes environment variables until it goes.
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    ~ScopedEnvironment()
    {
        // Newest first, so a variable changed twice ends as it began: unset, then "1", then "2"
        // goes back to "1", then to unset.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
        {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

    void Set(const char* name, const std::string& value)
    {
        Save(name);
        setenv(name, value.c_str(), 1);
    }

    void Unset(const char* name)
    {
        Save(name);
        unsetenv(name);
    }

private:
    void Save(const char* name)
    {
        const char* old = std::getenv(name);
        // Copied, since a later setenv may invalidate the pointer. An empty optional means unset,
        // unlike an empty value.
        saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
