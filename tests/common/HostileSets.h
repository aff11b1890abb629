#pragma once

// Slice sets built to make a rebuilder write, read or change what it must not:
// links, pipes, devices and folders under the set's names, names with NUL or
// escape bytes. Each run must refuse with a message, change nothing in the set
// and nothing in the canary folder beside it, and end. Shared by the join
// engine's tests and the console rebuilder's.

#include "tests/common/DamagedSets.h"
#include "tests/common/PatternBytes.h"
#include "tests/common/WholeFile.h"

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

// A folder "set/" holding the slice set and a folder "canary/" beside it that
// the links point into; both paths end in "/".
struct HostileLayout {
    std::string set;
    std::string canary;
};

struct HostileSet {
    const char* name;
    // Builds the set; false when the machine refuses to make it (a device node).
    std::function<bool(const HostileLayout&)> make;
    // Shown by both programs ("{set}" stands for the set's folder).
    std::string message;
    int exitCode = 1; // the console rebuilder's: 1 after an error, 0 after the dialogue's own refusal
    // The console's typed answer to the script prompt; the window has no prompt
    // and skips the rows that set one.
    std::string typed = "film";
};

inline void PrintTo(const HostileSet& row, std::ostream* out) {
    *out << row.name;
}

inline const std::string kSlices[] = {patternBytes(4096, 11), patternBytes(4096, 12), patternBytes(1000, 13)};

inline std::string hostileScript(const std::string& targetName, long long size = 9192) {
    return "[Kerf]\r\nNomOriginal=" + targetName + "\r\nTailleOriginale=" + std::to_string(size) +
           "\r\nTranches=3\r\n";
}

// The two folders, the canary holding a file and a read-only one.
inline void makeFolders(const HostileLayout& at) {
    std::filesystem::create_directories(at.set);
    std::filesystem::create_directories(at.canary);
    writeWholeFile(at.canary + "keep.bin", patternBytes(3000, 21));
    writeWholeFile(at.canary + "readonly.bin", patternBytes(3000, 22));
    ::chmod((at.canary + "readonly.bin").c_str(), 0444);
}

// A sound set of three slices rebuilding "film.avi", without fingerprints.
inline void makeSoundSet(const HostileLayout& at, const std::string& script = hostileScript("film.avi")) {
    makeFolders(at);
    writeWholeFile(at.set + "film.d", script);
    for (int n = 0; n < 3; ++n)
        writeWholeFile(at.set + "film.k0" + std::to_string(n + 1), kSlices[n]);
}

inline void replaceBy(const std::string& path, const std::function<int(const char*)>& make) {
    std::filesystem::remove(path);
    make(path.c_str());
}

inline void plantLink(const std::string& path, const std::string& to) {
    replaceBy(path, [&](const char* p) { return ::symlink(to.c_str(), p); });
}

inline std::string refused(const std::string& name, const std::string& kind) {
    return "Refusé : {set}" + name + " n'est pas un fichier ordinaire (" + kind + ")";
}

inline std::string invalidName(const std::string& shown) {
    return "Le script ne donne pas de nom valide au fichier à reconstituer (NomOriginal=" + shown +
           ") : le nom contient un caractère de contrôle (saut de ligne, tabulation...).";
}

inline const std::vector<HostileSet>& hostileSets() {
    using namespace std::string_literals;
    static const std::vector<HostileSet> rows = {
        {"TargetNameEndsInNulOnSliceOne",
         [](const HostileLayout& at) { return makeSoundSet(at, hostileScript("film.k01\0"s)), true; },
         invalidName("film.k01\\x00"), 0},
        {"TargetNameCutAtNulOnSliceTwo",
         [](const HostileLayout& at) { return makeSoundSet(at, hostileScript("film.k02\0junk"s)), true; },
         invalidName("film.k02\\x00junk"), 0},
        {"TargetNameWithEscapeSequences",
         [](const HostileLayout& at) {
             return makeSoundSet(at, hostileScript("\x1b[2J\x1b]0;titre\x07\x1b[31mfilm.avi")), true;
         },
         invalidName("\\x1b[2J\\x1b]0;titre\\x07\\x1b[31mfilm.avi"), 0},
        {"DanglingLinkAsTarget",
         [](const HostileLayout& at) {
             return makeSoundSet(at), plantLink(at.set + "film.avi", "../canary/new.bin"), true;
         },
         refused("film.avi", "lien symbolique")},
        {"LinkAsTargetToAFileOutside",
         [](const HostileLayout& at) {
             return makeSoundSet(at), plantLink(at.set + "film.avi", "../canary/keep.bin"), true;
         },
         refused("film.avi", "lien symbolique")},
        {"SliceLinkedToAReadOnlyFileOutside",
         [](const HostileLayout& at) {
             return makeSoundSet(at), plantLink(at.set + "film.k02", "../canary/readonly.bin"), true;
         },
         refused("film.k02", "lien symbolique")},
        {"DanglingLinkAsSlice",
         [](const HostileLayout& at) {
             return makeSoundSet(at), plantLink(at.set + "film.k02", "../canary/absent"), true;
         },
         refused("film.k02", "lien symbolique")},
        {"SliceLinkedToDevZeroWithoutSize",
         [](const HostileLayout& at) {
             return makeSoundSet(at, hostileScript("film.avi", 0)),
                    plantLink(at.set + "film.k02", "/dev/zero"), true;
         },
         refused("film.k02", "lien symbolique")},
        {"PipeAsSlice",
         [](const HostileLayout& at) {
             return makeSoundSet(at),
                    replaceBy(at.set + "film.k02", [](const char* p) { return ::mkfifo(p, 0644); }), true;
         },
         refused("film.k02", "tube nommé")},
        {"PipeAsSliceOfAFingerprintedSet",
         [](const HostileLayout& at) {
             makeFolders(at);
             splitForSending(at.set, patternBytes(kSentSize, 3));
             return replaceBy(at.set + "film.k02", [](const char* p) { return ::mkfifo(p, 0644); }), true;
         },
         refused("film.k02", "tube nommé")},
        {"DeviceNodeAsSlice",
         [](const HostileLayout& at) {
             makeSoundSet(at, hostileScript("film.avi", 0));
             std::filesystem::remove(at.set + "film.k02");
             return ::mknod((at.set + "film.k02").c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0;
         },
         refused("film.k02", "périphérique")},
        {"FolderAsSlice",
         [](const HostileLayout& at) {
             return makeSoundSet(at),
                    replaceBy(at.set + "film.k02", [](const char* p) { return ::mkdir(p, 0755); }), true;
         },
         refused("film.k02", "dossier")},
        {"PipeAsScript",
         [](const HostileLayout& at) {
             return makeSoundSet(at),
                    replaceBy(at.set + "film.d", [](const char* p) { return ::mkfifo(p, 0644); }), true;
         },
         refused("film.d", "tube nommé")},
        {"LinkAsScriptToAScriptOutside",
         [](const HostileLayout& at) {
             makeSoundSet(at);
             writeWholeFile(at.canary + "keep.d", hostileScript("film.avi"));
             return plantLink(at.set + "film.d", "../canary/keep.d"), true;
         },
         refused("film.d", "lien symbolique")},
        {"DanglingLinkAsScript",
         [](const HostileLayout& at) {
             return makeSoundSet(at), plantLink(at.set + "film.d", "../canary/absent.d"), true;
         },
         refused("film.d", "lien symbolique")},
        {"TypedNameHoldingANul", [](const HostileLayout& at) { return makeSoundSet(at), true; },
         "Erreur sur le fichier {set}film.d\\x00junk.d\nNom de fichier incorrect.", 1, "film.d\0junk"s},
        {"TypedNameWithEscapeSequences", [](const HostileLayout& at) { return makeSoundSet(at), true; },
         "Erreur sur le fichier {set}\\x1b]0;titre\\x07film.d\nNom de fichier incorrect.", 1,
         "\x1b]0;titre\x07"
         "film"},
    };
    return rows;
}

inline std::string withFolder(std::string text, const std::string& set) {
    for (auto at = text.find("{set}"); at != std::string::npos; at = text.find("{set}", at + set.size()))
        text.replace(at, 5, set);
    return text;
}

// Everything in a folder as it is on disk, links and special files as
// themselves: name -> kind, permission bits and bytes or link text.
inline std::map<std::string, std::string> snapshot(const std::string& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string path = e.path().string();
        struct stat st {};
        ::lstat(path.c_str(), &st);
        std::string state = std::to_string(st.st_mode) + ":";
        if (S_ISLNK(st.st_mode))
            state += std::filesystem::read_symlink(path).string();
        else if (S_ISREG(st.st_mode))
            state += readWholeFile(path);
        entries[e.path().filename().string()] = state;
    }
    return entries;
}

} // namespace testsupport
