#pragma once

#include <angelscript.h>

#include <cstdint>
#include <string>

class Block;
class BlockGraph;
class Block_EntryPoint;

// The declaration a graph compiles into: "void" or the entry point's script
// type, " call(", each Argument's script type with "&", in node order, ")".
// Empty when one of the types cannot be passed to a graph or, with an
// engine, is not registered with it.
std::string GraphCallDeclaration(const BlockGraph& graph, const Block_EntryPoint& entry,
                                 const AngelScript::asIScriptEngine* engine = nullptr);

// The native behind every compiled graph: copies each argument into the base
// of the Argument block with its index, runs the entry point's base and
// returns it.
void GraphCallHandler(AngelScript::asIScriptGeneric* call);

// A script namespace made of the unit name's identifier characters.
std::string GraphScriptNamespace(const char* unitName);
