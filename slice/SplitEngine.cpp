/*
 * Opens a source file for splitting, checks it and the names around it, then cuts it into numbered
 * slices and writes the chosen companions beside them. prepareSplit refuses the program's own
 * file, a source that cannot be opened, or a disk without room, and hands back the open
 * SplitSource. startSplit plans the slice size and count, and stops early on an oversized custom
 * size or a source that needs no cut. checkSplitTargets then refuses unreadable sources, sets that
 * could not be rebuilt, earlier slices and non-regular target names. Only after that does
 * splitSlices copy the bytes, hashing them when a script is made and feeding each slice to the
 * recovery companion when one is made.
 */
#include "SplitEngine.h"

#include "BusyScope.h"
#include "HashingCopy.h"
#include "Host.h"
#include "RecoveryCompanion.h"
#include "Script.h"
#include "SliceSet.h"
#include "SplitNames.h"
#include "Transfer.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <memory>
#include <optional>
#include <sys/stat.h>

namespace slice {

// Uses the size recorded when the source was opened, so the dialog shows the size startSplit will
// plan against.
SourceFacts SplitSource::facts() const {
    return sourceFacts(platform::fileNameOf(path), size);
}

SplitEngine::SplitEngine(Host& host, EngineState& state, std::string programPath)
    : m_host(host), m_state(state), m_programPath(std::move(programPath)) {}

std::optional<SplitSource> SplitEngine::prepareSplit(const std::string& sourcePath) {
    // Both paths are made absolute and compared without case, so a relative name or a differently
    // cased spelling of the running program is still refused.
    if (platform::equalsNoCase(platform::absolutePath(sourcePath), platform::absolutePath(m_programPath))) {
        m_host.inform("Kerf ne peut pas ce couper lui même");
        return std::nullopt;
    }
    try {
        // A name that names nothing, or not a regular file, is refused here rather than after the dialog.
        SplitSource source{sourcePath, platform::File::openRead(sourcePath)};
        source.size = source.file.size();
        // The free space must exceed the size strictly: a 1000-byte source on a disk with exactly
        // 1000 bytes free is refused, since the slices together take as much room as the source.
        if (!(source.file.freeSpace() > source.size)) {
            m_host.inform("Pas assez de place sur le disque");
            return std::nullopt;
        }
        return source;
    } catch (const platform::UserError& e) {
        m_host.showError(e.what());
        return std::nullopt;
    }
}

void SplitEngine::startSplit(SplitSource& source, const SplitChoices& choices) {
    // The custom size is checked only when the custom row is chosen; a preset row ignores
    // customValue and customUnit here.
    if (choices.presetIndex == kCustomPreset && !customSizeFits(choices.customValue, choices.customUnit)) {
        m_host.inform(kCustomSizeTooLarge);
        return;
    }
    const SlicePlan plan = planSlices(choices, source.size);
    m_host.log("Taille maximum de la tranche :" + plan.sliceSizeLabel);
    m_host.log("Nom du fichier : " + platform::fileNameOf(source.path));
    m_host.log("Taille du fichier : " + std::to_string(source.size) + " octet(s).");
    // The three log lines are written even when planSlices finds no cut is needed.
    if (!plan.needsSplit) {
        m_host.inform("Pas besoin de couper");
        return;
    }
    m_host.letEventsRun();
    try {
        checkSplitTargets(source, choices, plan);
    } catch (const platform::UserError& e) {
        m_host.showError(e.what());
    }
}

void SplitEngine::checkSplitTargets(SplitSource& source, const SplitChoices& choices, const SlicePlan& plan) {
    const std::string& sourcePath = source.path;
    // The mode comes from the open file, so the later setPermissions acts on the same file that
    // was checked.
    const unsigned mode = source.file.permissions();
    // Unprotecting a file its owner may not read would leave it writable and still unread.
    if ((mode & S_IRUSR) == 0)
        throw platform::FileError(5, sourcePath);
    // Runs before the read-only question, so a set that would be refused never has its source
    // unprotected.
    refuseUnrebuildableSplit(sourcePath, plan.sliceCount, choices.defaults, choices.toggles);
    if ((mode & S_IWUSR) == 0) {
        if (!m_host.ask(QuestionKind::Warning, "Le fichier :" + sourcePath +
                                                   " est en lecture seule.\r\nVoulez-Vous le déproteger?")) {
            m_host.log("Arrêt.");
            return;
        }
        // Only the owner's write bit is added; every other bit of the mode is kept.
        source.file.setPermissions(mode | S_IWUSR);
    }
    const SliceSet set = SliceSet::of(sourcePath);
    // A source named film.k02 would be cut short by its own slice 2.
    const int ownSlice = sliceNumberOf(platform::fileNameOf(sourcePath), set.baseName);
    const bool sourceIsASlice =
        ownSlice >= 1 && ownSlice <= plan.sliceCount && source.file.isAt(set.slicePath(ownSlice));
    // Only the script, slice 1 and the source itself count here as signs of an earlier split.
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
    if (makesBatch(choices.defaults, choices.toggles))
        platform::refuseIfNotRegular(set.batchPath());
    if (copiesRebuilder(choices.defaults, choices.toggles))
        platform::refuseIfNotRegular(set.rebuilderPath());
    if (!choices.toggles.readmeText.empty())
        platform::refuseIfNotRegular(set.readmePath());
    if (makesRecovery(choices.defaults, choices.toggles))
        for (const std::string& path : RecoveryCompanion::paths(
                 set, RecoveryCompanion::slicesReplaced(choices.defaults.recoverySlices, plan.sliceCount)))
            platform::refuseIfNotRegular(path);
    splitSlices(source, choices, plan);
}

void SplitEngine::splitSlices(SplitSource& source, const SplitChoices& choices, const SlicePlan& plan) {
    BusyScope busy(m_state);
    const std::string& sourcePath = source.path;
    const CompanionDefaults& defaults = choices.defaults;
    const CompanionToggles& toggles = choices.toggles;
    m_host.log("Nombre de tranche : " + std::to_string(plan.sliceCount));
    // Progress runs against the recorded size; its destructor resets the display if a transfer
    // throws.
    Progress progress(m_host, source.size);
    const SliceSet set = SliceSet::of(sourcePath);
    // The end is read again from the open file rather than taken from source.size, so the loop
    // follows what the file holds now.
    const std::int64_t end = source.file.size();
    // The fingerprints go into the script, so they are made only with it.
    const bool withScript = makesScript(defaults, toggles);
    // From the disk, the bytes go through buffers: the kernel's copy, faster
    // from the cache, has its slices evicted by a small memory before they
    // are read back, and reads them twice.
    const bool fromDisk = source.file.readOnce();
    std::optional<HashingCopy> hashing;
    if (withScript)
        hashing.emplace(fromDisk ? HashingCopy::Road::Buffered : HashingCopy::Road::ReadBack);
    // Summed from each slice as written, read back from the page cache while the next is copied.
    std::unique_ptr<RecoveryCompanion> recovery;
    // Computed even when no recovery is asked for; a count of 0 means no recovery files are made.
    const int replaced = RecoveryCompanion::slicesReplaced(defaults.recoverySlices, plan.sliceCount);
    if (makesRecovery(defaults, toggles) && replaced > 0)
        recovery = std::make_unique<RecoveryCompanion>(source.file, set, plan.sliceBytes, plan.sliceCount, replaced);
    std::int64_t position = 0;
    int n = 1;
    // With 50 Ko slices (51200 bytes) and a 154600-byte source, slices 1 to 3 move 51200 bytes
    // each, bringing position to 153600. Slice 4 moves 1000 bytes, a short move, so position jumps
    // to end and the loop stops with n at 5.
    while (position < end) {
        const std::string slicePath = set.slicePath(n);
        platform::File slice = platform::File::create(slicePath);
        // beginPiece and endPiece bracket one slice, so each slice gets its own digest beside the
        // running whole-file one.
        if (hashing)
            hashing->beginPiece();
        const std::int64_t moved =
            transfer(source.file, slice, plan.sliceBytes, m_host, progress, hashing ? &*hashing : nullptr);
        if (hashing)
            hashing->endPiece();
        // The size is read before the file is handed on or closed.
        const std::int64_t written = slice.size();
        // The recovery companion takes over the open slice; without one it is closed here.
        if (recovery)
            recovery->sliceWritten(n, std::move(slice));
        else
            slice.close();
        m_host.log(slicePath + ": " + std::to_string(written) + " octet(s)");
        // A source that shrank under us ends the loop where its data ends.
        position = moved < plan.sliceBytes ? end : position + moved;
        ++n;
        m_host.letEventsRun();
        // Stop is checked only between slices, so a stop asked during a copy takes effect once
        // that slice is done; n - 1 is then the count of slices written.
        if (m_state.stopRequested) {
            m_host.log("Arrêt.");
            progress.reset();
            // Cleared so the next split does not stop at once.
            m_state.stopRequested = false;
            removeWrittenSlices(sourcePath, n - 1);
            return;
        }
    }
    progress.reset();

    if (withScript) {
        Fingerprints prints{plan.sliceBytes, {}, {}};
        // Collects one digest per slice written: with n at 5 after four slices, i runs from 0 to
        // 3.
        for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(n); ++i)
            prints.slices.push_back(hashing->pieceDigest(i));
        prints.whole = hashing->wholeDigest();
        // Written after the last slice, so the script holds the digests of all of them.
        writeScript(m_host, sourcePath, source.size, plan.sliceCount, prints);
    }
    if (makesBatch(defaults, toggles))
        writeBatch(m_host, sourcePath, plan.sliceCount);
    if (copiesRebuilder(defaults, toggles))
        copyRebuilder(m_host, platform::directoryOf(m_programPath), sourcePath);
    writeReadme(m_host, sourcePath, toggles.readmeText, defaults.readmeCountLine, plan.sliceCount);
    if (recovery)
        recovery->write(m_host);
    // The toggle inverts the default: with deleteSourceByDefault true and the toggle false the
    // source is deleted, and with both true it is kept.
    if (defaults.deleteSourceByDefault != toggles.toggleDeleteSource)
        deleteSource(m_host, sourcePath, n - 1);
    m_host.log("...Ok");
}

// Events run before each removal, so the window stays live while many slices are removed.
void SplitEngine::removeWrittenSlices(const std::string& sourcePath, int count) {
    const SliceSet set = SliceSet::of(sourcePath);
    for (int n = 1; n <= count; ++n) {
        m_host.letEventsRun();
        platform::removeFile(set.slicePath(n));
    }
}

} // namespace slice
