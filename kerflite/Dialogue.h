#pragma once

namespace kerflite {

class Console;

// One whole run: banner, script path, verification, rebuild and delete offer.
// Returns the exit code; file errors are thrown as platform::FileError.
int runDialogue(Console& console);

} // namespace kerflite
