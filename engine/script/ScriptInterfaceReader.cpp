#include "script/ScriptInterfaceReader.h"

#include "script/ScriptTextGuard.h"

#include <angelscript/scripthelper.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <map>
#include <sstream>
#include <string_view>
#include <vector>

using namespace AngelScript;

namespace
{
    // The tokens that follow each entry's keyword.
    const std::map<std::string, int>& ArgumentCounts()
    {
        static const std::map<std::string, int> counts = {
            {"namespace", 1}, {"access", 1},  {"objtype", 2},    {"objbeh", 3},   {"objmthd", 2},
            {"objprop", 4},   {"intf", 1},    {"intfmthd", 2},   {"func", 1},     {"prop", 1},
            {"strfactory", 1}, {"defarray", 1}, {"enum", 1},     {"enumval", 3},  {"typedef", 2},
            {"funcdef", 1},
        };
        return counts;
    }

    // The engine formats the message of a refused registration, which names
    // the entry's arguments, into 255 bytes, and overruns its own argument
    // list when the text is longer. The fixed text, the longest function
    // name and the longest result a registration gives leave this much.
    constexpr std::size_t kLongestArguments = 145;

    constexpr const char* kCutShort = "The script interface ends inside an entry";
    constexpr const char* kTooLong = "The script interface has an entry too long for the engine to report";

    constexpr const char* kUnknownBehaviour = "The script interface names a behaviour the engine does not know";
    constexpr const char* kNotATypeName = "The script interface names an object type that is not a plain name";

    std::string_view Unquoted(const std::string& token)
    {
        return token.size() < 2 ? std::string_view() : std::string_view(token).substr(1, token.size() - 2);
    }


    bool IsBehaviour(const std::string& token)
    {
        // The reader's own conversion keeps the low 32 bits.
        const auto behaviour = static_cast<std::int32_t>(std::atol(token.c_str()));
        return behaviour >= 0 && behaviour < asBEHAVE_MAX;
    }

    // Engine properties whose value the reader neither reads nor applies.
    bool ReaderSkipsValueOf(std::int32_t property)
    {
        return property == asEP_COPY_SCRIPT_SECTIONS || property == asEP_MAX_STACK_SIZE ||
               property == asEP_INIT_GLOBAL_VARS_AFTER_BUILD || property == asEP_EXPAND_DEF_ARRAY_TO_TMPL ||
               property == asEP_AUTO_GARBAGE_COLLECT;
    }
}

bool ScriptInterfaceReader::Read(std::istream& text, const char* name)
{
    // The add-on's reader gets the text as it would see it itself, so that
    // what is checked is what it reads.
    const std::string config = AsReaderSees(text);
    std::istringstream whole(config);
    std::istringstream again(config);
    if (const char* problem = FindProblem(AsReaderSees(again)))
    {
        engine_.WriteMessage(name, 0, 0, asMSGTYPE_ERROR, problem);
        return false;
    }
    try
    {
        return ConfigEngineFromStream(&engine_, whole, name, &strings_) >= 0;
    }
    catch (const std::exception& error)
    {
        const std::string message = std::string("The script interface cannot be read: ") + error.what();
        engine_.WriteMessage(name, 0, 0, asMSGTYPE_ERROR, message.c_str());
        return false;
    }
}

std::string ScriptInterfaceReader::AsReaderSees(std::istream& lines)
{
    char buffer[1000];
    std::string config;
    do
    {
        lines.getline(buffer, sizeof buffer);
        config += buffer;
        config += "\n";
    } while (!lines.eof() && lines.good());
    return config;
}

const char* ScriptInterfaceReader::FindProblem(const std::string& config)
{
    // The reader starts from the engine as it is now.
    std::map<asEEngineProp, asPWORD> before;
    const char* problem = WalkEntries(config, before);
    for (const auto& [property, value] : before)
        engine_.SetEngineProperty(property, value);
    return problem;
}

const char* ScriptInterfaceReader::WalkEntries(const std::string& config, std::map<asEEngineProp, asPWORD>& before)
{
    std::size_t position = 0;
    while (position < config.size())
    {
        const std::string keyword = NextToken(config, position);
        int arguments = 0;
        if (keyword == "ep")
        {
            if (position > config.size())
                return kCutShort;
            // The reader's own conversion keeps the low 32 bits.
            const auto property = static_cast<std::int32_t>(std::atol(NextToken(config, position).c_str()));
            if (ReaderSkipsValueOf(property))
                continue;
            if (position > config.size())
                return kCutShort;
            // The reader applies it before its next entry, and some
            // properties change how the text splits into tokens.
            std::istringstream value(NextToken(config, position));
            asPWORD setting = 0;
            value >> setting;
            // The engine has nothing under any other number.
            if (property < 0 || property >= asEP_LAST_PROPERTY)
                continue;
            const auto known = static_cast<asEEngineProp>(property);
            before.emplace(known, engine_.GetEngineProperty(known));
            engine_.SetEngineProperty(known, setting);
            continue;
        }
        if (const auto found = ArgumentCounts().find(keyword); found != ArgumentCounts().end())
            arguments = found->second;
        std::vector<std::string> tokens;
        std::size_t length = 0;
        for (int argument = 0; argument < arguments; ++argument)
        {
            if (position > config.size())
                return kCutShort;
            tokens.push_back(NextToken(config, position));
            length += tokens.back().size();
        }
        if (length > kLongestArguments)
            return kTooLong;
        // Names and declarations reach the engine without their quotes.
        const ScriptTextGuard guard(engine_);
        for (const std::string& token : tokens)
        {
            if (token.size() < 2)
                continue;
            if (const char* problem = guard.FindProblem(token.data() + 1, token.size() - 2))
                return problem;
        }
        // The engine stops the program on a behaviour number it does not know.
        if (keyword == "objbeh" && !IsBehaviour(tokens[1]))
            return kUnknownBehaviour;
        if (keyword == "objtype" && !IsTypeName(Unquoted(tokens[0])))
            return kNotATypeName;
    }
    return nullptr;
}

// An object type is a name, or a template's name with its parameters.
// Anything else that still parses as a known type (a comment or a space
// after it) makes the engine take it for a template instance and stop, and
// a keyword such as "float" makes it fault.
bool ScriptInterfaceReader::IsTypeName(std::string_view name) const
{
    asUINT length = 0;
    if (name.empty() || engine_.ParseToken(name.data(), name.size(), &length) != asTC_IDENTIFIER)
        return false;
    const std::string_view parameters = name.substr(length);
    return parameters.empty() ||
           (parameters.front() == '<' && parameters.back() == '>' && parameters.find('/') == std::string_view::npos);
}

std::string ScriptInterfaceReader::NextToken(const std::string& config, std::size_t& position) const
{
    asUINT length = 0;
    asETokenClass kind = engine_.ParseToken(&config[position], config.size() - position, &length);
    while ((kind == asTC_WHITESPACE || kind == asTC_COMMENT) && position < config.size())
    {
        position += length;
        kind = engine_.ParseToken(&config[position], config.size() - position, &length);
    }
    // At the very end the token is the text's terminating NUL.
    const std::size_t available = config.size() + 1 - position;
    const std::string token(&config[position], length < available ? length : available);
    position += length;
    return token;
}
