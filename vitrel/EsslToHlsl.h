#pragma once

#include "EsslFeatures.h"
#include "ShaderIORecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vitrel {

// A line of the client's text: its number and the source string number
// its #line directives give (0 without one); line 0 for the lines of the
// translation's own.
struct LineOrigin {
  int64_t line = 0;
  int64_t source = 0;
};
// For each line of a translation's HLSL, the client's line it comes from.
using HlslLineOrigins = std::vector<LineOrigin>;

// Rewrites one ESSL shader as HLSL for the Direct3D 9 compiler. The text
// is preprocessed behind a block of defines that map ESSL names onto HLSL
// ones; attribute and varying declarations become parameters of main with
// Direct3D 9 semantics. It is textual, not a parser: the keywords
// "attribute" and "varying" are recognised anywhere, also at the end of a
// longer name followed by a blank ("myvarying x" loses its tail) — a
// limit applications live with.
//
// Vertex: primary receives the attribute records, secondary the varying
// records. Fragment: primary is read as the reference list (the vertex
// shader's varyings whose semantics this shader's varyings must take),
// then receives this shader's varying records; secondary is emptied.
// features are what the device offers beyond the core language. hlsl is
// written only on success; messages are appended to log.
//
// A shader without main translates, as ESSL looks for main only when it
// links: its HLSL ends in an entry named kNoMainEntry that does nothing,
// and hasMain (where given) receives false.
//
// The preprocessor's messages number the client's lines as the client
// does (from 1, or as its #line directives say); lineOrigins (where
// given) receives the client's line of each line of the HLSL, for the
// compiler's messages (ClientLineNumbers).
bool TranslateESSLToHLSL(const char* essl, std::string* hlsl, std::string* log, bool isFragment,
                         ShaderIORecords* primary, ShaderIORecords* secondary,
                         const EsslFeatures& features = EsslFeatures(), bool* hasMain = nullptr,
                         HlslLineOrigins* lineOrigins = nullptr);

// The compiler's messages with the line numbers of the HLSL text ("0:12:"
// after the severity, or "(12):" at the start of a message) turned into
// the client's lines, and the source string number before a line into the
// client's; a line of the translation's own reads as line 0.
std::string ClientLineNumbers(const std::string& messages, const HlslLineOrigins& origins);

// The entry of the HLSL of a shader without main.
inline constexpr char kNoMainEntry[] = "gl_NoMain";

// The preprocessor with HARDWARE_DX9 defined as 1; its messages go to
// log. Empty on failure.
std::string PreprocessHLSL(const std::string& text, std::string* log);
// The same without HARDWARE_DX9: the text as ESSL reads it.
std::string PreprocessESSL(const std::string& text, std::string* log);

// Replaces each occurrence of pattern, going on after the replacement
// (so a replacement that holds the pattern is not replaced again).
// Returns how many were replaced.
int ReplaceAll(std::string* text, const std::string& pattern, const std::string& replacement);

// One line of text: line feeds gone, tabs as blanks, no double blanks, no
// white space at either end.
std::string NormalizeDeclaration(const std::string& text);

// The lines that are neither blank nor start with '#', each without "\r",
// tabs and double blanks.
std::vector<std::string> SplitShaderLines(const std::string& text);

// Reads "attribute|varying type name" into a record of the given
// semantic; a type outside the scalar and vector table gives 0
// components and the type word as the name.
ShaderIORecord ParseShaderIODecl(const std::string& declaration, int32_t kind, int32_t index);

}  // namespace vitrel
