#pragma once

// Slice sets made by a real split and then damaged the ways mail, floppies and
// file hosts damage them, with the lines that must name the damage. Shared by
// the join engine's tests and the console rebuilder's.

#include "tests/common/ScriptedHost.h"
#include "tests/common/WholeFile.h"
#include "slice/EngineState.h"
#include "slice/SplitEngine.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace testsupport {

// 3 full slices of 50 Ko and a last one of 1000 bytes.
constexpr std::int64_t kSentSize = 3 * 51200 + 1000;

// Splits bytes saved as folder + "film.avi" into 50 Ko slices with their
// script, and recovery files for that many slices, deleting the source as a
// sender would; folder ends in "/".
inline void splitForSending(const std::string& folder, const std::string& bytes, int recoverySlices = 0) {
    writeWholeFile(folder + "film.avi", bytes);
    ScriptedHost host;
    slice::EngineState state;
    slice::SplitEngine split(host, state, folder + "kerf.exe");
    slice::SplitChoices chosen;
    chosen.defaults.deleteSourceByDefault = true;
    chosen.defaults.recoveryByDefault = recoverySlices > 0;
    chosen.defaults.recoverySlices = recoverySlices;
    chosen.presetIndex = 10;
    if (auto opened = split.prepareSplit(folder + "film.avi"))
        split.startSplit(*opened, chosen);
}

// Sets the value of the script keys matching a pattern, or removes them when value is empty.
inline void editScript(const std::string& folder, const std::string& keyPattern, const std::string& value) {
    const std::string text = readWholeFile(folder + "film.d");
    const std::regex key("(" + keyPattern + ")=.*");
    std::string edited;
    for (std::size_t at = 0, end; at < text.size(); at = end + 2) {
        end = text.find("\r\n", at);
        const std::string line = text.substr(at, end - at);
        if (!std::regex_match(line, key))
            edited += line + "\r\n";
        else if (!value.empty())
            edited += line.substr(0, line.find('=') + 1) + value + "\r\n";
    }
    writeWholeFile(folder + "film.d", edited);
}

inline void flipByte(const std::string& path, std::size_t at) {
    std::string bytes = readWholeFile(path);
    bytes[at] = static_cast<char>(~bytes[at]);
    writeWholeFile(path, bytes);
}

inline void resize(const std::string& path, std::uintmax_t size) { std::filesystem::resize_file(path, size); }

struct Damage {
    const char* name;
    std::function<void(const std::string& folder)> apply;
    std::vector<std::string> lines; // one per bad slice or bad key
    bool badKey = false;            // the script is refused before any slice is read
    // Found while copying, by its digest, after this many slices were joined;
    // -1 for damage the size scan finds before any byte is copied.
    int joinedBefore = -1;
};

inline const std::vector<Damage>& damages() {
    static const std::vector<Damage> rows = {
        {"ByteFlippedInSliceTwo", [](const std::string& f) { flipByte(f + "film.k02", 777); },
         {"La tranche k02 est endommagée."}, false, 1},
        {"SliceThreeTruncated", [](const std::string& f) { resize(f + "film.k03", 40000); },
         {"La tranche k03 est trop courte : 40000 octet(s) au lieu de 51200."}},
        {"LastSliceCutToOneByte", [](const std::string& f) { resize(f + "film.k04", 1); },
         {"La tranche k04 est trop courte : 1 octet(s) au lieu de 1000."}},
        {"ExtraByteOnTheLastSlice",
         [](const std::string& f) { writeWholeFile(f + "film.k04", readWholeFile(f + "film.k04") + "x"); },
         {"La tranche k04 est trop longue : 1001 octet(s) au lieu de 1000."}},
        {"ExtraByteOnAFullSlice",
         [](const std::string& f) { writeWholeFile(f + "film.k01", readWholeFile(f + "film.k01") + "x"); },
         {"La tranche k01 est trop longue : 51201 octet(s) au lieu de 51200."}},
        {"SlicesOneAndTwoSwapped",
         [](const std::string& f) {
             std::filesystem::rename(f + "film.k01", f + "swap");
             std::filesystem::rename(f + "film.k02", f + "film.k01");
             std::filesystem::rename(f + "swap", f + "film.k02");
         },
         {"La tranche k01 est endommagée.", "La tranche k02 est endommagée."}, false, 0},
        {"LastTwoSlicesDamaged",
         [](const std::string& f) {
             flipByte(f + "film.k03", 5);
             flipByte(f + "film.k04", 999);
         },
         {"La tranche k03 est endommagée.", "La tranche k04 est endommagée."}, false, 2},
        {"OneDamagedOneMissing",
         [](const std::string& f) {
             flipByte(f + "film.k02", 0);
             std::filesystem::remove(f + "film.k03");
         },
         // The scan by size ends the rebuild before k02 is read.
         {"Il manque la tranche k03"}},
        {"LastSliceMissing", [](const std::string& f) { std::filesystem::remove(f + "film.k04"); },
         {"Il manque la tranche k04"}},
        {"DigestThatIsNotHex",
         [](const std::string& f) { editScript(f, "Empreinte02", "XXH3-128:" + std::string(32, 'z')); },
         {"La clé Empreinte02 du script est endommagée."}, true},
        {"SliceSizeThatIsNotANumber", [](const std::string& f) { editScript(f, "TailleTranche", "50 Ko"); },
         {"La clé TailleTranche du script est endommagée."}, true},
        {"SliceSizeZero", [](const std::string& f) { editScript(f, "TailleTranche", "0"); },
         {"La clé TailleTranche du script est endommagée."}, true},
        {"SliceCountUnlikeTheSizes", [](const std::string& f) { editScript(f, "Tranches", "3"); },
         {"Les clés TailleOriginale, TailleTranche et Tranches du script ne concordent pas."}, true},
    };
    return rows;
}

inline void PrintTo(const Damage& row, std::ostream* out) { *out << row.name; }

// The fingerprint keys, for scripts made as they were before them.
inline const char* kFingerprintKeys = "TailleTranche|Empreinte[0-9]*";

} // namespace testsupport
