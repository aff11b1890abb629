#pragma once

namespace kerflite {

class Console;

// One whole run: banner, script path, verification, rebuild and delete offer.
// Every end it reaches is a normal one, a set found incomplete or damaged
// included; file errors are thrown as platform::FileError.
void runDialogue(Console& console);

} // namespace kerflite
