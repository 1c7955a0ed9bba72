/*
 * Walks the modules loaded in the process and pins those whose names mark them as the driver or
 * its code generator.
 */
#include "platform/GlDriverModules.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace
{
int PinDriverModule(dl_phdr_info* info, std::size_t, void*)
{
    const char* name = info->dlpi_name;
    // RTLD_NOLOAD touches only modules already loaded; RTLD_NODELETE then keeps them.
    if (name != nullptr && (std::strstr(name, "_dri.so") != nullptr || std::strstr(name, "libLLVM") != nullptr))
        dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    // Zero lets the walk go on.
    return 0;
}
} // namespace

void KeepGlDriverLoaded() { dl_iterate_phdr(PinDriverModule, nullptr); }
