#pragma once

// Slice sets sent with recovery files, then damaged, with what the rebuild
// must say: the slices it repairs before rebuilding, or why it cannot.
// Shared by the join engine's tests and the console rebuilder's.

#include "tests/common/DamagedSets.h"
#include "tests/common/Par2Command.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct RecoveryDamage {
    const char* name;
    // Sent with Kerf's recovery files for this many slices, or, at 0, with
    // those the reference client makes with these options.
    int recoverySlices;
    std::function<void(const std::string& folder)> apply;
    // The lines between the check by the recovery files and the size scan;
    // the rebuild goes on when repaired is true, else it stops there and
    // nothing is written.
    std::vector<std::string> lines;
    bool repaired;
    const char* referenceOptions = "";
};

// The set as the row's sender made it.
inline void sendWithRecovery(const std::string& folder, const std::string& bytes, const RecoveryDamage& row) {
    splitForSending(folder, bytes, row.recoverySlices);
    if (row.recoverySlices == 0)
        runPar2(folder, std::string("create -q ") + row.referenceOptions +
                            " film.par2 film.k01 film.k02 film.k03 film.k04");
}

inline std::string repairedLine(const std::string& name) {
    return "La tranche " + name + " est réparée à partir des fichiers de secours.";
}

inline void moveBehindALink(const std::string& folder, const std::string& name) {
    std::filesystem::rename(folder + name, folder + "ailleurs");
    std::filesystem::create_symlink(folder + "ailleurs", folder + name);
}

inline const std::vector<RecoveryDamage>& recoveryDamages() {
    static const std::vector<RecoveryDamage> rows = {
        {"OneMissing", 1, [](const std::string& f) { std::filesystem::remove(f + "film.k02"); },
         {repairedLine("film.k02")}, true},
        {"OneDamaged", 1, [](const std::string& f) { flipByte(f + "film.k03", 4321); }, {repairedLine("film.k03")}, true},
        {"LastTooShortFirstTooLong", 2,
         [](const std::string& f) {
             resize(f + "film.k04", 10);
             writeWholeFile(f + "film.k01", readWholeFile(f + "film.k01") + "x");
         },
         {repairedLine("film.k01"), repairedLine("film.k04")}, true},
        {"TwoBadWithTwo", 2,
         [](const std::string& f) {
             std::filesystem::remove(f + "film.k01");
             flipByte(f + "film.k04", 3);
         },
         {repairedLine("film.k01"), repairedLine("film.k04")}, true},
        {"TooManyBad", 1,
         [](const std::string& f) {
             std::filesystem::remove(f + "film.k01");
             flipByte(f + "film.k02", 3);
         },
         {"2 tranche(s) manquante(s) ou endommagée(s) (k01, k02) : les fichiers de secours peuvent en remplacer 1."},
         false},
        {"RecoveryFileDamaged", 2,
         [](const std::string& f) {
             std::filesystem::remove(f + "film.k02");
             flipByte(f + "film.vol0+1.par2", 5000);
         },
         {repairedLine("film.k02")}, true},
        {"RecoveryFileTruncated", 1,
         [](const std::string& f) {
             std::filesystem::remove(f + "film.k02");
             resize(f + "film.vol0+1.par2", 30000);
         },
         {"1 tranche(s) manquante(s) ou endommagée(s) (k02) : les fichiers de secours peuvent en remplacer 0."},
         false},
        {"RecoveryFileIsALink", 1,
         [](const std::string& f) {
             std::filesystem::remove(f + "film.k02");
             moveBehindALink(f, "film.vol0+1.par2");
         },
         {"Le fichier de secours film.vol0+1.par2 n'est pas lu : LINK",
          "1 tranche(s) manquante(s) ou endommagée(s) (k02) : les fichiers de secours peuvent en remplacer 0."},
         false},
        {"MadeByTheReferenceClient", 0,
         [](const std::string& f) {
             std::filesystem::remove(f + "film.k02");
             flipByte(f + "film.k03", 50000);
         },
         {repairedLine("film.k02"), repairedLine("film.k03")}, true, "-s4096 -c26"},
    };
    return rows;
}

inline void PrintTo(const RecoveryDamage& row, std::ostream* out) { *out << row.name; }

} // namespace testsupport
