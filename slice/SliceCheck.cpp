/*
 * Checks the slices of a set against what the script recorded, cheapest test first: presence, then
 * size, then a full read through HashingReader whose digest is compared with the recorded one.
 * checkSlices runs this over every slice in order. It feeds progress and events as bytes are read
 * and honours a stop request between slices.
 */
#include "SliceCheck.h"

#include "BusyScope.h"
#include "Digest.h"
#include "HashingReader.h"
#include "Host.h"
#include "Transfer.h"
#include "platform/FileSystem.h"

namespace slice {

std::optional<std::string> sliceProblem(const SliceSet& set, int n, const ScriptInfo& info, const Fingerprints& prints,
                                        const std::function<void(std::int64_t)>& onRun) {
    const std::string digits = sliceSuffix(n).substr(2);
    const std::string path = set.slicePath(n);
    if (!platform::regularFileExists(path))
        return "Il manque la tranche k" + digits;
    const std::int64_t size = platform::fileSize(path);
    const std::int64_t expected = expectedSliceSize(info, prints, n);
    if (size != expected)
        return "La tranche k" + digits + (size < expected ? " est trop courte : " : " est trop longue : ") +
               std::to_string(size) + " octet(s) au lieu de " + std::to_string(expected) + ".";
    HashingReader reader(path);
    Digest digest;
    // hash returns the bytes it read in this run and 0 at the end. Each run is passed to onRun, so
    // the caller can advance progress and let events run during a large slice.
    while (const std::int64_t got = reader.hash(kRunBytes, digest))
        onRun(got);
    reader.close();
    // prints.slices must hold a digest for slice n, with slice 1 at index 0.
    if (digest.text() != prints.slices[static_cast<std::size_t>(n - 1)])
        return "La tranche k" + digits + " est endommagée.";
    return std::nullopt;
}

bool checkSlices(Host& host, EngineState& state, const SliceSet& set, const ScriptInfo& info,
                 const Fingerprints& prints) {
    BusyScope busy(state);
    Progress progress(host, info.targetSize);
    bool sound = true;
    for (int n = 1; n <= info.sliceCount; ++n) {
        platform::unprotect(set.slicePath(n));
        const auto problem = sliceProblem(set, n, info, prints, [&](std::int64_t bytes) {
            progress.advance(bytes);
            host.letEventsRun();
        });
        if (problem) {
            host.log(*problem);
            sound = false;
        }
        host.letEventsRun();
        if (state.stopRequested) {
            // The request is cleared once honoured, so the next operation does not stop at once.
            state.stopRequested = false;
            host.log("Arrêt.");
            return false;
        }
    }
    return sound;
}

std::string rebuiltDigestWarning() {
    return "Attention : le fichier reconstitué ne correspond pas à l'original (empreinte différente). Les tranches "
           "sont conservées.";
}

} // namespace slice
