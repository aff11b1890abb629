/*
 * Runs the console rebuild of a slice set in order: banner, one typed script path completed to a
 * .d file, the script's fingerprint problems, repair from recovery files, a scan of the slices, a
 * check of the target, an overwrite question, the rebuild itself and an offer to delete the set. A
 * step that fails has already told the user through the console and simply returns, so the
 * function ends normally. Errors the steps throw go to the caller.
 */
#include "Dialogue.h"

#include "Console.h"
#include "ScriptPath.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "slice/JoinEngine.h"
#include "slice/OpenedScript.h"
#include "slice/SliceRepair.h"
#include "slice/SliceSetFiles.h"

#include <cctype>

namespace kerflite {

namespace {

void showBanner(Console& console) {
    console.setColour(Colour::Yellow);
    console.line("===================");
    console.prompt("|");
    console.setColour(Colour::BrightWhite);
    console.prompt(" Kerf Lite V1.02");
    console.setColour(Colour::Yellow);
    console.line(" |");
    console.line("===================");
    console.setColour(Colour::LightBlue);
    console.line("Reconstitution d'un fichier à partir de ses tranches");
    console.setColour(Colour::BrightWhite);
    console.line();
    console.line("Entrez le non et le chemin du fichier script (*.d) ");
    console.setColour(Colour::LightGrey);
}

// Only "o" or "O" means yes: "oui" or " o" do not.
bool answeredYes(std::string answer) {
    for (char& c : answer)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return answer == "O";
}

} // namespace

void runDialogue(Console& console) {
    showBanner(console);
    const std::string folder = platform::currentFolder();
    const std::string typedPath = completeScriptPath(console.readLine(), folder);
    // Echoes the completed path so the user sees which file is opened.
    console.line(typedPath);
    // Opened as typed, the name would stop at a NUL and name another file.
    if (platform::hasControlCharacter(typedPath))
        throw platform::FileError(3, typedPath);
    std::optional<slice::OpenedScript> opened = slice::openScript(typedPath);
    if (!opened) {
        // One more line is read before returning, so the message stays on screen until Enter.
        console.line("Fichier introuvable !");
        console.readLine();
        return;
    }
    const slice::ScriptFile& script = opened->script;
    const slice::ScriptFingerprints& prints = script.fingerprints;
    for (const std::string& problem : prints.problems)
        console.line(problem);
    // Every problem is shown before stopping, not only the first.
    if (!prints.problems.empty())
        return;
    // opened->folder is moved into files; name and script are still read from opened.
    slice::SliceSetFiles files(std::move(opened->folder), opened->name, script);
    auto say = [&console](const std::string& line) { console.line(line); };
    if (!slice::repairFromRecoveryFiles(files, script, say))
        return;
    if (!files.scan(say))
        return;
    // An empty refusal means the target may be written.
    if (const std::string refusal = slice::joinTargetProblem(files.scriptPath(), script.info); !refusal.empty()) {
        console.line(refusal);
        return;
    }
    // Only an existing target brings the question, and any answer but yes stops before anything is
    // written.
    if (files.targetExists()) {
        console.line("Le fichier a reconstituer existe deja :" + files.targetPath());
        console.prompt("Voulez vous l'effacer? (O/N)");
        if (!answeredYes(console.readLine())) {
            console.line("Arret. ");
            return;
        }
    }
    slice::SliceSetFiles::Events events;
    events.problem = say;
    events.sliceJoined = [&console](const std::string& path, std::int64_t size) {
        console.line(path + ": " + std::to_string(size) + " octet(s)");
    };
    // The console shows no progress and offers no way to stop: moved ignores its count and
    // stopRequested always answers no.
    events.moved = [](std::int64_t) {};
    events.stopRequested = [] { return false; };
    // Any outcome but Published ends the run here, without the delete offer.
    if (files.rebuild(events) != slice::SliceSetFiles::Outcome::Published)
        return;
    console.line("...Ok");
    console.prompt("Effacer les tranches et le script (O/N)?");
    if (!answeredYes(console.readLine())) {
        console.line("Arret. ");
        return;
    }
    files.deleteSet(false);
}

} // namespace kerflite
