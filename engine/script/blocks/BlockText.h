#pragma once

#include <string>

// "%f" of a float in the C locale: fixed notation, six decimals.
std::string BlockFixedText(float value);
