#include "JoinEngine.h"

#include "BusyScope.h"
#include "Host.h"
#include "OpenedScript.h"
#include "RecoveryReader.h"
#include "SliceRepair.h"
#include "SliceSet.h"
#include "TargetName.h"
#include "Transfer.h"
#include "platform/FileError.h"
#include "platform/Paths.h"
#include "platform/Text.h"


namespace slice {

namespace {

bool isSliceOf(const std::string& name, const SliceSet& set, int sliceCount) {
    const int n = sliceNumberOf(name, set.baseName);
    return n >= 1 && n <= sliceCount;
}

// The question for the set as its folder holds it. A source named film.bat,
// lisezmoi.txt or KerfLite.exe is rebuilt under a companion's name: that
// "companion" is neither offered nor deleted.
std::string deleteQuestionFor(const SliceSetFiles& files) {
    const SliceSet& set = files.names();
    std::string items;
    if (files.holds(set.baseName + ".bat"))
        items += ", le fichier Bat";
    // The script read is the one deleted, whatever the letter case of its extension.
    if (files.holds(platform::fileNameOf(files.scriptPath())))
        items += ", le script";
    if (files.holds("lisezmoi.txt"))
        items += ", le fichier lisezmoi.txt";
    if (files.holds("KerfLite.exe"))
        items += ", KerfLite";
    if (!RecoveryReader::namesOf(files.folder(), set.baseName).empty())
        items += ", les fichiers de secours";
    if (!items.empty()) {
        const auto comma = items.rfind(',');
        items.replace(comma, 1, " et");
    }
    return "Voulez-vous effacer les tranches" + items + " ?";
}

} // namespace

// Rebuilding over the script or a slice would delete it first and lose the
// only copy of its data.
std::string joinTargetProblem(const std::string& scriptPath, const ScriptInfo& info) {
    const std::string name = platform::fileNameOf(targetPathOf(scriptPath, info));
    // The split holds the same rule, so a set it wrote is never refused here.
    // Control characters in the folder part only serve to hide what the name is.
    const std::string why = targetNameProblem(name);
    if (!why.empty() || platform::hasControlCharacter(info.targetName))
        return "Le script ne donne pas de nom valide au fichier à reconstituer (NomOriginal=" +
               platform::visibleText(info.targetName) + ")" + (why.empty() ? "" : " : le nom " + why) + ".";
    const SliceSet set = SliceSet::of(scriptPath);
    if (platform::equalsNoCase(name, platform::fileNameOf(scriptPath)) || isSliceOf(name, set, info.sliceCount))
        return "Le fichier à reconstituer (" + name +
               ") est le script ou une tranche de ce découpage : reconstitution impossible.";
    return {};
}

JoinEngine::JoinEngine(Host& host, EngineState& state) : m_host(host), m_state(state) {}

void JoinEngine::startJoin(const std::string& typedPath) {
    try {
        std::optional<OpenedScript> opened = openScript(typedPath);
        if (!opened) {
            m_host.showError(platform::fileErrorText(2));
            return;
        }
        const std::string scriptPath = opened->path();
        const ScriptFile& read = opened->script;
        script = read.info;
        fingerprints = read.fingerprints;
        m_host.log("Fichier ouvert :" + scriptPath);
        m_host.log("Nom original :" + platform::visibleText(script.targetName));
        m_host.log("Taille originale :" + std::to_string(script.targetSize) + "octet(s)");
        m_host.log("Nombre de tranches :" + std::to_string(script.sliceCount));
        if (std::string problem = joinTargetProblem(scriptPath, script); !problem.empty()) {
            m_host.inform(problem);
            m_host.log("Arrêt.");
            return;
        }
        if (!fingerprints.problems.empty()) {
            for (const std::string& problem : fingerprints.problems)
                m_host.log(problem);
            m_host.log("Arrêt.");
            return;
        }
        m_host.log("Vérification de l'existence des tranches");
        SliceSetFiles files(std::move(opened->folder), opened->name, read);
        if (!repairFromRecoveryFiles(files, read, [this](const std::string& line) { m_host.log(line); })) {
            m_host.log("Arrêt.");
            return;
        }
        verifySlices(files);
        if (!m_state.slicesVerified)
            return;
        m_host.log("Vérification OK.");
        m_host.letEventsRun();
        if (files.folder().freeSpace() > script.targetSize)
            joinSlices(files);
        else
            m_host.inform("Pas assez de place sur le disque");
    } catch (const platform::UserError& e) {
        m_host.showError(e.what());
    }
}

void JoinEngine::verifySlices(SliceSetFiles& files) {
    m_state.slicesVerified = files.scan([this](const std::string& line) { m_host.log(line); });
}

void JoinEngine::joinSlices(SliceSetFiles& files) {
    BusyScope busy(m_state);
    const std::string target = files.targetPath();
    Progress progress(m_host, script.targetSize);
    if (files.targetExists()) {
        m_host.log("Le fichier à reconstituer existe déjà :" + target);
        if (!m_host.ask(QuestionKind::Confirmation,
                        "Le fichier à reconstituer existe déjà ! Voulez vous l'effacer ?")) {
            m_host.log("Arrêt. ");
            return;
        }
    }
    SliceSetFiles::Events events;
    events.problem = [this](const std::string& line) { m_host.log(line); };
    events.sliceJoined = [this](const std::string& path, std::int64_t size) {
        m_host.log(path + ": " + std::to_string(size) + " octet(s)");
    };
    events.moved = [&](std::int64_t bytes) {
        progress.advance(bytes);
        m_host.letEventsRun();
    };
    events.stopRequested = [this] {
        m_host.letEventsRun();
        return m_state.stopRequested.load();
    };
    const SliceSetFiles::Outcome outcome = files.rebuild(events);
    progress.reset();
    if (outcome == SliceSetFiles::Outcome::Stopped) {
        m_host.log("Arrêt.");
        m_state.stopRequested = false;
    }
    if (outcome != SliceSetFiles::Outcome::Published)
        return;
    m_host.log("...Ok");
    // The set asked about is the one deleted: the folder opened for the rebuild.
    if (!m_host.ask(QuestionKind::Confirmation, deleteQuestionFor(files)))
        return;
    try {
        files.deleteSet(true);
    } catch (const platform::FileError& e) {
        // The rebuilt file could not be put on the disk: say which, and that nothing went.
        m_host.showError(std::string(e.what()) + " : " + e.path() + ". Les tranches sont conservées.");
    }
}

std::string JoinEngine::buildDeleteQuestion(const std::string& scriptPath) const {
    return deleteQuestionFor(SliceSetFiles(platform::Folder(platform::directoryOf(scriptPath)),
                                           platform::fileNameOf(scriptPath), {script, fingerprints}));
}

} // namespace slice
