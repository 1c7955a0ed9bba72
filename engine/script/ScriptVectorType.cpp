/*
 * Exposes std::vector of float and of std::int32_t to scripts as value types. RegisterVectorType
 * picks the element type by name, RegisterVector declares the type and then its behaviours and
 * methods, and VectorFunctions supplies the natives behind them. Each script object is just the
 * bytes of a pointer: a constructor stores a heap vector there, the methods reach it through Of,
 * and Destruct deletes it. Errors in script calls are raised on the active context, while refused
 * registrations are gathered by Registrar.
 */
#include "script/ScriptVectorType.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace AngelScript;

namespace
{
    constexpr const char* kIndexOutOfBounds = "Array Index Out of Bounds.";
    constexpr const char* kNegativeSize = "Negative vector size.";

    void SetScriptException(const char* text)
    {
        if (asIScriptContext* context = asGetActiveContext())
            context->SetException(text);
    }

    // The native functions behind one vector type; the object comes last.
    // The script stack keeps its values 4-byte aligned, so a script object
    // holds only the bytes of a pointer to its vector, read and written
    // byte-wise.
    template <typename T>
    struct VectorFunctions
    {
        using Vector = std::vector<T>;

        // Dereferences the stored pointer unchecked, so the object must have been constructed and
        // must not hold the null that a refused ConstructSized leaves.
        static Vector& Of(const void* object)
        {
            Vector* vector = nullptr;
            std::memcpy(&vector, object, sizeof vector);
            return *vector;
        }
        static void Hold(void* object, Vector* vector) { std::memcpy(object, &vector, sizeof vector); }

        static void Construct(void* object) { Hold(object, new Vector()); }
        static void ConstructCopy(const void* other, void* object) { Hold(object, new Vector(Of(other))); }
        // A refused construction leaves no vector: the engine does not
        // destroy an object whose constructor raised an exception.
        static void ConstructSized(int count, void* object)
        {
            if (count < 0)
            {
                // Null replaces whatever bytes were there, so they cannot be taken for a vector;
                // deleting it would do nothing.
                Hold(object, nullptr);
                SetScriptException(kNegativeSize);
                return;
            }
            // The elements are value-initialised: a count of 3 gives three zeros.
            Hold(object, new Vector(static_cast<std::size_t>(count)));
        }
        static void Destruct(void* object)
        {
            Vector* vector = nullptr;
            std::memcpy(&vector, object, sizeof vector);
            delete vector;
        }
        // Serves both forms of opIndex. With three elements, indexes 0 to 2 give an address inside
        // the vector's own storage, which a later resize or push_back may move; 3 and -1 raise the
        // exception and give null.
        static T* At(int index, void* object)
        {
            Vector& vector = Of(object);
            if (index < 0 || static_cast<std::size_t>(index) >= vector.size())
            {
                SetScriptException(kIndexOutOfBounds);
                return nullptr;
            }
            return &vector[static_cast<std::size_t>(index)];
        }
        static void* Assign(const void* other, void* object)
        {
            // Copies the elements, not the pointer, so each object keeps a vector of its own and
            // Destruct never deletes one twice.
            Of(object) = Of(other);
            return object;
        }
        static int Size(void* object) { return static_cast<int>(Of(object).size()); }
        static void Resize(int count, void* object)
        {
            // A negative count leaves the vector as it was. Otherwise {1, 2, 3} resized to 2 keeps
            // 1 and 2, and resized to 4 gains a zero at the end.
            if (count < 0)
                SetScriptException(kNegativeSize);
            else
                Of(object).resize(static_cast<std::size_t>(count));
        }
        static void PushBack(const T& value, void* object) { Of(object).push_back(value); }
        static void PopBack(void* object)
        {
            Vector& vector = Of(object);
            // pop_back on an empty std::vector is undefined, so an empty one is left alone and the
            // script gets no exception.
            if (!vector.empty())
                vector.pop_back();
        }
    };

    // Keeps the first refused registration's result and says which it was.
    class Registrar
    {
    public:
        // Keeps both pointers without copying the name, so they must outlive the registrar.
        Registrar(asIScriptEngine* engine, const char* vectorName) : engine_(engine), vectorName_(vectorName) {}

        void Behaviour(asEBehaviours behaviour, const std::string& declaration, const asSFuncPtr& function)
        {
            Check(engine_->RegisterObjectBehaviour(vectorName_, behaviour, declaration.c_str(), function,
                                                   asCALL_CDECL_OBJLAST),
                  declaration);
        }
        void Method(const std::string& declaration, const asSFuncPtr& function)
        {
            Check(engine_->RegisterObjectMethod(vectorName_, declaration.c_str(), function, asCALL_CDECL_OBJLAST),
                  declaration);
        }
        void Check(int result, const std::string& what)
        {
            if (result >= 0)
                return;
            std::fprintf(stderr, "Script engine refused %s %s: %d\n", vectorName_, what.c_str(), result);
            // Later refusals are printed too but do not replace the first: results of 0, -10 and
            // -5 leave -10.
            if (result_ >= 0)
                result_ = result;
        }
        std::int32_t Result() const { return result_; }

    private:
        asIScriptEngine* engine_;
        const char* vectorName_;
        std::int32_t result_ = 0;
    };

    template <typename T>
    std::int32_t RegisterVector(const char* vectorName, const char* elementName, asIScriptEngine* engine)
    {
        using F = VectorFunctions<T>;
        const std::string vector = vectorName;
        const std::string element = elementName;
        Registrar registrar(engine, vectorName);
        // The type has to exist before any behaviour or method can be attached to it. Its size is
        // that of a pointer, 8 bytes on a 64-bit target, whatever the vector holds.
        registrar.Check(engine->RegisterObjectType(vectorName, static_cast<int>(sizeof(typename F::Vector*)),
                                                   asOBJ_VALUE | asOBJ_APP_CLASS_CDA),
                        "type");
        // Nothing below can succeed without the type, so one message is enough. After this point a
        // refusal no longer stops the sequence.
        if (registrar.Result() < 0)
            return registrar.Result();
        registrar.Behaviour(asBEHAVE_CONSTRUCT, "void f()", asFUNCTION(F::Construct));
        registrar.Behaviour(asBEHAVE_DESTRUCT, "void f()", asFUNCTION(F::Destruct));
        // The declaration is built from the given name: "Ints" makes "void f(Ints&in)".
        registrar.Behaviour(asBEHAVE_CONSTRUCT, "void f(" + vector + "&in)", asFUNCTION(F::ConstructCopy));
        registrar.Behaviour(asBEHAVE_CONSTRUCT, "void f(int)", asFUNCTION(F::ConstructSized));
        registrar.Method(element + "& opIndex(int)", asFUNCTION(F::At));
        registrar.Method("const " + element + "& opIndex(int) const", asFUNCTION(F::At));
        registrar.Method(vector + "& opAssign(const " + vector + "&in)", asFUNCTION(F::Assign));
        registrar.Method("int size() const", asFUNCTION(F::Size));
        registrar.Method("void resize(int)", asFUNCTION(F::Resize));
        registrar.Method("void push_back(" + element + "&in)", asFUNCTION(F::PushBack));
        registrar.Method("void pop_back()", asFUNCTION(F::PopBack));
        return registrar.Result();
    }
}

std::int32_t RegisterVectorType(const char* vectorName, const char* elementName, asIScriptEngine* engine)
{
    // Checked first because the names go on into strcmp and std::string, which must not get null.
    if (!engine || !vectorName || !elementName)
        return asINVALID_ARG;
    if (std::strcmp(elementName, "float") == 0)
        return RegisterVector<float>(vectorName, elementName, engine);
    if (std::strcmp(elementName, "int") == 0)
        return RegisterVector<std::int32_t>(vectorName, elementName, engine);
    // Names are compared exactly, so "Float" or "int32" ends here before the engine is touched.
    return asNOT_SUPPORTED;
}
