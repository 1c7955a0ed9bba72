/*
 * Creates the shared generator on the first call, with the default seed.
 */
#include "core/RuntimeRandom.h"

RuntimeRandom& GetRuntimeRandom()
{
    static RuntimeRandom random;
    return random;
}
