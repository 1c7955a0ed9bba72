#pragma once

#include <angelscript.h>

#include <cstdint>

// Registration with the script manager's engine, which each call fetches
// (making the manager on first use). Every result is the engine's own; a
// refused registration is reported on stderr, since one refusal leaves the
// engine's configuration invalid and every later build fails.

std::int32_t ScriptRegisterObjectType(const char* typeName, std::int32_t byteSize, std::uint32_t flags);
std::int32_t ScriptRegisterObjectMethod(const char* typeName, const char* declaration,
                                        const AngelScript::asSFuncPtr& function, std::uint32_t callConvention);
std::int32_t ScriptRegisterObjectProperty(const char* typeName, const char* declaration, std::int32_t byteOffset);
// A factory's declaration is made from the type name (quotes removed) and
// "@ f()"; the declaration given is then ignored.
std::int32_t ScriptRegisterObjectBehaviour(const char* typeName, std::uint32_t behaviour, const char* declaration,
                                           const AngelScript::asSFuncPtr& function, std::uint32_t callConvention);
// Every behaviour with its declaration as given.
std::int32_t ScriptRegisterRawBehaviour(const char* typeName, std::uint32_t behaviour, const char* declaration,
                                        const AngelScript::asSFuncPtr& function, std::uint32_t callConvention);
// With the record flag, a function the engine accepts also gets a script
// unit, stored under the hash of its name in place of any unit before it.
std::int32_t ScriptRegisterGlobalFunction(const char* declaration, const AngelScript::asSFuncPtr& function,
                                          std::uint32_t callConvention, bool record);
std::int32_t ScriptRegisterEnum(const char* typeName);
std::int32_t ScriptRegisterEnumValue(const char* typeName, const char* valueName, std::int32_t value);
std::int32_t ScriptRegisterInterface(const char* name);
std::int32_t ScriptRegisterInterfaceMethod(const char* name, const char* declaration);

// Writes the registered script interface to the text file at the system
// path, for the offline script check. 0, or -1 when the file cannot be
// written.
std::int32_t WriteScriptInterface(const char* path);
