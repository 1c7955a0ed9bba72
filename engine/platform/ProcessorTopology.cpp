/*
 * Counts logical processors and cores from the text files under a CPU folder. CountFrom does the
 * reading for the folder it is given; Detect runs it on the system's own folder and then corrects
 * the result with the online count from sysconf.
 */
#include "platform/ProcessorTopology.h"

#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

namespace
{
    bool ReadNumber(const char* path, long& value)
    {
        FILE* file = std::fopen(path, "r");
        if (file == nullptr)
            return false;
        const bool read = std::fscanf(file, "%ld", &value) == 1;
        std::fclose(file);
        return read;
    }

    // Accepts "cpu0" and "cpu12" but not "cpu" or "cpufreq".
    bool IsCpuEntry(const char* name)
    {
        if (std::strncmp(name, "cpu", 3) != 0 || name[3] == '\0')
            return false;
        for (const char* digit = name + 3; *digit != '\0'; ++digit)
            if (!std::isdigit(static_cast<unsigned char>(*digit)))
                return false;
        return true;
    }
}

ProcessorCounts ProcessorTopology::CountFrom(const char* cpuFolder)
{
    ProcessorCounts counts;
    DIR* folder = opendir(cpuFolder);
    if (folder == nullptr)
        return counts;
    std::set<std::pair<long, long>> cores;
    char path[512];
    while (const dirent* entry = readdir(folder))
    {
        if (!IsCpuEntry(entry->d_name))
            continue;
        long package = 0;
        long core = 0;
        std::snprintf(path, sizeof(path), "%s/%s/topology/physical_package_id", cpuFolder, entry->d_name);
        // A processor missing either number is left out of both counts.
        if (!ReadNumber(path, package))
            continue;
        std::snprintf(path, sizeof(path), "%s/%s/topology/core_id", cpuFolder, entry->d_name);
        if (!ReadNumber(path, core))
            continue;
        ++counts.logical;
        // Core numbers can repeat between packages, so the pair is the key. Two packages with one
        // core of two threads each give 4 logical processors and 2 cores.
        cores.insert({package, core});
    }
    closedir(folder);
    counts.cores = static_cast<std::int32_t>(cores.size());
    return counts;
}

ProcessorCounts ProcessorTopology::Detect()
{
    ProcessorCounts counts = CountFrom("/sys/devices/system/cpu");
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    if (online > 0)
        counts.logical = static_cast<std::int32_t>(online);
    // Keeps cores within the logical count: 8 cores read with 4 processors online become 4.
    if (counts.cores == 0 || counts.cores > counts.logical)
        counts.cores = counts.logical;
    return counts;
}
