#include "FuzzReaders.h"

#include "script/ScriptCheck.h"
#include "script/ScriptManager.h"

#include <sstream>
#include <string>
#include <vector>

namespace
{
// Scans the bytes as a script text. Every record is a run of the text's own
// bytes; parameters stand at depth 0 and statements inside braces. Returns
// the number of records.
std::uint32_t ScanScriptDeclarations(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<ScriptDeclaration> found = GetScriptManager()->ScanDeclarations(text.data(), text.size());
    for (const ScriptDeclaration& declaration : found)
    {
        if (declaration.text.empty() || text.find(declaration.text) == std::string::npos)
            FuzzFailure("a declaration that is not a part of the text");
        if (declaration.depth < 0)
            FuzzFailure("a declaration outside every function");
    }
    return static_cast<std::uint32_t>(found.size());
}

// Configures a check engine from the bytes as a script interface file and
// builds a small script against it. Returns the number of messages.
std::uint32_t CheckAgainstInterface(const std::uint8_t* data, std::size_t size)
{
    std::istringstream interfaceText(std::string(reinterpret_cast<const char*>(data), size));
    static const std::vector<std::string> texts = {
        "int total = 0;\nvoid main()\n{\n    string s = \"text\";\n    vector_int v(2);\n    total += s.length();\n}\n"};
    static const std::vector<std::string> names = {"main.as"};
    return static_cast<std::uint32_t>(CheckScriptSections(interfaceText, "fuzz", texts, names).size());
}

const FuzzReaderRegistration declarations("ScriptDeclarations", ScanScriptDeclarations);
const FuzzReaderRegistration interface("ScriptInterface", CheckAgainstInterface);
} // namespace
