// kerf_bench split [--bat] FILE PRESET   cuts FILE at preset row 1-12, script file written
// kerf_bench split [--bat] FILE 13 N Ko|Mo   cuts FILE at the custom size of N Ko or Mo
//                                  --bat: the batch file too, as the window's ticked box does
// kerf_bench split [--bat] [--secours N] FILE ...   --secours N: recovery files for N slices too
// kerf_bench join SCRIPT         rebuilds from SCRIPT, repairing from recovery files first, keeps the slices
// kerf_bench repair SCRIPT       only the repair from the recovery files that the join makes first
// A last word "effacer" deletes the source after the split, or answers yes
// to the join's questions, so the set is deleted once rebuilt.
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "slice/Host.h"
#include "slice/JoinEngine.h"
#include "slice/OpenedScript.h"
#include "slice/SliceRepair.h"
#include "slice/SliceSetFiles.h"
#include "slice/SplitEngine.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Answers as told, keeps quiet, and remembers whether anything went wrong.
class SilentHost : public slice::Host {
public:
    bool failed = false;
    bool yes = false;

    void log(const std::string&) override {}
    void setProgressMaximum(std::int64_t) override {}
    void setProgressPosition(std::int64_t) override {}
    void letEventsRun() override {}
    void inform(const std::string& text) override { fail(text); }
    bool ask(slice::QuestionKind, const std::string&) override { return yes; }
    void showError(const std::string& text) override { fail(text); }

private:
    void fail(const std::string& text) {
        std::fprintf(stderr, "%s\n", text.c_str());
        failed = true;
    }
};

int usage() {
    std::fprintf(stderr, "usage: kerf_bench split [--bat] [--secours N] FILE PRESET(1-12) | kerf_bench split [--bat] "
                         "[--secours N] FILE 13 N Ko|Mo | kerf_bench join SCRIPT, each followed or not by effacer | "
                         "kerf_bench repair SCRIPT\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const bool batch = argc > 2 && std::string(argv[1]) == "split" && std::string(argv[2]) == "--bat";
    if (batch) {
        argv[2] = argv[1];
        ++argv;
        --argc;
    }
    int recoverySlices = 0;
    if (argc > 4 && std::string(argv[1]) == "split" && std::string(argv[2]) == "--secours") {
        recoverySlices = std::atoi(argv[3]);
        if (recoverySlices < 1)
            return usage();
        argv[3] = argv[1];
        argv += 2;
        argc -= 2;
    }
    const bool erase = argc > 3 && std::string(argv[argc - 1]) == "effacer";
    if (erase)
        --argc;
    if (argc < 3)
        return usage();
    const std::string command = argv[1];
    const std::string path = argv[2];
    SilentHost host;
    host.yes = erase;
    slice::EngineState state;
    if (command == "split" && (argc == 4 || argc == 6)) {
        const int preset = std::atoi(argv[3]);
        const bool custom = preset == slice::kCustomPreset && argc == 6;
        if (!custom && (preset < 1 || preset > slice::kPresetCount || argc != 4))
            return usage();
        slice::SplitEngine engine(host, state, platform::programPath());
        auto source = engine.prepareSplit(path);
        if (!source)
            return 1;
        slice::SplitChoices choices;
        choices.presetIndex = preset;
        choices.defaults.batchByDefault = batch;
        choices.defaults.recoveryByDefault = recoverySlices > 0;
        choices.defaults.recoverySlices = recoverySlices;
        if (custom) {
            choices.customValue = std::atoi(argv[4]);
            choices.customUnit = argv[5];
        }
        choices.toggles.toggleDeleteSource = erase;
        engine.startSplit(*source, choices);
    } else if (command == "repair" && argc == 3) {
        try {
            std::optional<slice::OpenedScript> opened = slice::openScript(path);
            if (!opened)
                throw platform::FileError(2, path);
            slice::SliceSetFiles files(std::move(opened->folder), opened->name, opened->script);
            if (!slice::repairFromRecoveryFiles(files, opened->script, [](const std::string&) {}))
                return 1;
        } catch (const platform::UserError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    } else if (command == "join" && argc == 3) {
        slice::JoinEngine engine(host, state);
        engine.startJoin(path);
    } else {
        return usage();
    }
    return host.failed ? 1 : 0;
}
