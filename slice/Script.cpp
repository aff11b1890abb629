/*
 * Writes and reads the script of a slice set: a profile whose "Kerf" section holds the source's
 * name, size and slice count, then optionally the slice size and the digests of the whole source
 * and of each slice. writeScript puts the set's keys first and appends fingerprintEntries.
 * readScriptFile reads the file only up to a bound that scriptBound derives from the file's own
 * slice count, then hands the result to readFingerprints. readFingerprints checks the fingerprint
 * keys against that count and size, looking every key up in one map built in a single pass.
 */
#include "Script.h"

#include "Digest.h"
#include "Host.h"
#include "Plan.h"
#include "SliceSet.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/Text.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <map>
#include <optional>

namespace slice {

namespace {

constexpr const char* kSection = "Kerf";
constexpr const char* kSliceBytesKey = "TailleTranche";
constexpr const char* kWholeKey = "Empreinte";
// "Empreinte100000=XXH3-128:" and 32 hexadecimal digits, CRLF.
constexpr std::size_t kBytesPerSlice = 64;

// The section's keys by lower-case name, the first of a name winning as in any
// profile read. One map, so that thousands of slices cost one pass over the script.
class Keys {
public:
    explicit Keys(const platform::Profile& profile) {
        for (auto& [key, value] : profile.entries(kSection))
            m_values.emplace(platform::lowerCase(key), std::move(value));
    }

    const std::string* find(const std::string& key) const {
        auto it = m_values.find(platform::lowerCase(key));
        return it == m_values.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, std::string> m_values;
};

// Only text that is wholly a decimal integer above zero is accepted. "12x", "0", "-4", empty text
// or a value past int64 all give nothing.
std::optional<std::int64_t> positiveInteger(const std::string& text) {
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0)
        return std::nullopt;
    return value;
}

std::string missingKey(const std::string& key) {
    return "Il manque la clé " + key + " dans le script.";
}
std::string damagedKey(const std::string& key) {
    return "La clé " + key + " du script est endommagée.";
}

// The digest under key, lower-cased, or a problem line.
std::optional<std::string> readDigest(const Keys& keys, const std::string& key,
                                      std::vector<std::string>& problems) {
    const std::string* text = keys.find(key);
    if (!text) {
        problems.push_back(missingKey(key));
        return std::nullopt;
    }
    if (!isDigestText(*text)) {
        problems.push_back(damagedKey(key));
        return std::nullopt;
    }
    // The first nine characters, the "XXH3-128:" prefix, keep their case. Only the hex digits
    // after them are lower-cased, so a digest written in either case reads the same.
    return text->substr(0, 9) + platform::lowerCase(text->substr(9));
}

ScriptFingerprints readFingerprints(const platform::Profile& profile, const ScriptInfo& info) {
    const Keys keys(profile);
    ScriptFingerprints result;
    // Any one of these three keys makes the script count as holding fingerprints. From then on,
    // each missing or malformed key becomes a problem line rather than being passed over.
    result.present = keys.find(kSliceBytesKey) || keys.find(kWholeKey) || keys.find(sliceDigestKey(1));
    if (!result.present)
        return result;
    auto& problems = result.problems;
    auto& values = result.values;

    if (const std::string* text = keys.find(kSliceBytesKey); !text)
        problems.push_back(missingKey(kSliceBytesKey));
    else if (auto bytes = positiveInteger(*text))
        values.sliceBytes = *bytes;
    else
        problems.push_back(damagedKey(kSliceBytesKey));
    // Checked before the slice keys: a wrong count must not send the loop below
    // through millions of keys that were never written.
    if (values.sliceBytes > 0) {
        const std::int64_t size = info.targetSize;
        // This is ceiling division. A targetSize of 10 with sliceBytes 4 gives (10 - 1) / 4 + 1 =
        // 3 slices, a targetSize of 8 gives 2, and an empty source gives 0.
        const std::int64_t count = size <= 0 ? 0 : (size - 1) / values.sliceBytes + 1;
        if (size < 0 || count != info.sliceCount) {
            problems.push_back(
                "Les clés TailleOriginale, TailleTranche et Tranches du script ne concordent pas.");
            return result;
        }
    }
    if (auto whole = readDigest(keys, kWholeKey, problems))
        values.whole = *whole;
    for (int n = 1; n <= info.sliceCount; ++n) {
        const std::string key = sliceDigestKey(n);
        // The keys after a missing one are most likely missing too: one line says it.
        if (!keys.find(key)) {
            problems.push_back(missingKey(key));
            break;
        }
        // A damaged key still pushes an empty string. That keeps slices[n - 1] as slice n's digest
        // for every slice read before a missing key stops the loop.
        values.slices.push_back(readDigest(keys, key, problems).value_or(std::string()));
    }
    return result;
}

} // namespace

// Each slice adds 64 bytes, enough for its longest line: "Empreinte100000=" (16 characters),
// "XXH3-128:" (9), 32 hex digits and CRLF make 59. The count is clamped to 0..kMaxSliceCount. So
// 100000 slices allow Profile::kMaxBytes plus 6,400,000 bytes, and a negative count adds nothing.
std::size_t scriptBound(std::int64_t sliceCount) {
    return platform::Profile::kMaxBytes +
           kBytesPerSlice * static_cast<std::size_t>(std::clamp<std::int64_t>(sliceCount, 0, kMaxSliceCount));
}

void writeScript(Host& host, const std::string& sourcePath, std::int64_t sourceSize, int sliceCount,
                 const Fingerprints& prints) {
    const std::string scriptPath = SliceSet::of(sourcePath).scriptPath();
    platform::Profile profile(scriptPath);
    // Readers use only the name: the folder is there to be read by people, so
    // any byte of it that no line can carry is written out as \xHH.
    const std::string target =
        platform::visibleText(platform::directoryOf(platform::absolutePath(scriptPath))) +
        platform::fileNameOf(sourcePath);
    // The set's three keys come first, then the fingerprint entries in fingerprintEntries order.
    // Readers look each key up by name, so they do not depend on this order.
    std::vector<std::pair<std::string, std::string>> entries{{"NomOriginal", target},
                                                             {"TailleOriginale", std::to_string(sourceSize)},
                                                             {"Tranches", std::to_string(sliceCount)}};
    for (auto& entry : fingerprintEntries(prints))
        entries.push_back(std::move(entry));
    profile.write(kSection, entries);
    host.log(scriptPath);
}

ScriptFile readScriptFile(platform::File& file) {
    // The bound comes from the Tranches count read in the file's head, so a script for many slices
    // may be larger. A file past that bound is reported by oversized() and refused below with a
    // UserError.
    const platform::Profile profile(file, [](const platform::Profile& head) {
        return scriptBound(head.readInteger(kSection, "Tranches", 0));
    });
    if (profile.oversized())
        throw platform::UserError("Le fichier " + profile.path() + " n'est pas un script : il dépasse " +
                                  formatSize(static_cast<std::int64_t>(profile.bound())) + ".");
    ScriptFile script;
    ScriptInfo& info = script.info;
    info.targetName = profile.readString(kSection, "NomOriginal", "c:\\");
    info.targetSize = profile.readInteger(kSection, "TailleOriginale", 0);
    std::int64_t count = profile.readInteger(kSection, "Tranches", 0);
    // A count that does not fit in int becomes 0 instead of being truncated, so no loop over
    // slices runs on a wrapped value.
    info.sliceCount = (count < INT_MIN || count > INT_MAX) ? 0 : static_cast<int>(count);
    script.fingerprints = readFingerprints(profile, info);
    return script;
}

std::string targetPathOf(const std::string& scriptPath, const ScriptInfo& info) {
    return platform::directoryOf(scriptPath) + platform::foreignFileNameOf(info.targetName);
}

std::string sliceDigestKey(int n) {
    // sliceSuffix(3) is ".k03", whose digits give "Empreinte03"; slice 100 gives "Empreinte100".
    return kWholeKey + sliceSuffix(n).substr(2);
}

std::vector<std::pair<std::string, std::string>> fingerprintEntries(const Fingerprints& prints) {
    std::vector<std::pair<std::string, std::string>> entries{
        {kSliceBytesKey, std::to_string(prints.sliceBytes)}, {kWholeKey, prints.whole}};
    for (std::size_t i = 0; i < prints.slices.size(); ++i)
        entries.emplace_back(sliceDigestKey(static_cast<int>(i + 1)), prints.slices[i]);
    return entries;
}

std::int64_t expectedSliceSize(const ScriptInfo& info, const Fingerprints& prints, int n) {
    // Example: with targetSize 10, sliceBytes 4 and 3 slices, slices 1 and 2 must have 4 bytes and
    // slice 3 must have 10 - 2 * 4 = 2.
    return n < info.sliceCount ? prints.sliceBytes
                               : info.targetSize - (info.sliceCount - 1) * prints.sliceBytes;
}

} // namespace slice
