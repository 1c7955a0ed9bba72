#pragma once

#include "core/String.h"
#include "platform/ShaderCompilerLibrary.h"

#include <memory>

class XmlNode;

// Hands the shader compiler the files its source includes, read through the
// resource manager; one object serves every compile.
class EffectIncludeHandler final : public ShaderCompilerInclude
{
public:
    static EffectIncludeHandler& Instance();

    std::int32_t Open(const char* fileName, const void** data, std::uint32_t* size) override;
    void Close(const void* data) override;
};

// Compiles generated effect source into an effect document through the
// external shader compiler; the skinned form defines "SKIN_SUPPORT" as "1".
// Null when the device is not Direct3D 11, the compiler is missing, the
// compile fails or its result is not XML.
std::unique_ptr<XmlNode> CompileEffectSource(const String& sourceFileName, const String& code, bool skinned);
