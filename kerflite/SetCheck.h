#pragma once

#include "slice/Fingerprints.h"
#include "slice/Script.h"

#include <string>

namespace kerflite {

class Console;

// For a script that holds fingerprints: one line per damaged key, or else one
// per bad slice, each slice read once. True when the set may be rebuilt.
// Slices marked read-only are made writable on the way.
bool checkSet(Console& console, const std::string& scriptPath, const slice::ScriptInfo& info,
              const slice::ScriptFingerprints& prints);

} // namespace kerflite
