#pragma once

#include <angelscript.h>

#include <cstdint>

// Registers one script type's members through the checked registration
// layer and remembers whether the engine refused any of them. Natives take
// the object last.
class BlockScriptRegistrar
{
public:
    explicit BlockScriptRegistrar(const char* typeName) : typeName_(typeName) {}

    void Type(std::int32_t byteSize, std::uint32_t flags);
    void Behaviour(AngelScript::asEBehaviours behaviour, const char* declaration,
                   const AngelScript::asSFuncPtr& function);
    void Method(const char* declaration, const AngelScript::asSFuncPtr& function);
    // A behaviour whose native takes the engine's generic call record.
    void GenericBehaviour(AngelScript::asEBehaviours behaviour, const char* declaration,
                          const AngelScript::asSFuncPtr& function);

    bool Ok() const { return ok_; }

private:
    void Check(std::int32_t result) { ok_ = ok_ && result >= 0; }

    const char* typeName_;
    bool ok_ = true;
};

// Raises a script exception in the running script, if there is one.
void SetBlockScriptException(const char* text);
