#include "SplitEngine.h"

#include "BusyScope.h"
#include "Script.h"
#include "HashingCopy.h"
#include "Host.h"
#include "Script.h"
#include "SliceSet.h"
#include "SplitNames.h"
#include "Transfer.h"
#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <optional>

namespace slice {

SplitEngine::SplitEngine(Host& host, EngineState& state, std::string programPath)
    : m_host(host), m_state(state), m_programPath(std::move(programPath)) {}

std::optional<SourceFacts> SplitEngine::prepareSplit(const std::string& sourcePath) {
    if (platform::equalsNoCase(platform::absolutePath(sourcePath), platform::absolutePath(m_programPath))) {
        m_host.inform("Kerf ne peut pas ce couper lui même");
        return std::nullopt;
    }
    // A typed name that names nothing would only fail later, after the dialog.
    if (!platform::fileExists(sourcePath)) {
        m_host.showError(platform::fileErrorText(2));
        return std::nullopt;
    }
    try {
        plan.sourceSize = readFileSize(sourcePath);
    } catch (const platform::UserError& e) {
        m_host.showError(e.what());
        return std::nullopt;
    }
    plan.sourceName = platform::fileNameOf(sourcePath);
    plan.sizeText = formatSize(plan.sourceSize);
    if (!(platform::freeSpaceOf(sourcePath) > plan.sourceSize)) {
        m_host.inform("Pas assez de place sur le disque");
        return std::nullopt;
    }
    return sourceFacts(plan);
}

void SplitEngine::startSplit(const std::string& sourcePath) {
    if (!plan.confirmed)
        return;
    if (plan.presetIndex == kCustomPreset && !customSizeFits(plan.customValue, plan.customUnit)) {
        m_host.inform(kCustomSizeTooLarge);
        return;
    }
    planSlices(plan);
    m_host.log("Taille maximum de la tranche :" + plan.sliceSizeLabel);
    m_host.log("Nom du fichier : " + plan.sourceName);
    m_host.log("Taille du fichier : " + std::to_string(plan.sourceSize) + " octet(s).");
    if (!plan.needsSplit) {
        m_host.inform("Pas besoin de couper");
        return;
    }
    m_host.letEventsRun();
    try {
        checkSplitTargets(sourcePath);
    } catch (const platform::UserError& e) {
        m_host.showError(e.what());
    }
}

void SplitEngine::checkSplitTargets(const std::string& sourcePath) {
    // Unprotecting a file its owner may not read would leave it writable and still unread.
    if (!platform::isReadable(sourcePath))
        throw platform::FileError(5, sourcePath);
    refuseUnrebuildableSplit(sourcePath, plan.sliceCount, defaults, toggles);
    if (platform::isReadOnly(sourcePath)) {
        if (!m_host.ask(QuestionKind::Warning, "Le fichier :" + sourcePath +
                                                   " est en lecture seule.\r\nVoulez-Vous le déproteger?")) {
            m_host.log("Arrêt.");
            return;
        }
        platform::clearReadOnly(sourcePath);
    }
    const SliceSet set = SliceSet::of(sourcePath);
    // A source named film.k02 would be cut short by its own slice 2.
    const int ownSlice = sliceNumberOf(platform::fileNameOf(sourcePath), set.baseName);
    const bool sourceIsASlice = ownSlice >= 1 && ownSlice <= plan.sliceCount &&
                                platform::sameFile(set.slicePath(ownSlice), sourcePath);
    if (platform::fileExists(set.scriptPath()) || platform::fileExists(set.slicePath(1)) || sourceIsASlice) {
        m_host.inform("Effacez les fichiers " + set.directory + set.baseName +
                      ". d'extentions .d et .k* présents.");
        m_host.log("Des tranches existent sûrement déjà.");
        m_host.log("... Arrêt du processus. ");
        return;
    }
    // A link planted under a name the split writes would carry the write
    // elsewhere: refused before the first byte is written.
    for (int n = 2; n <= plan.sliceCount; ++n)
        platform::refuseIfNotRegular(set.slicePath(n));
    if (makesBatch(defaults, toggles))
        platform::refuseIfNotRegular(set.batchPath());
    if (copiesRebuilder(defaults, toggles))
        platform::refuseIfNotRegular(set.rebuilderPath());
    if (!toggles.readmeText.empty())
        platform::refuseIfNotRegular(set.readmePath());
    splitSlices(sourcePath);
}

void SplitEngine::splitSlices(const std::string& sourcePath) {
    BusyScope busy(m_state);
    m_host.log("Nombre de tranche : " + std::to_string(plan.sliceCount));
    Progress progress(m_host, plan.sourceSize);
    platform::File source = platform::File::openRead(sourcePath);
    const SliceSet set = SliceSet::of(sourcePath);
    const std::int64_t end = source.size();
    // The fingerprints go into the script, so they are made only with it.
    const bool withScript = makesScript(defaults, toggles);
    std::optional<HashingCopy> hashing;
    if (withScript)
        hashing.emplace();
    std::int64_t position = 0;
    int n = 1;
    while (position < end) {
        const std::string slicePath = set.slicePath(n);
        platform::File slice = platform::File::create(slicePath);
        if (hashing)
            hashing->beginPiece();
        const std::int64_t moved =
            transfer(source, slice, plan.sliceBytes, m_host, progress, hashing ? &*hashing : nullptr);
        if (hashing)
            hashing->endPiece();
        slice.close();
        m_host.log(slicePath + ": " + std::to_string(readFileSize(slicePath)) + " octet(s)");
        // A source that shrank under us ends the loop where its data ends.
        position = moved < plan.sliceBytes ? end : position + moved;
        ++n;
        m_host.letEventsRun();
        if (m_state.stopRequested) {
            m_host.log("Arrêt.");
            source.close();
            progress.reset();
            m_state.stopRequested = false;
            removeWrittenSlices(sourcePath, n - 1);
            return;
        }
    }
    source.close();
    progress.reset();

    if (withScript) {
        Fingerprints prints{plan.sliceBytes, {}, {}};
        for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(n); ++i)
            prints.slices.push_back(hashing->pieceDigest(i));
        prints.whole = hashing->wholeDigest();
        writeScript(m_host, sourcePath, plan.sourceSize, plan.sliceCount, prints);
    }
    if (makesBatch(defaults, toggles))
        writeBatch(m_host, sourcePath, plan.sliceCount);
    if (copiesRebuilder(defaults, toggles))
        copyRebuilder(m_host, platform::directoryOf(m_programPath), sourcePath);
    writeReadme(m_host, sourcePath, toggles.readmeText, defaults.readmeCountLine, plan.sliceCount);
    if (defaults.deleteSourceByDefault != toggles.toggleDeleteSource)
        deleteSource(m_host, sourcePath);
    m_host.log("...Ok");
}

void SplitEngine::removeWrittenSlices(const std::string& sourcePath, int count) {
    const SliceSet set = SliceSet::of(sourcePath);
    for (int n = 1; n <= count; ++n) {
        m_host.letEventsRun();
        platform::removeFile(set.slicePath(n));
    }
}

} // namespace slice
