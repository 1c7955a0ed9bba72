#include "FuzzReaders.h"

#include "EsslToHlsl.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
void Stop(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
    std::abort();
}

// The promises of one translation: success gives well-formed text and no
// line starting with '#', failure leaves the output alone and says why.
void CheckTranslation(bool ok, const std::string& hlsl, const std::string& log)
{
    static const std::string kEnd = "\n// EOF\n\n";
    if (!ok)
    {
        if (hlsl != "untouched" || log.empty())
            Stop("a failed translation wrote its output or gave no reason", log);
        return;
    }
    if (hlsl.size() < kEnd.size() || hlsl.compare(hlsl.size() - kEnd.size(), kEnd.size(), kEnd) != 0 ||
        hlsl[0] == '#' || hlsl.find("\n#") != std::string::npos)
        Stop("a translation is not well formed", hlsl);
}

// Translates the text up to the first NUL byte as a vertex shader, then as a
// fragment shader whose varyings follow the vertex shader's, as linking
// does. Returns the length of the HLSL made. The HLSL is not compiled here:
// the ShaderCompile reader follows a text through the whole compile.
std::uint32_t TranslateShader(const std::uint8_t* data, std::size_t size)
{
    const std::string essl(reinterpret_cast<const char*>(data), size);
    std::uint32_t made = 0;
    vitrel::ShaderIORecords reference;
    for (const bool fragment : {false, true})
    {
        std::string hlsl = "untouched";
        std::string log;
        vitrel::ShaderIORecords secondary;
        vitrel::ShaderIORecords primary = reference;
        const bool ok = vitrel::TranslateESSLToHLSL(essl.c_str(), &hlsl, &log, fragment, &primary, &secondary);
        CheckTranslation(ok, hlsl, log);
        if (fragment && !secondary.empty())
            Stop("a fragment shader has secondary records", hlsl);
        if (!ok)
            continue;
        made += static_cast<std::uint32_t>(hlsl.size());
        if (!fragment)
            reference = secondary;
    }
    return made;
}

const FuzzReaderRegistration esslTranslationRegistration("EsslTranslation", TranslateShader);
} // namespace
