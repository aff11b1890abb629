// profile_bench FILE RUNS   reads FILE RUNS times as the programs read received
//                           text, as a slice set's script and as the wizard's
//                           version file (its six keys); prints both medians in seconds.
#include "platform/FileError.h"
#include "platform/Profile.h"
#include "slice/OpenedScript.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

double median(int runs, const std::function<void()>& read) {
    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        read();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: profile_bench FILE RUNS\n");
        return 2;
    }
    const std::string path = argv[1];
    const int runs = std::max(1, std::atoi(argv[2]));
    const double script = median(runs, [&] {
        try {
            slice::openScript(path);
        } catch (const platform::UserError&) {
        }
    });
    const double version = median(runs, [&] {
        const platform::Profile ini(path);
        for (const char* key :
             {"Server_Update", "Program_Name", "Current_Version", "Whats_New", "Sha256", "Signature"})
            ini.readString("Options", key, "None");
    });
    std::printf("%s: script %.4f s, version file %.4f s (medians of %d runs)\n", path.c_str(), script,
                version, runs);
    return 0;
}
