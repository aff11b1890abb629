/*
 * Uses a set's recovery files to mend its slices before a rebuild. File names are matched
 * case-insensitively against the set's own slice names, and a RecoveryReader loads recovery data
 * for those names only. A RecoveryRepair then checks the slices; when the script has fingerprints,
 * it vouches for a slice whose size and fingerprint match. The slices are repaired only when the
 * recovery blocks cover the lost ones.
 */
#include "SliceRepair.h"

#include "Digest.h"
#include "RecoveryRepair.h"
#include "Script.h"
#include "SliceSetFiles.h"
#include "platform/Text.h"

#include <algorithm>
#include <map>
#include <memory>

namespace slice {

namespace {

// sliceSuffix(7) is ".k07", which gives "k07" for the message lines.
std::string sliceName(int n) { return sliceSuffix(n).substr(1); }

std::string fingerprintOf(const platform::File& file) {
    constexpr std::size_t kReadBytes = 1024 * 1024;
    std::unique_ptr<char[]> buffer(new char[kReadBytes]);
    Digest digest;
    std::int64_t at = 0;
    // Reads one MiB at a time at increasing offsets until readAt returns 0.
    while (const std::size_t got = file.readAt(buffer.get(), kReadBytes, at)) {
        digest.update(buffer.get(), got);
        at += static_cast<std::int64_t>(got);
    }
    return digest.text();
}

} // namespace

bool repairFromRecoveryFiles(SliceSetFiles& files, const ScriptFile& script,
                             const std::function<void(const std::string&)>& say) {
    const int sliceCount = script.info.sliceCount;
    const SliceSet& set = files.names();
    const platform::Folder& folder = files.folder();
    const std::vector<std::string> recoveryFiles = RecoveryReader::namesOf(folder, set.baseName);
    if (recoveryFiles.empty())
        return true;
    say("Vérification des tranches par les fichiers de secours");
    // Only the set's own slice names are ever opened, whatever the files name.
    std::map<std::string, int> ours;
    for (int n = 1; n <= sliceCount; ++n)
        ours.emplace(platform::lowerCase(set.baseName + sliceSuffix(n)), n);
    // 0 marks a name outside the set, so the filters below reject it and the repair gets no local
    // name for it.
    auto numberOf = [&](const std::string& name) {
        const auto found = ours.find(platform::lowerCase(name));
        return found == ours.end() ? 0 : found->second;
    };
    RecoveryReader reader(say);
    std::optional<RecoveryData> data =
        reader.read(folder, recoveryFiles, [&](const std::string& name) { return numberOf(name) > 0; });
    if (!data) {
        say("Les fichiers de secours ne décrivent pas ce découpage : ils ne sont pas utilisés.");
        return true;
    }
    RecoveryRepair repair(std::move(*data), folder, [&](const std::string& name) {
        const int n = numberOf(name);
        return n > 0 ? files.sliceName(n) : std::string();
    });
    if (script.fingerprints.present)
        repair.vouchWith([&](const std::string& name, const platform::File& opened) {
            const int n = numberOf(name);
            return n > 0 && opened.size() == expectedSliceSize(script.info, script.fingerprints.values, n) &&
                   fingerprintOf(opened) == script.fingerprints.values.slices[static_cast<std::size_t>(n - 1)];
        });
    repair.check();
    std::vector<int> bad;
    // Starting at 1 keeps the division below from dividing by zero when every file reports 0
    // blocks.
    std::int64_t blocksPerSlice = 1;
    for (const RecoveryRepair::FileState& state : repair.files()) {
        blocksPerSlice = std::max(blocksPerSlice, state.blocks);
        // A state with no local name maps to no slice of this set, so it is not listed.
        if (!state.sound && !state.localName.empty())
            bad.push_back(numberOf(state.name));
    }
    if (bad.empty() && repair.lostBlocks() == 0)
        return true;
    if (repair.lostBlocks() > repair.recoveryBlocks()) {
        std::sort(bad.begin(), bad.end());
        std::string names;
        for (int n : bad)
            names += (names.empty() ? "" : ", ") + sliceName(n);
        // This counts the whole slices the recovery blocks can cover: 10 blocks at 4 blocks per
        // slice make 2 replaceable slices.
        const std::int64_t replaceable = repair.recoveryBlocks() / blocksPerSlice;
        say(std::to_string(bad.size()) + " tranche(s) manquante(s) ou endommagée(s) (" + names +
            ") : les fichiers de secours peuvent en remplacer " + std::to_string(replaceable) + ".");
        return false;
    }
    repair.repair([&](const std::string& name) {
        say("La tranche " + platform::visibleText(name) + " est réparée à partir des fichiers de secours.");
    });
    return true;
}

} // namespace slice
