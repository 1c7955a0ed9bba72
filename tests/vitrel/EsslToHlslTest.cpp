#include "EsslToHlsl.h"
#include "platform/D3DX9Shader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vitrel::ShaderIORecord;
using vitrel::ShaderIORecords;

const char kVertexSource[] =
    "precision mediump float;\n"
    "varying vec2 texUV;\n"
    "varying lowp vec4 tint;\n"
    "attribute vec4 IAPosition;\n"
    "attribute\tvec2  a_uv;\n"
    "uniform mat4 mvp;\n"
    "void main()\n"
    "{\n"
    "  texUV = a_uv;\n"
    "  tint = vec4(1.0);\n"
    "#ifdef HARDWARE_DX9\n"
    "  gl_Position = mul(mvp, IAPosition);\n"
    "#else\n"
    "  gl_Position = mvp * IAPosition;\n"
    "#endif\n"
    "}\n";

const char kVertexHlsl[] =
    "// VARYINGS:\n"
    "// varying float2 texUV\n"
    "// varying float4 tint\n"
    "\n"
    "// ATTRIBUTES:\n"
    "// attribute float4 IAPosition\n"
    "// attribute float2 a_uv\n"
    "\n"
    "extern float4 IAPosition : POSITION0;\n"
    "extern float2 a_uv : TEXCOORD1;\n"
    "uniform float4x4 mvp;\n"
    "void main(out float4 gl_Position : POSITION,\n"
    " out float2 texUV : TEXCOORD0,\n"
    " out float4 tint : TEXCOORD1,\n"
    " in float4 IAPosition : POSITION0,\n"
    " in float2 a_uv : TEXCOORD1)\n"
    "{\n"
    " texUV = a_uv;\n"
    " tint = float4(1.0);\n"
    " gl_Position = mul(mvp, IAPosition);\n"
    "}\n"
    "\n"
    "// EOF\n"
    "\n";

const char kFragmentSource[] =
    "precision highp float;\n"
    "varying vec4 tint;\n"
    "varying vec2 texUV;\n"
    "uniform sampler2D tex;\n"
    "void main()\n"
    "{\n"
    "  gl_FragColor = texture2D(tex, texUV) * tint;\n"
    "}\n";

struct Translation {
  bool ok = false;
  std::string hlsl;
  std::string log;
  ShaderIORecords primary;
  ShaderIORecords secondary;
  bool hasMain = false;
};

Translation Translate(const std::string& essl, bool fragment, ShaderIORecords reference = {}) {
  Translation result;
  result.primary = std::move(reference);
  result.hlsl = "untouched";
  result.ok = vitrel::TranslateESSLToHLSL(essl.c_str(), &result.hlsl, &result.log, fragment,
                                          &result.primary, &result.secondary, {}, &result.hasMain);
  return result;
}

void ExpectWellFormed(const std::string& hlsl) {
  ASSERT_GE(hlsl.size(), 10u);
  EXPECT_EQ(hlsl.substr(hlsl.size() - 9), "\n// EOF\n\n");
  EXPECT_EQ(hlsl[0] == '#' || hlsl.find("\n#") != std::string::npos, false) << hlsl;
}

TEST(EsslToHlslTest, VertexShaderBecomesMainWithSemantics) {
  const Translation t = Translate(kVertexSource, false);
  ASSERT_TRUE(t.ok) << t.log;
  EXPECT_EQ(t.hlsl, kVertexHlsl);
  EXPECT_EQ(t.log, "");
  ExpectWellFormed(t.hlsl);
  EXPECT_EQ(t.secondary, (ShaderIORecords{{"texUV", 5, 0, 2}, {"tint", 5, 1, 4}}));
  EXPECT_EQ(t.primary, (ShaderIORecords{{"IAPosition", 0, 0, 4}, {"a_uv", 5, 1, 2}}));
}

TEST(EsslToHlslTest, SpecialAttributeNamesTakeFixedSemantics) {
  const Translation t = Translate(
      "attribute vec4 IASkinWeights;\nattribute vec4 BLENDINDICES;\nattribute vec3 POSITION;\n"
      "attribute vec3 origin;\nattribute mat4 bones;\nvoid main() { gl_Position = origin.xyzz; }\n",
      false);
  ASSERT_TRUE(t.ok) << t.log;
  EXPECT_EQ(t.primary, (ShaderIORecords{{"IASkinWeights", 1, 0, 4},
                                        {"BLENDINDICES", 2, 0, 4},
                                        {"POSITION", 0, 0, 3},
                                        {"origin", 5, 3, 3},
                                        {"float4x4", 5, 4, 0}}));
  // A name ending in "in" is not touched by the "in " to "extern " swap.
  EXPECT_NE(t.hlsl.find("extern float3 origin : TEXCOORD3;\n"), std::string::npos) << t.hlsl;
  EXPECT_NE(t.hlsl.find(" in float4 IASkinWeights : BLENDWEIGHT0,\n"), std::string::npos);
  EXPECT_NE(t.hlsl.find(" in float4 BLENDINDICES : BLENDINDICES0,\n"), std::string::npos);
  EXPECT_NE(t.hlsl.find("void main(out float4 gl_Position : POSITION,\n in float4"),
            std::string::npos);
}

const char kFragmentHlsl[] =
    "// VARYINGS:\n"
    "// varying float4 tint\n"
    "// varying float2 texUV\n"
    "\n"
    "float4 gl_texture2D(sampler2D s, float2 p) { return tex2D(s, p); }\n"
    "float4 gl_texture2D(sampler2D s, float2 p, float bias) {\n"
    " return tex2Dbias(s, float4(p, 0.0, bias));\n"
    "}\n"
    "extern float4 tint : TEXCOORD0;\n"
    "extern float2 texUV : TEXCOORD1;\n"
    "uniform sampler2D tex;\n"
    "void main(out float4 gl_FragColor : COLOR0,\n"
    " in float4 tint : TEXCOORD0,\n"
    " in float2 texUV : TEXCOORD1)\n"
    "{\n"
    " gl_FragColor = gl_texture2D(tex, texUV) * tint;\n"
    "}\n"
    "\n"
    "// EOF\n"
    "\n";

TEST(EsslToHlslTest, FragmentVaryingsFollowTheReferenceList) {
  const Translation alone = Translate(kFragmentSource, true);
  ASSERT_TRUE(alone.ok) << alone.log;
  EXPECT_EQ(alone.hlsl, kFragmentHlsl);
  EXPECT_EQ(alone.primary, (ShaderIORecords{{"tint", 5, 0, 4}, {"texUV", 5, 1, 2}}));
  EXPECT_TRUE(alone.secondary.empty());

  const Translation linked = Translate(kFragmentSource, true, Translate(kVertexSource, false).secondary);
  ASSERT_TRUE(linked.ok) << linked.log;
  EXPECT_EQ(linked.primary, (ShaderIORecords{{"tint", 5, 1, 4}, {"texUV", 5, 0, 2}}));
  EXPECT_NE(linked.hlsl.find(" in float4 tint : TEXCOORD1,\n in float2 texUV : TEXCOORD0)"),
            std::string::npos);

  // A varying the reference lacks takes the lowest index neither list uses.
  const ShaderIORecords reference{{"a", 5, 0, 4}, {"b", 10, 1, 4}, {"c", 5, 2, 4}};
  const Translation gap = Translate(
      "varying vec4 x;\nvarying vec4 b;\nvarying vec4 y;\nvoid main() { gl_FragColor = x+y+b; }\n",
      true, reference);
  ASSERT_TRUE(gap.ok) << gap.log;
  EXPECT_EQ(gap.primary, (ShaderIORecords{{"x", 5, 1, 4}, {"b", 10, 1, 4}, {"y", 5, 3, 4}}));
  EXPECT_NE(gap.hlsl.find(" in float4 b : COLOR1,\n"), std::string::npos);
}

TEST(EsslToHlslTest, LongBlankRunsAndLongVaryingListsTranslate) {
  const Translation blanks =
      Translate("void main() {" + std::string(size_t(4) << 20, ' ') + "\t \t}\n", true);
  ASSERT_TRUE(blanks.ok) << blanks.log;
  EXPECT_EQ(blanks.hlsl, "void main(out float4 gl_FragColor : COLOR0) { }\n\n// EOF\n\n");

  // None of the fragment shader's varyings is in the reference list, so
  // each takes the lowest index above those the list uses.
  constexpr int kCount = 6000;
  ShaderIORecords reference;
  std::string essl;
  for (int i = 0; i < kCount; ++i) {
    reference.push_back({"v" + std::to_string(i), 5, i, 4});
    essl += "varying vec4 f" + std::to_string(i) + ";\n";
  }
  const Translation varyings = Translate(essl + "void main() {}\n", true, reference);
  ASSERT_TRUE(varyings.ok) << varyings.log;
  ASSERT_EQ(varyings.primary.size(), size_t(kCount));
  EXPECT_EQ(varyings.primary.front(), (ShaderIORecord{"f0", 5, kCount, 4}));
  EXPECT_EQ(varyings.primary.back(), (ShaderIORecord{"f5999", 5, 2 * kCount - 1, 4}));
}

TEST(EsslToHlslTest, ShaderWithoutDeclarations) {
  for (const bool fragment : {false, true}) {
    const Translation t = Translate("void main ( )\n{\n}\n", fragment);
    ASSERT_TRUE(t.ok) << t.log;
    EXPECT_EQ(t.hlsl, fragment ? "void main(out float4 gl_FragColor : COLOR0)\n{\n}\n\n// EOF\n\n"
                               : "void main(out float4 gl_Position : POSITION)\n{\n}\n\n// EOF\n\n");
  }
}

TEST(EsslToHlslTest, FailuresLeaveTheOutputAlone) {
  struct Case {
    const char* essl;
    const char* message;
  };
  const Case cases[] = {
      {"precision mediump vec4;\nvoid main() {}\n",
       "Unexpected token while parsing 'precision' keyword !\n"},
      {"void main() {\n  precision lowp;\n}\n",
       "Unexpected token while parsing 'precision' keyword !\n"},
      {"precision highp float\nvoid main() {}\n",
       "Unexpected token while parsing 'precision' keyword !\n"},
      {"void main() {}\nvarying vec2 uv", "Unexpected token while parsing 'varying' keyword !\n"},
      {"void main() {}\nattribute vec2 uv", "Unexpected token while parsing 'varying' keyword !\n"},
      {"void main(void x) {}\n", "Unexpected token inside MAIN signature !\n"},
      {"void main(voidness) {}\n", "Unexpected token inside MAIN signature !\n"},
      {"void main x() {}\n", "Unexpected token inside MAIN signature !\n"},
  };
  for (const Case& c : cases) {
    const Translation t = Translate(c.essl, false);
    EXPECT_FALSE(t.ok) << c.essl;
    EXPECT_EQ(t.log, c.message) << c.essl;
    EXPECT_EQ(t.hlsl, "untouched");
  }
}

// main is looked for when a program links: a text without one at the top
// level translates, ending in an entry of its own that the compiler takes.
TEST(EsslToHlslTest, ATextWithoutMainTranslates) {
  for (const char* essl : {"struct S { float main; };\nvoid mainly() {}\n",
                           "void other() {\n  { void main() {} }\n}\n"}) {
    for (const bool fragment : {false, true}) {
      const Translation t = Translate(essl, fragment);
      ASSERT_TRUE(t.ok) << essl << t.log;
      EXPECT_FALSE(t.hasMain) << essl;
      EXPECT_NE(t.hlsl.find(std::string("void ") + vitrel::kNoMainEntry + "() {}\n"),
                std::string::npos)
          << t.hlsl;
      ExpectWellFormed(t.hlsl);
    }
  }
  EXPECT_TRUE(Translate("void main() {}\n", true).hasMain);
}

// Precision statements go wherever they stand, for every type ESSL gives
// a precision to, repeated ones too; the rest of the text stays.
TEST(EsslToHlslTest, PrecisionStatementsGoWhereverTheyStand) {
  const Translation t = Translate(
      "\n  precision lowp float ;\nprecision mediump float;\nuniform float k;\n"
      "precision highp int;\nprecision lowp sampler2D;\nprecision lowp samplerCube;\n"
      "float imprecision;\n"
      "void main() {\n  precision highp float;\n  gl_FragColor = vec4(k + imprecision);\n}\n",
      true);
  ASSERT_TRUE(t.ok) << t.log;
  EXPECT_EQ(t.hlsl.find("precision "), std::string::npos) << t.hlsl;
  EXPECT_NE(t.hlsl.find("uniform float k;\nstatic float imprecision;\n"), std::string::npos)
      << t.hlsl;
}

TEST(EsslToHlslTest, DeclarationMaySpanLines) {
  const Translation t = Translate("varying\nhighp vec2\n uv;\nvoid main() { gl_Position = uv.xyxy; }\n", false);
  ASSERT_TRUE(t.ok) << t.log;
  EXPECT_EQ(t.secondary, (ShaderIORecords{{"uv", 5, 0, 2}}));
  EXPECT_NE(t.hlsl.find(" out float2 uv : TEXCOORD0)"), std::string::npos) << t.hlsl;
}

TEST(EsslToHlslTest, KeywordAtTheEndOfANameIsTakenForADeclaration) {
  // Known limit: nothing before the keyword is checked.
  const Translation t = Translate("float myvarying x;\nvoid main() {}\n", false);
  ASSERT_TRUE(t.ok);
  EXPECT_EQ(t.secondary, (ShaderIORecords{{"x", 5, 0, 0}}));
  EXPECT_NE(t.hlsl.find("float my"), std::string::npos);
}

// texture2DProj divides the coordinate by its last component, whichever
// its size; only the shaders that call it carry the functions.
TEST(EsslToHlslTest, ProjectiveLookupsDivideByTheLastComponent) {
  const Translation t = Translate(
      "uniform sampler2D t;\nvarying vec3 v;\n"
      "void main() { gl_FragColor = texture2DProj(t, v) + texture2DProj(t, vec4(v, 2.0)); }\n",
      true);
  ASSERT_TRUE(t.ok) << t.log;
  ExpectWellFormed(t.hlsl);
  EXPECT_NE(t.hlsl.find("gl_texture2DProj(sampler2D s, float3 p) { return tex2D(s, p.xy / p.z); }"),
            std::string::npos)
      << t.hlsl;
  EXPECT_NE(t.hlsl.find("gl_texture2DProj(sampler2D s, float4 p) { return tex2D(s, p.xy / p.w); }"),
            std::string::npos)
      << t.hlsl;
  EXPECT_EQ(Translate("void main() {}\n", true).hlsl.find("gl_texture2DProj"), std::string::npos);
}

TEST(EsslToHlslTest, PreprocessorFailureReachesTheLog) {
  const Translation t = Translate("#error stop here\nvoid main() {}\n", false);
  EXPECT_FALSE(t.ok);
  // The lines of names in front of the text are not counted.
  EXPECT_EQ(t.log, "(1): error: #error stop here\n");
  EXPECT_EQ(t.hlsl, "untouched");
}

TEST(EsslToHlslTest, VersionExtensionAndCommentsDoNotReachTheOutput) {
  const Translation t = Translate(
      "#version 100\n#extension GL_OES_standard_derivatives : enable\n"
      "// varying vec2 notOne;\n/* attribute vec4 neither; */\nvoid main() {}\n",
      false);
  ASSERT_TRUE(t.ok) << t.log;
  EXPECT_EQ(t.hlsl, "void main(out float4 gl_Position : POSITION) {}\n\n// EOF\n\n");
}

TEST(EsslToHlslTest, ReplaceAllGoesOnAfterTheReplacement) {
  std::string text = "a-a";
  EXPECT_EQ(vitrel::ReplaceAll(&text, "a", "aa"), 2);
  EXPECT_EQ(text, "aa-aa");
  text = "    ";
  EXPECT_EQ(vitrel::ReplaceAll(&text, "  ", " "), 2);
  EXPECT_EQ(text, "  ");
  EXPECT_EQ(vitrel::ReplaceAll(&text, "", "x"), 0);
}

TEST(EsslToHlslTest, TextHelpers) {
  EXPECT_EQ(vitrel::NormalizeDeclaration(" \tvarying \t  float2\r\n  uv  \n"), "varying float2 uv");
  EXPECT_EQ(vitrel::SplitShaderLines("a\t\tb  c\r\n   \n#define x\n  #kept\n\nlast"),
            (std::vector<std::string>{"a b c", " #kept", "last"}));
  struct Case {
    const char* declaration;
    ShaderIORecord record;
  };
  const Case cases[] = {
      {"varying float4 tint", {"tint", 5, 2, 4}},
      {"attribute half3 n;", {"n", 5, 2, 3}},
      {"attribute int4\t\tids", {"ids", 5, 2, 4}},
      {"attribute float3x3 m", {"float3x3", 5, 2, 0}},
      {"uniform float4 u", {"", 5, 2, 0}},
      {"varyingfloat x", {"", 5, 2, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vitrel::ParseShaderIODecl(c.declaration, 5, 2), c.record) << c.declaration;
  }
  EXPECT_EQ(vitrel::ParseShaderIODecl("varying float " + std::string(2000, 'n'), 5, 0).Name.size(),
            1023u);
}

// Compiles HLSL for both shader models; the messages of the first failure.
std::string CompileBothModels(const std::string& hlsl, bool fragment) {
  const char* const profiles[2][2] = {{"vs_2_0", "vs_3_0"}, {"ps_2_0", "ps_3_0"}};
  for (const char* profile : profiles[fragment ? 1 : 0]) {
    d3d9::D3DXBuffer* code = nullptr;
    d3d9::D3DXBuffer* errors = nullptr;
    const d3d9::HRESULT result =
        d3d9::D3DXCompileShader(hlsl.data(), uint32_t(hlsl.size()), nullptr, nullptr, "main",
                                profile, 0x1408, &code, &errors, nullptr);
    std::string messages = errors != nullptr ? static_cast<const char*>(errors->GetBufferPointer()) : "";
    if (errors != nullptr) {
      errors->Release();
    }
    if (code != nullptr) {
      code->Release();
    }
    if (d3d9::Failed(result)) {
      return profile + std::string(": ") + (messages.empty() ? "failed" : messages);
    }
  }
  return "";
}

TEST(EsslToHlslTest, MainMayNameVoidForItsParameters) {
  for (const char* main : {"void main(void)", "void main ( void )", "void\tmain(\tvoid\n)",
                           "void main()"}) {
    const Translation t =
        Translate(std::string("varying vec4 c;\n") + main + "\n{\n  gl_FragColor = c;\n}\n", true);
    ASSERT_TRUE(t.ok) << main << ": " << t.log;
    EXPECT_NE(
        t.hlsl.find("void main(out float4 gl_FragColor : COLOR0,\n in float4 c : TEXCOORD0)\n{"),
        std::string::npos)
        << t.hlsl;
    EXPECT_EQ(CompileBothModels(t.hlsl, true), "") << main;
  }
}

TEST(EsslToHlslTest, HlslKeywordsAreRenamedAndTheirRecordsKeepTheEsslNames) {
  const Translation vertex = Translate(
      "attribute vec4 point;\nvarying vec2 texture;\nuniform float line;\n"
      "void main(void) { texture = point.xy * line; gl_Position = point; }\n",
      false);
  ASSERT_TRUE(vertex.ok) << vertex.log;
  EXPECT_EQ(vertex.primary, (ShaderIORecords{{"point", 5, 0, 4}}));
  EXPECT_EQ(vertex.secondary, (ShaderIORecords{{"texture", 5, 0, 2}}));
  EXPECT_EQ(CompileBothModels(vertex.hlsl, false), "") << vertex.hlsl;

  // Matched by their ESSL names with the vertex shader's records.
  const Translation fragment = Translate(
      "precision mediump float;\nvarying vec2 other;\nvarying vec2 texture;\n"
      "uniform sampler2D image;\n"
      "vec4 look(sampler2D sampler, vec2 sample) { return texture2D(sampler, sample); }\n"
      "void main() { gl_FragColor = look(image, texture + other); }\n",
      true, vertex.secondary);
  ASSERT_TRUE(fragment.ok) << fragment.log;
  EXPECT_EQ(fragment.primary, (ShaderIORecords{{"other", 5, 1, 2}, {"texture", 5, 0, 2}}));
  EXPECT_EQ(CompileBothModels(fragment.hlsl, true), "") << fragment.hlsl;
  // HLSL's own words that the name mapping produces stay as they are.
  EXPECT_NE(fragment.hlsl.find("tex2D("), std::string::npos);
  EXPECT_NE(fragment.hlsl.find("uniform sampler2D image;"), std::string::npos);
}

TEST(EsslToHlslTest, FileScopeVariablesBecomeStatic) {
  const Translation t = Translate(
      "precision mediump float;\n"
      "struct Light { vec3 direction; float strength; };\n"
      "uniform Light sun;\nuniform vec4 tint;\n"
      "float counter;\nconst float scale = 2.0;\nvec2 a, b;\nfloat weights[2];\nLight lamp;\n"
      "float twice(float x);\n"
      "float twice(float x) { float local = x * scale; return local; }\n"
      "void main(void) {\n"
      "  counter = twice(tint.x); a = tint.xy; b = a; weights[1] = counter;\n"
      "  lamp.strength = sun.strength;\n"
      "  gl_FragColor = vec4(weights[1], b, lamp.strength);\n"
      "}\n",
      true);
  ASSERT_TRUE(t.ok) << t.log;
  for (const char* line :
       {"struct Light { float3 direction; float strength; };\nuniform Light sun;\n",
        "\nstatic float counter;\n", "\nstatic const float scale = 2.0;\n",
        "\nstatic float2 a, b;\n", "\nstatic float weights[2];\n", "\nstatic Light lamp;\n",
        "\nfloat twice(float x);\n", "{ float local = x * scale; return local; }\n"}) {
    EXPECT_NE(t.hlsl.find(line), std::string::npos) << line << " in\n" << t.hlsl;
  }
  // Written in main, which a uniform cannot be.
  EXPECT_EQ(CompileBothModels(t.hlsl, true), "") << t.hlsl;
}

TEST(EsslToHlslTest, GoldenOutputsCompile) {
  EXPECT_EQ(CompileBothModels(kVertexHlsl, false), "");
  EXPECT_EQ(CompileBothModels(kFragmentHlsl, true), "");
}

TEST(EsslToHlslTest, TypicalShadersTranslateAndCompile) {
  struct Case {
    const char* name;
    bool fragment;
    const char* essl;
  };
  const Case cases[] = {
      {"uniforms of every type", true,
       "precision mediump float;\n"
       "uniform float f; uniform vec2 v2; uniform vec3 v3; uniform vec4 v4;\n"
       "uniform int i; uniform ivec2 i2; uniform ivec3 i3; uniform ivec4 i4; uniform bool b;\n"
       "uniform mat2 m2; uniform mat3 m3; uniform mat4 m4; uniform vec4 list[3];\n"
       "uniform sampler2D tex; uniform samplerCube cube;\n"
       "varying vec2 uv;\n"
       "void main() {\n"
       "  vec4 c = texture2D(tex, uv) + textureCube(cube, v3) + list[2] * f;\n"
       "  c.xy += mul(m2, v2) + vec2(i2) + float(i + i3.x + i4.y);\n"
       "  c.xyz += mul(m3, v3);\n"
       "  c += mul(m4, v4);\n"
       "  if (b) discard;\n"
       "  gl_FragColor = mix(c, vec4(1.0, 1.0, 1.0, 1.0), 0.5);\n"
       "}\n"},
      {"loops and functions", false,
       "attribute vec4 IAPosition;\nattribute vec3 normal;\nvarying lowp vec4 shade;\n"
       "uniform highp mat4 mvp;\nuniform vec3 lights[4];\n"
       "float lit(vec3 n, vec3 l) { return max(dot(n, l), 0.0) * inversesqrt(dot(l, l)); }\n"
       "void main() {\n"
       "  float sum = 0.0;\n"
       "  for (int k = 0; k < 4; k++) { sum += lit(normal, lights[k]); }\n"
       "  shade = vec4(sum, sum, sum, 1.0);\n"
       "  gl_Position = mul(mvp, IAPosition);\n"
       "}\n"},
  };
  for (const Case& c : cases) {
    const Translation t = Translate(c.essl, c.fragment);
    ASSERT_TRUE(t.ok) << c.name << ": " << t.log;
    EXPECT_EQ(CompileBothModels(t.hlsl, c.fragment), "") << c.name << "\n" << t.hlsl;
  }
}

TEST(EsslToHlslTest, NamesWithoutHlslCounterpartFailToCompileNamingThem) {
  const char* const names[] = {"gl_FragCoord", "gl_FrontFacing", "gl_PointCoord",
                               "texture2DProjLod", "undeclaredThing"};
  const char* const uses[] = {"gl_FragColor = gl_FragCoord;",
                              "gl_FragColor = vec4(gl_FrontFacing ? 1.0 : 0.0);",
                              "gl_FragColor = gl_PointCoord.xyxy;",
                              "gl_FragColor = texture2DProjLod(t, vec3(0.0, 0.0, 0.0), 0.0);",
                              "gl_FragColor = undeclaredThing;"};
  for (size_t i = 0; i < std::size(names); ++i) {
    const Translation t = Translate(
        std::string("uniform sampler2D t;\nvoid main() {\n  ") + uses[i] + "\n}\n", true);
    ASSERT_TRUE(t.ok) << t.log;
    const std::string messages = CompileBothModels(t.hlsl, true);
    EXPECT_NE(messages.find(std::string("'") + names[i] + "'"), std::string::npos)
        << names[i] << ": " << messages;
  }
}

}  // namespace
