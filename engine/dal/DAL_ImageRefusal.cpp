/*
 * Sends each refusal message to the innermost FileScope of the calling thread, found through a
 * thread-local pointer. Scopes form a stack linked by outer_, so they must end in reverse order on
 * the thread that made them.
 */
#include "dal/DAL_ImageRefusal.h"

#include <cstdarg>
#include <cstdio>

namespace
{
    thread_local DAL_ImageRefusal::FileScope* currentImageScope = nullptr;
}

DAL_ImageRefusal::FileScope::FileScope(const String& name) : outer_(currentImageScope), name_(name)
{
    currentImageScope = this;
}

DAL_ImageRefusal::FileScope::FileScope(const String& name, std::string& kept) : FileScope(name)
{
    kept_ = &kept;
}

DAL_ImageRefusal::FileScope::~FileScope()
{
    currentImageScope = outer_;
}

void DAL_ImageRefusal::FileScope::Refused(const char* reason)
{
    if (!reported_)
        DAL_ImageRefusal::Report("refused: %s", reason);
}

void DAL_ImageRefusal::Report(const char* format, ...)
{
    // Longer messages are cut to 511 characters.
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    FileScope* scope = currentImageScope;
    if (scope == nullptr)
    {
        std::fprintf(stderr, "%s\n", text);
        return;
    }
    const bool first = !scope->reported_;
    scope->reported_ = true;
    // With kept_ set, the first message is stored and later ones are dropped; otherwise every
    // message is printed.
    if (scope->kept_ != nullptr)
    {
        if (first)
            *scope->kept_ = text;
        return;
    }
    std::fprintf(stderr, "Texture [%s]: %s\n", scope->name_.CStr(), text);
}
