/*
 * Runs a split and then a join over rows of awkward source names and neighbouring files. A row
 * with an error expects exactly that message, and a folder snapshot equal to the one taken before
 * the split. A row without one expects the split to finish and the join of its script to give back
 * the source's bytes. caseRefusal builds the message for an existing name that matches one the
 * split would write except for letter case.
 */
#include "EngineFixture.h"
#include "tests/common/HostileSets.h"

namespace {

using namespace slice::testing;
using testsupport::snapshot;
using testsupport::writeWholeFile;

const std::string kRefused = "Découpage refusé : ";

std::string caseRefusal(const std::string& there, const std::string& written) {
    return kRefused + "le dossier contient déjà « " + there + " », qui ne diffère de « " + written +
           " » que par la casse : sur une clé FAT ou sous Windows, ce serait le même fichier.";
}

struct Row {
    const char* name;
    std::string source;
    std::vector<std::string> beside; // files already in the folder
    bool withReadme;
    std::string error; // empty: the split runs
};

// Sets the split once wrote "...Ok" and its own readers then refused, rebuilt
// under another name or could not rebuild; the source to be deleted after the
// split, so that a refusal after the slices would lose it.
TEST_F(EngineTest, ASetTheRebuildCouldNotGiveBackIsRefusedBeforeAnythingIsWritten) {
    // Only names the split would write can clash. FILM.K05 lies beyond the four slices, and
    // FILM.AVI.d is not the script name film.d. The length rows end in .avi, whose four bytes .k04
    // replaces, so those slice names run from 243 to 255 bytes. Only the 252-byte name without an
    // extension goes over.
    const Row rows[] = {
        {"backslash",
         "mon\\fichier.zip",
         {"fichier.zip"},
         false,
         kRefused +
             "le nom « mon\\fichier.zip » contient une barre oblique inverse (\\), qu'une reconstitution "
             "prendrait pour un séparateur de dossier."},
        {"line feed",
         "vid\neo.zip",
         {},
         false,
         kRefused +
             "le nom « vid\\x0aeo.zip » contient un caractère de contrôle (saut de ligne, tabulation...)."},
        {"tab",
         "vid\teo.zip",
         {},
         false,
         kRefused +
             "le nom « vid\\x09eo.zip » contient un caractère de contrôle (saut de ligne, tabulation...)."},
        {"Latin-1 byte",
         "caf\xe9.avi",
         {},
         false,
         kRefused +
             "le nom « caf\\xe9.avi » contient des octets hors UTF-8, qu'une reconstitution lirait comme "
             "d'autres lettres."},
        {"slice name past 255 bytes",
         std::string(252, 'x'),
         {},
         false,
         kRefused + "le nom de la tranche « " + std::string(252, 'x') +
             ".k04 » dépasserait 255 octets. Raccourcissez le nom du fichier."},
        {"script in capitals", "film.avi", {"FILM.D"}, false, caseRefusal("FILM.D", "film.d")},
        {"first slice in capitals", "film.avi", {"FILM.K01"}, false, caseRefusal("FILM.K01", "film.k01")},
        {"last slice in mixed case", "film.avi", {"Film.K04"}, false, caseRefusal("Film.K04", "film.k04")},
        {"readme in capitals",
         "film.avi",
         {"LISEZMOI.TXT"},
         true,
         caseRefusal("LISEZMOI.TXT", "lisezmoi.txt")},
        // Names the split does not write are no one's concern.
        {"readme not asked for", "film.avi", {"LISEZMOI.TXT", "FILM.K05", "FILM.AVI.d"}, false, ""},
        {"accents, quotes and a blank", "l'été \"100%\" .avi", {}, false, ""},
        // The script reader trims values: the name goes between quotes.
        {"trailing blank", "film.avi ", {}, false, ""},
        {"quotes at both ends", "\"film\"", {}, false, ""},
        // The writers' hidden names beside them once passed 255 bytes.
        {"243 bytes", std::string(239, 'n') + ".avi", {}, false, ""},
        {"248 bytes", std::string(244, 'n') + ".avi", {}, false, ""},
        {"249 bytes", std::string(245, 'n') + ".avi", {}, false, ""},
        {"255 bytes", std::string(251, 'n') + ".avi", {}, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        emptyFolder();
        // The fixture's host is replaced for each row, so lastLine and errors reflect only this
        // row.
        host = testsupport::ScriptedHost();
        // 3 × 51200 + 100 = 153700 bytes make four slices at preset 10. So in the length row, 252
        // bytes of name plus .k04 make 256, one past 255.
        const std::string source = makeSource(row.source, 3 * 51200 + 100);
        for (const std::string& name : row.beside)
            writeWholeFile(dir / name, "autre");
        const auto before = snapshot(dir.path());

        // The readme is written only when text is given, so the LISEZMOI.TXT clash matters in one
        // row only.
        runSplit(split, source, 10, [&](slice::SplitChoices& chosen) {
            chosen.defaults.deleteSourceByDefault = true;
            if (row.withReadme)
                chosen.toggles.readmeText = {"Bonjour"};
        });

        if (row.error.empty()) {
            EXPECT_EQ(host.lastLine(), "...Ok")
                << testing::PrintToString(host.errors) << testing::PrintToString(host.boxes);
            // The join reads the script beside the source. With the source set for deletion, the
            // bytes compared next must come from the rebuild.
            join.startJoin(slice::SliceSet::of(source).scriptPath());
            EXPECT_EQ(host.lastLine(), "...Ok");
            EXPECT_TRUE(testsupport::readWholeFile(source) == testsupport::patternBytes(3 * 51200 + 100));
        } else {
            EXPECT_EQ(host.errors, std::vector<std::string>{row.error});
            // Nothing may be written or removed on a refusal, and the engine must not stay busy.
            EXPECT_EQ(snapshot(dir.path()), before);
            EXPECT_FALSE(state.busy);
        }
    }
}

} // namespace
