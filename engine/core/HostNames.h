#pragma once

#include "core/String.h"

// The machine's network name and the user's login name; empty when the
// system cannot tell.
String GetComputerName();
String GetUserName();
