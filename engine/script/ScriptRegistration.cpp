/*
 * Passes type, method, enum, interface and function registrations to the script manager's engine,
 * fetching it anew on each call. The registering wrappers return asERROR when there is no engine;
 * otherwise the engine's result goes through one check that prints refusals and hands the code
 * back. Global functions can also leave a script unit with the manager. The registered
 * configuration can be written out as text, a call that belongs after the registrations it should
 * contain.
 */
#include "script/ScriptRegistration.h"

#include "core/NameHash.h"
#include "script/ScriptManager.h"

#include <angelscript/scripthelper.h>

#include <cstdio>
#include <fstream>
#include <string>

using namespace AngelScript;

namespace
{
    asIScriptEngine* Engine()
    {
        return GetScriptManager()->GetEngineHolder()->engine;
    }

    // Negative results are errors and are printed; others pass through silently. The declaration
    // and its space are left out when null: kind "type", name "XMFLOAT4" and result -5 print
    // "Script engine refused type XMFLOAT4: -5".
    std::int32_t Checked(std::int32_t result, const char* kind, const char* name, const char* declaration)
    {
        if (result < 0)
            std::fprintf(stderr, "Script engine refused %s %s%s%s: %d\n", kind, name ? name : "",
                         declaration ? " " : "", declaration ? declaration : "", result);
        return result;
    }

    // A type name that carries quotes, such as "Vector", becomes Vector@ f(). A null name yields
    // just @ f().
    std::string FactoryDeclaration(const char* typeName)
    {
        std::string declaration;
        for (const char* at = typeName; at && *at; ++at)
        {
            if (*at != '"')
                declaration += *at;
        }
        // The engine takes a factory only as one returning a handle.
        return declaration + "@ f()";
    }
}

std::int32_t ScriptRegisterObjectType(const char* typeName, std::int32_t byteSize, std::uint32_t flags)
{
    asIScriptEngine* engine = Engine();
    if (!engine)
        return asERROR;
    return Checked(engine->RegisterObjectType(typeName, byteSize, flags), "type", typeName, nullptr);
}

std::int32_t ScriptRegisterObjectMethod(const char* typeName, const char* declaration, const asSFuncPtr& function,
                                        std::uint32_t callConvention)
{
    asIScriptEngine* engine = Engine();
    if (!engine)
        return asERROR;
    return Checked(engine->RegisterObjectMethod(typeName, declaration, function,
                                                static_cast<asECallConvTypes>(callConvention)),
                   "method of", typeName, declaration);
}

std::int32_t ScriptRegisterObjectProperty(const char* typeName, const char* declaration, std::int32_t byteOffset)
{
    asIScriptEngine* engine = Engine();
    if (!engine)
        return asERROR;
    return Checked(engine->RegisterObjectProperty(typeName, declaration, byteOffset), "property of", typeName,
                   declaration);
}

std::int32_t ScriptRegisterObjectBehaviour(const char* typeName, std::uint32_t behaviour, const char* declaration,
                                           const asSFuncPtr& function, std::uint32_t callConvention)
{
    if (behaviour != asBEHAVE_FACTORY)
        return ScriptRegisterRawBehaviour(typeName, behaviour, declaration, function, callConvention);
    // The temporary string lives until the end of this full expression, so its characters stay
    // valid throughout the registration.
    return ScriptRegisterRawBehaviour(typeName, behaviour, FactoryDeclaration(typeName).c_str(), function,
                                      callConvention);
}

std::int32_t ScriptRegisterRawBehaviour(const char* typeName, std::uint32_t behaviour, const char* declaration,
                                        const asSFuncPtr& function, std::uint32_t callConvention)
{
    asIScriptEngine* engine = Engine();
    if (!engine)
        return asERROR;
    return Checked(engine->RegisterObjectBehaviour(typeName, static_cast<asEBehaviours>(behaviour), declaration,
                                                   function, static_cast<asECallConvTypes>(callConvention)),
                   "behaviour of", typeName, declaration);
}

std::int32_t ScriptRegisterGlobalFunction(const char* declaration, const asSFuncPtr& function,
                                          std::uint32_t callConvention, bool record)
{
    ScriptManager* manager = GetScriptManager();
    asIScriptEngine* engine = manager->GetEngineHolder()->engine;
    if (!engine)
        return asERROR;
    // The id is negative when refused; otherwise it serves to find the function again for the unit
    // below.
    const std::int32_t id = Checked(
        engine->RegisterGlobalFunction(declaration, function, static_cast<asECallConvTypes>(callConvention)),
        "function", declaration, nullptr);
    if (!record || id < 0)
        return id;
    auto unit = std::make_unique<ScriptUnit>();
    unit->SetFunction(engine->GetFunctionById(id));
    // The key is computed before the call that moves the unit away, since unit is empty
    // afterwards. Overloads share a name and hence a key, so the last one recorded is the one
    // kept.
    const std::uint64_t key = HashName64(unit->GetName());
    manager->StoreUnit(key, std::move(unit));
    return id;
}

std::int32_t ScriptRegisterEnum(const char* typeName)
{
    asIScriptEngine* engine = Engine();
    if (!engine)
        return asERROR;
    return Checked(engine->RegisterEnum(typeName), "enum", typeName, nullptr);
}

std::int32_t ScriptRegisterEnumValue(const char* typeName, const char* valueName, std::int32_t value)
{
    asIScriptEngine* engine = Engine();
    if (!engine)
        return asERROR;
    return Checked(engine->RegisterEnumValue(typeName, valueName, value), "enum value of", typeName, valueName);
}

std::int32_t ScriptRegisterInterface(const char* name)
{
    asIScriptEngine* engine = Engine();
    if (!engine)
        return asERROR;
    return Checked(engine->RegisterInterface(name), "interface", name, nullptr);
}

std::int32_t ScriptRegisterInterfaceMethod(const char* name, const char* declaration)
{
    asIScriptEngine* engine = Engine();
    if (!engine)
        return asERROR;
    return Checked(engine->RegisterInterfaceMethod(name, declaration), "method of interface", name, declaration);
}

std::int32_t WriteScriptInterface(const char* path)
{
    asIScriptEngine* engine = Engine();
    if (!engine || !path)
        return -1;
    // The add-on's own file writer does not notice a file it could not open.
    std::ofstream file(path);
    if (!file)
        return -1;
    // With this property set, the engine writes default arrays in template form rather than as
    // T[]. The old value is put back before the result is examined, so a failed write does not
    // leave the engine changed.
    const asPWORD expand = engine->GetEngineProperty(asEP_EXPAND_DEF_ARRAY_TO_TMPL);
    engine->SetEngineProperty(asEP_EXPAND_DEF_ARRAY_TO_TMPL, 1);
    const int written = WriteConfigToStream(engine, file);
    engine->SetEngineProperty(asEP_EXPAND_DEF_ARRAY_TO_TMPL, expand);
    // Closing flushes what is still buffered, so a late write failure, such as a full disk, shows
    // in the stream state tested next.
    file.close();
    return written >= 0 && file ? 0 : -1;
}
