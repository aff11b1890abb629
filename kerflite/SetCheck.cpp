/*
 * Checks a set before rebuilding: each fingerprint problem is printed and the check stops there;
 * otherwise slices 1 to sliceCount are made writable in turn and any problem sliceProblem finds is
 * printed. Every slice is checked even after a bad one, so all bad slices are listed.
 */
#include "SetCheck.h"

#include "Console.h"
#include "platform/FileSystem.h"
#include "slice/SliceCheck.h"
#include "slice/SliceSet.h"

namespace kerflite {

bool checkSet(Console& console, const std::string& scriptPath, const slice::ScriptInfo& info,
              const slice::ScriptFingerprints& prints) {
    for (const std::string& problem : prints.problems)
        console.line(problem);
    if (!prints.problems.empty())
        return false;
    const slice::SliceSet set = slice::SliceSet::of(scriptPath);
    bool sound = true;
    for (int n = 1; n <= info.sliceCount; ++n) {
        platform::unprotect(set.slicePath(n));
        // The progress callback does nothing.
        if (const auto problem = slice::sliceProblem(set, n, info, prints.values, [](std::int64_t) {})) {
            console.line(*problem);
            sound = false;
        }
    }
    return sound;
}

} // namespace kerflite
