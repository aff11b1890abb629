/*
 * Carries out a rebuild within one folder. The constructor fixes the script path, the set's names
 * and the target name, and scan checks presence and sizes. rebuild copies every slice into a
 * PendingFile, hashing each as it passes when the script has fingerprints, and publishes it only
 * when sizes and digests agree. deleteSet then removes the set's files, skipping whatever is the
 * rebuilt file. After publishing, the PendingFile stays in m_rebuilt so that deleteSet can make it
 * durable first.
 */
#include "SliceSetFiles.h"

#include "Digest.h"
#include "HashingCopy.h"
#include "HashingReader.h"
#include "RecoveryReader.h"
#include "Transfer.h"
#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/Paths.h"

#include <deque>

namespace slice {

namespace {

std::string digitsOf(int n) { return sliceSuffix(n).substr(2); }

std::string damagedLine(int n) { return "La tranche k" + digitsOf(n) + " est endommagée."; }

std::string sizeLine(int n, std::int64_t size, std::int64_t expected) {
    return "La tranche k" + digitsOf(n) + (size < expected ? " est trop courte : " : " est trop longue : ") +
           std::to_string(size) + " octet(s) au lieu de " + std::to_string(expected) + ".";
}

} // namespace

// m_scriptPath is declared before m_folder, so it is computed from folder before folder is moved
// into m_folder. m_set is then derived from m_scriptPath.
SliceSetFiles::SliceSetFiles(platform::Folder folder, const std::string& scriptName, const ScriptFile& script)
    : m_scriptPath(folder.pathOf(scriptName)), m_folder(std::move(folder)), m_set(SliceSet::of(m_scriptPath)),
      m_info(script.info), m_prints(script.fingerprints),
      m_targetName(platform::fileNameOf(targetPathOf(m_scriptPath, script.info))) {}

bool SliceSetFiles::scan(const std::function<void(const std::string&)>& problem) {
    bool sound = true;
    for (int n = 1; n <= m_info.sliceCount; ++n) {
        const std::string name = sliceName(n);
        if (!m_folder.regularFileExists(name)) {
            problem("Il manque la tranche k" + digitsOf(n));
            sound = false;
            // Without fingerprints no sizes can be checked, so the first missing slice ends the
            // scan. With them, the scan goes on to name every bad slice.
            if (!m_prints.present)
                return false;
            continue;
        }
        if (m_prints.present) {
            // The size comes from the folder's entry for the name, so the scan does not read the
            // slice.
            const std::int64_t size = m_folder.entry(name)->st_size;
            const std::int64_t expected = expectedSliceSize(m_info, m_prints.values, n);
            if (size != expected) {
                problem(sizeLine(n, size, expected));
                sound = false;
            }
        }
    }
    return sound;
}

SliceSetFiles::Outcome SliceSetFiles::rebuild(const Events& events) {
    m_rebuilt.emplace(m_folder, m_targetName);
    const std::string hidden = m_rebuilt->temporaryPath();
    Outcome outcome = Outcome::Refused;
    try {
        outcome = copySlices(events);
        if (outcome == Outcome::Published)
            m_rebuilt->publish();
    } catch (const platform::FileError& error) {
        // Resetting the pending file before rethrowing is what removes the hidden file on failure.
        m_rebuilt.reset();
        // The hidden name means nothing to the user: the write was for the target.
        if (error.path() == hidden)
            throw platform::FileError(error.code(), error.what(), targetPath());
        throw;
    } catch (...) {
        m_rebuilt.reset();
        throw;
    }
    if (outcome != Outcome::Published)
        m_rebuilt.reset();
    return outcome;
}

SliceSetFiles::Outcome SliceSetFiles::copySlices(const Events& events) {
    platform::File& out = m_rebuilt->file();
    std::optional<HashingCopy> hashing;
    if (m_prints.present)
        hashing.emplace(HashingCopy::Road::ReadBack);
    const std::vector<std::string>& digests = m_prints.values.slices;
    std::deque<std::pair<std::string, std::int64_t>> unchecked; // copied, digest not yet seen
    int checked = 0;
    // Each slice's digest is compared as soon as its hashing ends, without
    // holding the copy for it: the lines come out in slice order all the same.
    auto checkFinished = [&](bool wait) {
        // With wait false, only pieces whose hashing has finished are compared. With wait true,
        // every copied slice still pending is compared, whatever piecesDone says.
        while (!unchecked.empty() && (wait || hashing->piecesDone() > static_cast<std::size_t>(checked))) {
            if (hashing->pieceDigest(static_cast<std::size_t>(checked)) != digests[checked]) {
                events.problem(damagedLine(checked + 1));
                // After the first mismatch, the other pending slices are compared too. That way
                // each damaged slice already copied gets its own line, in slice order.
                for (int n = checked + 2; n <= checked + static_cast<int>(unchecked.size()); ++n)
                    if (hashing->pieceDigest(static_cast<std::size_t>(n - 1)) != digests[n - 1])
                        events.problem(damagedLine(n));
                return false;
            }
            events.sliceJoined(unchecked.front().first, unchecked.front().second);
            unchecked.pop_front();
            ++checked;
        }
        return true;
    };
    std::int64_t written = 0;
    for (int n = 1; n <= m_info.sliceCount; ++n) {
        const std::string name = sliceName(n);
        platform::File slice = m_folder.openRead(name);
        slice.readOnce();
        const std::int64_t size = slice.size();
        if (hashing)
            hashing->beginPiece();
        std::int64_t fromSlice = 0;
        while (const std::int64_t moved =
                   hashing ? hashing->move(slice, out, kRunBytes) : slice.copyTo(out, kRunBytes)) {
            fromSlice += moved;
            events.moved(moved);
        }
        slice.close();
        written += fromSlice;
        if (!hashing) {
            events.sliceJoined(slice.path(), size);
        } else {
            hashing->endPiece();
            // Changed since the scan: its digest cannot be the recorded one either.
            const std::int64_t expected = expectedSliceSize(m_info, m_prints.values, n);
            if (fromSlice != expected) {
                // Pending slices are settled first so that their lines come before this one. If
                // one of them is damaged, the size line is not given.
                if (checkFinished(true))
                    events.problem(sizeLine(n, fromSlice, expected));
                return Outcome::Refused;
            }
            unchecked.emplace_back(slice.path(), size);
            if (!checkFinished(false)) {
                // Slices not yet copied are read one by one, so the report also names the damaged
                // slices after slice n.
                nameDamagedFrom(n + 1, events.problem);
                return Outcome::Refused;
            }
        }
        // A stop is honoured only between slices, after the current slice's checks.
        if (events.stopRequested())
            return Outcome::Stopped;
    }
    if (hashing && !checkFinished(true))
        return Outcome::Refused;
    // A set that does not add up to the original must not take its name:
    // the slices may be the only good copy left.
    if (m_info.targetSize != 0 && written != m_info.targetSize) {
        // Example: slices adding up to 10 bytes against 12 announced land here. A targetSize of 0
        // never does.
        events.problem(rebuiltSizeWarning(written, m_info.targetSize));
        return Outcome::Refused;
    }
    if (hashing && hashing->wholeDigest() != m_prints.values.whole) {
        events.problem(rebuiltDigestWarning());
        return Outcome::Refused;
    }
    return Outcome::Published;
}

void SliceSetFiles::nameDamagedFrom(int from, const std::function<void(const std::string&)>& problem) {
    for (int n = from; n <= m_info.sliceCount; ++n) {
        HashingReader reader(m_folder.openRead(sliceName(n)));
        Digest digest;
        // Reads to the end; only the digest is needed.
        while (reader.hash(kRunBytes, digest) > 0) {
        }
        reader.close();
        if (digest.text() != m_prints.values.slices[static_cast<std::size_t>(n - 1)])
            problem(damagedLine(n));
    }
}

bool SliceSetFiles::targetExists() const { return m_folder.regularFileExists(m_targetName); }

bool SliceSetFiles::holds(const std::string& name) const {
    const auto st = m_folder.entry(name);
    // A missing name or a folder is never deleted.
    if (!st || S_ISDIR(st->st_mode))
        return false;
    // A script without a valid target name rebuilds nothing, but its set can still be deleted.
    std::optional<struct stat> target;
    try {
        target = m_folder.entry(m_targetName);
    } catch (const platform::FileError&) {
    }
    // The same device and inode as the target means the name is the rebuilt file, or a link to it,
    // and it is kept. With no target entry, or a target name that cannot be looked up, anything
    // else is deletable.
    return !target || target->st_dev != st->st_dev || target->st_ino != st->st_ino;
}

void SliceSetFiles::deleteSet(bool withRebuilderCopy) {
    // The slices may be the only other copy of the rebuilt bytes.
    if (m_rebuilt)
        m_rebuilt->makeDurable();
    std::vector<std::string> doomed = {platform::fileNameOf(m_scriptPath)};
    for (int n = 1; n <= m_info.sliceCount; ++n)
        doomed.push_back(sliceName(n));
    doomed.push_back(platform::fileNameOf(m_set.batchPath()));
    doomed.push_back(platform::fileNameOf(m_set.readmePath()));
    for (const std::string& name : RecoveryReader::namesOf(m_folder, m_set.baseName))
        doomed.push_back(name);
    if (withRebuilderCopy)
        doomed.push_back(platform::fileNameOf(m_set.rebuilderPath()));
    // Each candidate goes through holds just before removal; names that hold nothing are passed
    // over without a line.
    for (const std::string& name : doomed)
        if (holds(name))
            m_folder.remove(name);
}

std::string rebuiltSizeWarning(std::int64_t written, std::int64_t expected) {
    return "Attention : les tranches font " + std::to_string(written) + " octet(s) au lieu des " +
           std::to_string(expected) + " octet(s) d'origine. Aucun fichier n'a été reconstitué ; les tranches sont "
           "conservées.";
}

std::string rebuiltDigestWarning() {
    return "Attention : les tranches ne redonnent pas l'original (empreinte différente). Aucun fichier n'a été "
           "reconstitué ; les tranches sont conservées.";
}

} // namespace slice
