/*
 * Maps reader names to functions in one process-wide table, filled by registration objects during
 * static initialisation and searched by the drivers before they feed any bytes.
 */
#include "FuzzReaders.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
struct NamedReader
{
    const char* name;
    FuzzReader read;
};

// A fixed table: registrations run before main, before the engine heap is
// set up, so they allocate nothing.
constexpr std::size_t kMaxReaders = 128;

struct ReaderTable
{
    NamedReader readers[kMaxReaders];
    std::size_t count;
};

ReaderTable& Table()
{
    // Function-local, so it is ready whichever file's registrations run first.
    static ReaderTable table{};
    return table;
}
} // namespace

FuzzReaderRegistration::FuzzReaderRegistration(const char* name, FuzzReader read)
{
    ReaderTable& table = Table();
    // Lookup returns the first match, so a duplicate would never be reached.
    if (table.count == kMaxReaders || FindFuzzReader(name) != nullptr)
    {
        std::fprintf(stderr, "cannot register fuzz reader %s\n", name);
        std::abort();
    }
    // Stores only the pointer; the name must outlive the table.
    table.readers[table.count++] = {name, read};
}

FuzzReader FindFuzzReader(const char* name)
{
    const ReaderTable& table = Table();
    for (std::size_t i = 0; i < table.count; ++i)
    {
        if (std::strcmp(table.readers[i].name, name) == 0)
            return table.readers[i].read;
    }
    return nullptr;
}

void FuzzFailure(const char* why)
{
    std::fprintf(stderr, "%s\n", why);
    std::abort();
}
