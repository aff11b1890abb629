#include "Dialogue.h"

#include "Console.h"
#include "ScriptPath.h"
#include "SetCheck.h"
#include "SliceSetFiles.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "slice/HashingCopy.h"
#include "slice/JoinEngine.h"
#include "slice/Script.h"
#include "slice/SliceCheck.h"

#include <cctype>
#include <optional>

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

int runDialogue(Console& console) {
    showBanner(console);
    const std::string folder = platform::currentFolder();
    const std::string scriptPath = completeScriptPath(console.readLine(), folder);
    console.line(scriptPath);
    // Opened as typed, the name would stop at a NUL and name another file.
    if (platform::hasControlCharacter(scriptPath))
        throw platform::FileError(3, scriptPath);
    if (!platform::regularFileExists(scriptPath)) {
        console.line("Fichier introuvable !");
        console.readLine();
        return 0;
    }
    platform::unprotect(scriptPath);
    const slice::ScriptInfo info = slice::readScript(scriptPath);
    const slice::ScriptFingerprints prints = slice::readFingerprints(scriptPath, info);
    if (prints.present && !checkSet(console, scriptPath, info, prints))
        return 1;
    const SliceSetFiles files(scriptPath, info.sliceCount, slice::targetPathOf(scriptPath, info));
    if (const auto missing = files.firstMissingSlice()) {
        console.line("Il manque la tranche k" + slice::sliceSuffix(*missing).substr(2));
        return 0;
    }
    if (const std::string refusal = slice::joinTargetProblem(scriptPath, info); !refusal.empty()) {
        console.line(refusal);
        return 1;
    }
    if (platform::regularFileExists(files.targetPath())) {
        console.line("Le fichier a reconstituer existe deja :" + files.targetPath());
        console.prompt("Voulez vous l'effacer? (O/N)");
        if (!answeredYes(console.readLine())) {
            console.line("Arret. ");
            return 0;
        }
        platform::removeFile(files.targetPath());
    }
    std::optional<slice::HashingCopy> hashing;
    if (prints.present)
        hashing.emplace();
    const std::int64_t written = files.rebuild(console, hashing ? &*hashing : nullptr);
    // A short or long result is not what was split: keep the slices and say so.
    if (info.targetSize != 0 && written != info.targetSize) {
        console.line(slice::rebuiltSizeWarning(written, info.targetSize));
        return 1;
    }
    if (hashing && hashing->wholeDigest() != prints.values.whole) {
        console.line(slice::rebuiltDigestWarning());
        return 1;
    }
    console.line("...Ok");
    console.prompt("Effacer les tranches et le script (O/N)?");
    if (!answeredYes(console.readLine())) {
        console.line("Arret. ");
        return 0;
    }
    files.deleteSet();
    return 0;
}

} // namespace kerflite
