#include "Console.h"
#include "Dialogue.h"
#include "platform/FileError.h"

namespace {

// The console words one error unlike the windowed programs. Matched on the text:
// an errno without a code of its own keeps its number, which may also be 100.
std::string errorText(const platform::FileError& error) {
    const std::string text = error.what();
    return text == platform::fileErrorText(100) ? "Lecture au delà de la fin de fichier" : text;
}

} // namespace

// Exit code 1 after an error: a file that cannot be used, a script too large,
// a typed line too long. The dialogue's own ends, a set found incomplete or
// damaged among them, are normal ones.
int main() {
    kerflite::Console console;
    try {
        kerflite::runDialogue(console);
    } catch (const platform::FileError& error) {
        console.line("Erreur sur le fichier " + error.path());
        console.line(errorText(error) + ".");
        return 1;
    } catch (const platform::UserError& error) {
        console.line(error.what());
        return 1;
    }
    return 0;
}
