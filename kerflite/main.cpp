#include "Console.h"
#include "Dialogue.h"
#include "platform/FileError.h"

namespace {

// The console's own wording differs from the windowed programs' for this code.
std::string errorText(const platform::FileError& error) {
    return error.code() == 100 ? "Lecture au delà de la fin de fichier" : error.what();
}

} // namespace

int main() {
    kerflite::Console console;
    try {
        return kerflite::runDialogue(console);
    } catch (const platform::FileError& error) {
        console.line("Erreur sur le fichier " + error.path());
        console.line(errorText(error) + ".");
        return 1;
    }
}
