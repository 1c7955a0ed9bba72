#pragma once

#include "script/blocks/Block.h"

#include <string>

// The XML of the block element that the block's fields were written to.
std::string WrittenFields(const Block& block);
