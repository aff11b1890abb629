/*
 * Checks, before a split writes anything, that its slice set could be rebuilt under the source's
 * name, and throws a French UserError otherwise. refuseUnrebuildableSplit tests the slice count
 * first, then the source name through targetNameProblem, then the length of the last slice name.
 * Last, it scans the target folder for any entry whose name differs only in case from a slice or
 * companion name the split will write. The two helpers build the list of companion names and map a
 * folder entry to the written name it could stand for.
 */
#include "SplitNames.h"

#include "Script.h"
#include "SliceSet.h"
#include "TargetName.h"
#include "platform/FileError.h"
#include "platform/FolderNames.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <vector>

namespace slice {

namespace {

// Wraps the name in French quotation marks for the refusal messages.
std::string quoted(const std::string& name) {
    return "« " + platform::visibleText(name) + " »";
}

// The companion names this split writes beside its slices.
std::vector<std::string> companionNames(const SliceSet& set, const CompanionDefaults& defaults,
                                        const CompanionToggles& toggles) {
    std::vector<std::string> names;
    if (makesScript(defaults, toggles))
        names.push_back(platform::fileNameOf(set.scriptPath()));
    if (makesBatch(defaults, toggles))
        names.push_back(platform::fileNameOf(set.batchPath()));
    if (copiesRebuilder(defaults, toggles))
        names.push_back(platform::fileNameOf(set.rebuilderPath()));
    if (!toggles.readmeText.empty())
        names.push_back(platform::fileNameOf(set.readmePath()));
    return names;
}

// The name this split writes that entry is a case variant of; empty for none.
std::string writtenNameLike(const std::string& entry, const SliceSet& set, int sliceCount,
                            const std::vector<std::string>& companions) {
    // An entry carrying a slice number of this set maps to the set's own spelling of that slice
    // name; a number outside 1 to sliceCount is not a name the split writes.
    if (const int n = sliceNumberOf(entry, set.baseName); n >= 1 && n <= sliceCount)
        return set.baseName + sliceSuffix(n);
    // Companions match without case, and the spelling the split uses is returned.
    for (const std::string& name : companions)
        if (platform::equalsNoCase(entry, name))
            return name;
    return {};
}

} // namespace

void refuseUnrebuildableSplit(const std::string& sourcePath, int sliceCount,
                              const CompanionDefaults& defaults, const CompanionToggles& toggles) {
    const std::string refused = "Découpage refusé : ";
    // The count is checked first, before any name or folder is read.
    if (sliceCount > kMaxSliceCount)
        throw platform::UserError(
            refused + std::to_string(sliceCount) + " tranches, c'est plus que les " +
            std::to_string(kMaxSliceCount) +
            " qu'une reconstitution accepte. Choisissez une taille de tranche plus grande.");
    const std::string name = platform::fileNameOf(sourcePath);
    if (const std::string why = targetNameProblem(name); !why.empty())
        throw platform::UserError(refused + "le nom " + quoted(name) + " " + why + ".");
    const SliceSet set = SliceSet::of(sourcePath);
    // The last slice has the longest name of the set.
    if (const std::string last = set.baseName + sliceSuffix(sliceCount); last.size() > kMaxNameBytes)
        throw platform::UserError(refused + "le nom de la tranche " + quoted(last) + " dépasserait " +
                                  std::to_string(kMaxNameBytes) +
                                  " octets. Raccourcissez le nom du fichier.");
    const std::vector<std::string> companions = companionNames(set, defaults, toggles);
    // An entry spelled exactly as a written name passes here; only a case variant is refused.
    for (const std::string& entry : platform::namesIn(set.directory)) {
        const std::string written = writtenNameLike(entry, set, sliceCount, companions);
        if (!written.empty() && written != entry)
            throw platform::UserError(
                refused + "le dossier contient déjà " + quoted(entry) + ", qui ne diffère de " +
                quoted(written) +
                " que par la casse : sur une clé FAT ou sous Windows, ce serait le même fichier.");
    }
}

} // namespace slice
