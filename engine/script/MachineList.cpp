/*
 * Turns an XML machine list into the template paths it names. ReadPaths joins the list's own path,
 * parses the document, checks root and type, then filters and joins each entry in turn. A bad
 * document gives no paths and a bad entry drops only itself, so the caller cannot tell an
 * unreadable list from an empty one.
 */
#include "script/MachineList.h"

#include "script/ScriptXml.h"
#include "vfs/ConfinedPath.h"
#include "vfs/DataFormat.h"
#include "vfs/Path.h"

#include <cstring>
#include <memory>

namespace
{
    // Root, type and element names of a machine list are compared without
    // regard to ASCII case.
    bool SameLetters(const char* text, const char* expected)
    {
        return text && Path::Lowered(String(text)) == Path::Lowered(String(expected));
    }
}

std::string MachineList::Join(const char* folder, const char* name)
{
    std::string path = folder ? folder : "";
    // No separator is added, so "data" and "a.xml" give "dataa.xml"; the folder must bring its
    // own. The name must not be null.
    path += name;
    return path.size() <= kMaxPath ? path : std::string();
}

bool MachineList::StaysInFolder(const char* path)
{
    return path && !std::strstr(path, "://") && ConfinedPath::StaysInsideRoot(String(path));
}

std::vector<std::string> MachineList::ReadPaths(const char* file, const char* folder)
{
    std::vector<std::string> paths;
    if (!file)
        return paths;
    const std::string listPath = Join(folder, file);
    const std::unique_ptr<XmlNode> document = listPath.empty() ? nullptr : ScriptXml::ReadFile(listPath.c_str(), PT_TML);
    const XmlNode* root = document ? ScriptXml::RootOf(*document) : nullptr;
    if (!root || !SameLetters(root->GetValue().CStr(), "SCRIPT") || !SameLetters(ScriptXml::Text(*root, "type"), kType))
        return paths;
    for (const XmlNode* element = root->GetFirstChildElement(); element; element = ScriptXml::NextElement(*element))
    {
        const char* path = ScriptXml::Text(*element, "path");
        if (!SameLetters(element->GetValue().CStr(), "MACHINE") || !path)
            continue;
        // Paths come from data: they must not reach files outside the folder.
        std::string joined = StaysInFolder(path) ? Join(folder, path) : std::string();
        // Empty stands for both refusals: leaving the folder and exceeding kMaxPath.
        if (!joined.empty())
            paths.push_back(std::move(joined));
    }
    return paths;
}
