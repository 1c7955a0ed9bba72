/*
 * Registers script block types, two float math types, print overloads and a test array with the
 * AngelScript engine, and reads the array back afterwards. Block types go in first, because the
 * engine resolves a declaration against the types it already knows. Script constructors write
 * straight into memory the engine provides. Printed int and int64 values go to the script
 * manager's listeners, while the other print overloads accept their argument and do nothing. The
 * test array is created once, shared with scripts as a global, and later summed from C++.
 */
#include "script/ScriptManager.h"

#include "core/RuntimeRandom.h"
#include "script/ScriptRegistration.h"
#include "script/blocks/BlockScriptValue.h"
#include "script/blocks/Block_Action.h"
#include "script/blocks/Block_ActionCommand.h"
#include "script/blocks/Block_Argument.h"
#include "script/blocks/Block_Container.h"
#include "script/blocks/Block_EngineCommand.h"
#include "script/blocks/Block_EngineInfo.h"
#include "script/blocks/Block_EntryPoint.h"
#include "script/blocks/Block_Expression.h"
#include "script/blocks/Block_Float.h"
#include "script/blocks/Block_FloatOp.h"
#include "script/blocks/Block_For.h"
#include "script/blocks/Block_Foreach.h"
#include "script/blocks/Block_Function.h"
#include "script/blocks/Block_If.h"
#include "script/blocks/Block_IfElse.h"
#include "script/blocks/Block_Input.h"
#include "script/blocks/Block_InputInfo.h"
#include "script/blocks/Block_Integer.h"
#include "script/blocks/Block_IntegerOp.h"
#include "script/blocks/Block_Log.h"
#include "script/blocks/Block_Matrix.h"
#include "script/blocks/Block_MatrixOp.h"
#include "script/blocks/Block_Object.h"
#include "script/blocks/Block_Selector.h"
#include "script/blocks/Block_Switch.h"
#include "script/blocks/Block_Text.h"
#include "script/blocks/Block_TextOp.h"
#include "script/blocks/Block_Trigger.h"
#include "script/blocks/Block_Variable.h"
#include "script/blocks/Block_Vector.h"
#include "script/blocks/Block_VectorOp.h"
#include "script/blocks/Block_While.h"

#include <angelscript/scriptarray.h>

#include <cstring>
#include <string>

using namespace AngelScript;

namespace
{
    struct ScriptFloat4
    {
        float x, y, z, w;
    };

    // Filled in parameter order, so element mRC lands at index R * 4 + C: m12 goes to m[6] and m33
    // to m[15].
    struct ScriptFloat4x4
    {
        float m[16];
    };

    // The math types are plain floats: their default construction and
    // destruction do nothing.
    constexpr std::uint32_t kMathTypeFlags = 0xB0A | asOBJ_APP_CLASS_ALLFLOATS;

    // One function can stand for both constructor and destructor because the object-last
    // convention passes the object as its sole argument. It writes nothing, so a default-built
    // value has no components set here.
    void MathTypeNothing(void*) {}

    // The engine calls this with the object's raw memory as the last argument; no C++ object
    // exists there yet, so the bytes are copied in rather than assigned.
    void ConstructFloat4(float x, float y, float z, float w, void* object)
    {
        const ScriptFloat4 value{x, y, z, w};
        std::memcpy(object, &value, sizeof value);
    }

    void CopyFloat4(const ScriptFloat4& other, void* object)
    {
        std::memcpy(object, &other, sizeof other);
    }

    void ConstructFloat4x4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                           float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33,
                           void* object)
    {
        const ScriptFloat4x4 value{{m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33}};
        std::memcpy(object, &value, sizeof value);
    }

    void CopyFloat4x4(const ScriptFloat4x4& other, void* object)
    {
        std::memcpy(object, &other, sizeof other);
    }

    void PrintNothingText(const std::string&) {}
    void PrintNothingInt8(const std::int8_t&) {}
    // Takes its argument by value, so the call depends on the all-floats flag in kMathTypeFlags:
    // some platforms pass such structs in floating-point registers, and the engine must know that
    // to call it properly.
    void PrintNothingFloat4(ScriptFloat4) {}

    // Listeners hear printed numbers, as a pointer to the value.
    void PrintIntToListeners(int value)
    {
        // The pointer is to this call's own parameter, so a listener that wants the number after
        // Notify returns must copy it. With no manager the number is dropped.
        if (ScriptManager* manager = ExistingScriptManager())
            manager->Notify(&value);
    }

    void PrintInt64ToListeners(asINT64 value)
    {
        if (ScriptManager* manager = ExistingScriptManager())
            manager->Notify(&value);
    }

    int ScriptRuntimeRand()
    {
        return static_cast<int>(GetRuntimeRandom().Next());
    }

    // A constant with static storage, since the engine is given its address for g_randMax and
    // reads it for as long as scripts can run.
    constexpr int kScriptRandMax = static_cast<int>(RuntimeRandom::kMax);
    constexpr asUINT kTestArrayLength = 100000;
}

std::int32_t ScriptManager::RegisterMathTypes()
{
    RegisterBlockTypes();
    asIScriptEngine* engine = engineHolder_->engine;
    if (!engine)
        return asERROR;
    ScriptRegisterObjectType("XMFLOAT4", sizeof(ScriptFloat4), kMathTypeFlags);
    ScriptRegisterObjectBehaviour("XMFLOAT4", asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(MathTypeNothing),
                                  asCALL_CDECL_OBJLAST);
    ScriptRegisterObjectBehaviour("XMFLOAT4", asBEHAVE_DESTRUCT, "void f()", asFUNCTION(MathTypeNothing),
                                  asCALL_CDECL_OBJLAST);
    engine->RegisterObjectBehaviour("XMFLOAT4", asBEHAVE_CONSTRUCT, "void f(float, float, float, float)",
                                    asFUNCTION(ConstructFloat4), asCALL_CDECL_OBJLAST);
    engine->RegisterObjectBehaviour("XMFLOAT4", asBEHAVE_CONSTRUCT, "void f(const XMFLOAT4 &in)",
                                    asFUNCTION(CopyFloat4), asCALL_CDECL_OBJLAST);
    ScriptRegisterObjectType("XMFLOAT4X4", sizeof(ScriptFloat4x4), kMathTypeFlags);
    ScriptRegisterObjectBehaviour("XMFLOAT4X4", asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(MathTypeNothing),
                                  asCALL_CDECL_OBJLAST);
    ScriptRegisterObjectBehaviour("XMFLOAT4X4", asBEHAVE_DESTRUCT, "void f()", asFUNCTION(MathTypeNothing),
                                  asCALL_CDECL_OBJLAST);
    engine->RegisterObjectBehaviour("XMFLOAT4X4", asBEHAVE_CONSTRUCT,
                                    "void f(float, float, float, float, float, float, float, float, float, float, "
                                    "float, float, float, float, float, float)",
                                    asFUNCTION(ConstructFloat4x4), asCALL_CDECL_OBJLAST);
    engine->RegisterObjectBehaviour("XMFLOAT4X4", asBEHAVE_CONSTRUCT, "void f(const XMFLOAT4X4 &in)",
                                    asFUNCTION(CopyFloat4x4), asCALL_CDECL_OBJLAST);
    // The two recorded overloads are both named print, and units are stored under the hash of the
    // name, so the int8 unit takes the place of the string one. The remaining overloads are
    // registered without a unit.
    ScriptRegisterGlobalFunction("void print(string &in)", asFUNCTION(PrintNothingText), asCALL_CDECL, true);
    ScriptRegisterGlobalFunction("void print(const int8 &)", asFUNCTION(PrintNothingInt8), asCALL_CDECL, true);
    ScriptRegisterGlobalFunction("void print(int)", asFUNCTION(PrintIntToListeners), asCALL_CDECL, false);
    ScriptRegisterGlobalFunction("void print(XMFLOAT4)", asFUNCTION(PrintNothingFloat4), asCALL_CDECL, false);
    // The result is this last registration's function id or error code; an earlier refusal does
    // not show in it.
    return ScriptRegisterGlobalFunction("void print(int64)", asFUNCTION(PrintInt64ToListeners), asCALL_CDECL,
                                        false);
}

bool ScriptManager::RegisterBlockTypes()
{
    // Value types come before their operators, since the engine can add methods to a type, or
    // accept it in a declaration, once it is registered. The same order holds for Text and TextOp.
    Block_Float::RegisterScriptType();
    Block_Integer::RegisterScriptType();
    Block_Vector::RegisterScriptType();
    Block_Matrix::RegisterScriptType();
    Block_FloatOp::RegisterScriptMethods();
    Block_IntegerOp::RegisterScriptMethods();
    Block_VectorOp::RegisterScriptMethods();
    Block_MatrixOp::RegisterScriptMethods();
    Block_Text::RegisterScriptType();
    Block_TextOp::RegisterScriptMethods();
    Block_Container::RegisterScriptType();
    Block_Log::RegisterScriptType();
    Block_If::RegisterScriptType();
    Block_IfElse::RegisterScriptType();
    Block_While::RegisterScriptType();
    Block_For::RegisterScriptType();
    Block_Foreach::RegisterScriptType();
    Block_Selector::RegisterScriptType();
    Block_Switch::RegisterScriptType();
    Block_Trigger::RegisterScriptType();
    Block_Object::RegisterScriptType();
    Block_Expression::RegisterScriptType();
    Block_Input::RegisterScriptType();
    Block_InputInfo::RegisterScriptType();
    Block_Action::RegisterScriptType();
    Block_ActionCommand::RegisterScriptType();
    Block_EngineInfo::RegisterScriptType();
    Block_EngineCommand::RegisterScriptType();
    Block_Function::RegisterScriptType();
    Block_EntryPoint::RegisterScriptType();
    Block_Argument::RegisterScriptType();
    // Scripts hold global variables by their Variable blocks, whose value
    // types are all registered by now.
    Block_Variable::RegisterScriptType();
    return true;
}

std::int32_t ScriptManager::RegisterTestArray()
{
    asIScriptEngine* engine = engineHolder_->engine;
    if (!engine)
        return asERROR;
    // A second registration of any of these would spoil the engine.
    if (testArray_)
        return asALREADY_REGISTERED;
    // The array template has to exist before array<Vector> can be looked up, and so must Vector
    // itself. Passing true also makes this template the type behind the T[] syntax.
    RegisterScriptArray(engine, true);
    asITypeInfo* type = engine->GetTypeInfoById(engine->GetTypeIdByDecl("array<Vector>"));
    if (!type)
        return asINVALID_TYPE;
    // Create returns the array with one reference, which testArray_ holds. The engine keeps the
    // bare address for g_resultsV, so the array must stay alive while scripts can reach it.
    testArray_ = CScriptArray::Create(type, kTestArrayLength);
    ScriptRegisterGlobalFunction("int rand()", asFUNCTION(ScriptRuntimeRand), asCALL_CDECL, false);
    engine->RegisterGlobalProperty("const int g_randMax", const_cast<int*>(&kScriptRandMax));
    return engine->RegisterGlobalProperty("array<Vector> g_resultsV", testArray_);
}

float ScriptManager::ReadTestArray() const
{
    float sum = 0.0f;
    if (!testArray_)
        return sum;
    for (asUINT index = 0; index < testArray_->GetSize(); ++index)
    {
        const auto& vector = BlockScriptValue<Block_Vector>::Of(testArray_->At(index));
        // Component 0 of each vector is what counts: first components 1, 2 and 3.5 give 6.5,
        // whatever the others hold.
        sum += vector.GetValue()[0];
    }
    return sum;
}
