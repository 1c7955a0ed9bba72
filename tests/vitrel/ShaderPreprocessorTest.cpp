/*
 * Feeds small shader sources to the preprocessor and compares the expanded text and the error
 * messages character for character. Preprocess gives each source a new preprocessor, so macros
 * never carry over from one case to the next. Good input is judged by its text, bad input by its
 * message and line number. The last test goes through the D3DX function, which hands its results
 * back as reference-counted buffers.
 */
#include "platform/D3DX9Shader.h"
#include "platform/ShaderPreprocessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

struct Outcome {
  bool ok;
  std::string text;
  std::string messages;
};

// The text starts as "unset" so that a test can tell a run that left the output alone from one
// that wrote an empty string.
Outcome Preprocess(const std::string& source) {
  d3d9::ShaderPreprocessor preprocessor;
  preprocessor.Define("HARDWARE_DX9", "1");
  Outcome outcome{false, "unset", ""};
  outcome.ok = preprocessor.Run(source, &outcome.text, &outcome.messages);
  return outcome;
}

// TWICE(v.x) is rescanned to MAD(v.x, SCALE, 0.0) and then to ((v.x) * (2.0) + (0.0)). The inner
// parentheses keep (1, 2) one argument, SELF is not expanded again inside its own expansion, and
// MAD with no parenthesis after it stays a plain name.
TEST(ShaderPreprocessorTest, ExpandsMacrosAndKeepsLineCount) {
  const Outcome o = Preprocess(
      "#define SCALE 2.0\n"
      "#define MAD(a, b, c) ((a) * (b) + (c))\n"
      "#define TWICE(x) MAD(x, SCALE, 0.0)\n"
      "#define SELF SELF + 1\n"
      "float y = TWICE(v.x) + MAD((1, 2), 3, 4);\n"
      "int s = SELF; float e = 1e5; float2 f = 2.0f;\n"
      "#undef SCALE\n"
      "float z = SCALE; float w = MAD;\n");
  ASSERT_TRUE(o.ok) << o.messages;
  EXPECT_EQ(o.text,
            "\n\n\n\n"
            "float y = ((v.x) * (2.0) + (0.0)) + (((1, 2)) * (3) + (4));\n"
            "int s = SELF + 1; float e = 1e5; float2 f = 2.0f;\n"
            "\n"
            "float z = SCALE; float w = MAD;\n");
}

TEST(ShaderPreprocessorTest, ConditionalsChooseOneBranch) {
  const Outcome o = Preprocess(
      "#if defined(HARDWARE_DX9) && HARDWARE_DX9 >= 1 && !defined GL_ES\n"
      "a\n"
      "#elif 1\n"
      "b\n"
      "#else\n"
      "c\n"
      "#endif\n"
      "#ifdef MISSING\n"
      "#error not seen\n"
      "#bogus not seen either\n"
      "#elif (3 * 4 % 5 << 1) == 4 ? 0x10 == 020 : 0\n"
      "d\n"
      "#endif\n"
      "#ifndef MISSING\n"
      "e\n"
      "#endif\n");
  ASSERT_TRUE(o.ok) << o.messages;
  EXPECT_EQ(o.text, "\na\n\n\n\n\n\n\n\n\n\nd\n\n\ne\n\n");
}

TEST(ShaderPreprocessorTest, LineAndFileFollowLineDirectives) {
  const Outcome o = Preprocess("a __LINE__ __FILE__\n#line 20 3\nb __LINE__ __FILE__\n");
  ASSERT_TRUE(o.ok) << o.messages;
  EXPECT_EQ(o.text, "a 1 0\n#line 20 3\nb 20 3\n");
}

// A block comment becomes one space and keeps its line break, so y stays on its own line.
TEST(ShaderPreprocessorTest, PassesVersionLinesAndDropsComments) {
  const Outcome o = Preprocess("  #version 100\n#pragma optimize(on)\nx /* a\nb */ y // z\n#line 4\n");
  ASSERT_TRUE(o.ok) << o.messages;
  EXPECT_EQ(o.text, "#version 100\n#pragma optimize(on)\nx  \n y \n#line 4\n");
}

TEST(ShaderPreprocessorTest, ErrorsNameTheirLine) {
  struct Case {
    const char* source;
    const char* message;
  };
  // An unterminated #if is reported at the line that opened it, an unterminated comment at the
  // line where the source ends. After #line START 3 the empty line is 20, which puts the #error on
  // 21.
  const Case cases[] = {
      {"a\n#error custom text\n", "(2): error: #error custom text\n"},
      {"\n#if 1\nx\n", "(2): error: unterminated #if\n"},
      {"#endif\n", "(1): error: #endif without #if\n"},
      {"#if 1\n#else\n#elif 1\n#endif\n", "(3): error: #elif after #else\n"},
      {"#define A 1\n#define A 2\n", "(2): error: macro 'A' redefined\n"},
      {"#define F(a) a\nF(1, 2)\n", "(2): error: macro 'F' takes 1 arguments, not 2\n"},
      {"#define F(a) a\nF(1\n", "(2): error: unterminated argument list of macro 'F'\n"},
      {"#if 1 / 0\n#endif\n", "(1): error: division by zero in #if expression\n"},
      {"#if (1\n#endif\n", "(1): error: missing ')' in #if expression\n"},
      {"#if\n#endif\n", "(1): error: #if without an expression\n"},
      {"#include \"x\"\n", "(1): error: unknown directive #include\n"},
      {"x /* open\n", "(2): error: unterminated comment\n"},
      // #line numbers the line after it, a macro standing for its number.
      {"#define START 20\n#line START 3\n\n#error later\n", "(21): error: #error later\n"},
      {"#line 7\n#if 1\n", "(7): error: unterminated #if\n"},
      {"#line x\n", "(1): error: #line needs a line number and at most a source number\n"},
      {"#line 1 2 3\n", "(1): error: #line needs a line number and at most a source number\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = Preprocess(c.source);
    EXPECT_FALSE(o.ok) << c.source;
    EXPECT_EQ(o.messages, c.message) << c.source;
    // A failed run must not touch the output text.
    EXPECT_EQ(o.text, "unset");
  }
}

// Macros that each use the one before twice: 2^levels copies of x.
std::string DoublingMacros(int levels, const char* use) {
  std::string source = "#define m0 x\n";
  // Level 1 is "m0 m0" and level 2 is "m1 m1". The defines fill levels + 1 lines, which puts the
  // use on line levels + 2: 42 for 40 levels, 18 for 16.
  for (int i = 1; i <= levels; ++i) {
    source += "#define m" + std::to_string(i) + " m" + std::to_string(i - 1) + " m" +
              std::to_string(i - 1) + "\n";
  }
  return source + use + "\n";
}

// F(F(...F(1)...)) nested depth deep.
std::string NestedCalls(size_t depth) {
  std::string calls;
  for (size_t i = 0; i < depth; ++i) {
    calls += "F(";
  }
  return "#define F(a) a\n" + calls + "1" + std::string(depth, ')') + "\n";
}

// Depth 60 passes below and 64 is refused, so the nesting limit has to stay between them. At depth
// 300000 the size limit answers before the nesting limit does.
TEST(ShaderPreprocessorTest, RunawayExpansionIsRefused) {
  struct Case {
    std::string source;
    const char* message;
  };
  const Case cases[] = {
      {DoublingMacros(40, "m40"), "(42): error: too many macro expansions\n"},
      {DoublingMacros(16, "m16 m16 m16 m16 m16 m16 m16 m16 m16 m16 m16 m16 m16 m16 m16 m16 m16 m16 m16 "
                          "m16 m16 m16 m16 m16 m16 m16 m16 m16 m16 m16 m16 m16 m16 m16 m16 m16"),
       "(18): error: macro expansion too large\n"},
      {NestedCalls(64), "(2): error: macro expansion nested too deeply\n"},
      {NestedCalls(300000), "(2): error: macro expansion too large\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = Preprocess(c.source);
    EXPECT_FALSE(o.ok) << c.message;
    EXPECT_EQ(o.messages, c.message);
  }
  // Within the limits the same constructs expand.
  const Outcome doubled = Preprocess(DoublingMacros(12, "m12"));
  ASSERT_TRUE(doubled.ok) << doubled.messages;
  EXPECT_EQ(std::count(doubled.text.begin(), doubled.text.end(), 'x'), 4096);
  const Outcome nested = Preprocess(NestedCalls(60));
  ASSERT_TRUE(nested.ok) << nested.messages;
  EXPECT_EQ(nested.text, "\n1\n");
}

// Runs of blanks count as one when two definitions are compared. The continued definition still
// takes up two lines of output.
TEST(ShaderPreprocessorTest, IdenticalRedefinitionAndContinuedLines) {
  const Outcome o = Preprocess("#define A  (1 + \\\n 2)\n#define A (1 + 2)\nA\n");
  ASSERT_TRUE(o.ok) << o.messages;
  EXPECT_EQ(o.text, "\n\n\n(1 + 2)\n");
}

// The length of 10 ends the source right after "int a = N;", so the #error is not read, and the
// null pair ends the defines.
TEST(ShaderPreprocessorTest, HelperHandsOutBuffers) {
  const d3d9::D3DXMACRO defines[] = {{"N", "3"}, {nullptr, nullptr}};
  const char source[] = "int a = N;#error never reached";
  d3d9::D3DXBuffer* text = nullptr;
  d3d9::D3DXBuffer* errors = nullptr;
  ASSERT_EQ(d3d9::D3DXPreprocessShader(source, 10, defines, nullptr, &text, &errors), d3d9::D3D_OK);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(static_cast<const char*>(text->GetBufferPointer()), "int a = 3;");
  EXPECT_EQ(errors, nullptr);
  text->Release();

  EXPECT_EQ(d3d9::D3DXPreprocessShader("#if\n", 4, nullptr, nullptr, &text, &errors),
            d3d9::D3DXERR_INVALIDDATA);
  // The pointer still held the buffer released above, so the failing call must have cleared it.
  EXPECT_EQ(text, nullptr);
  ASSERT_NE(errors, nullptr);
  EXPECT_STREQ(static_cast<const char*>(errors->GetBufferPointer()),
               "(1): error: #if without an expression\n");
  errors->Release();
}

}  // namespace
