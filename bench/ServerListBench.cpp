// upkeep_bench servers N RUNS   times the wizard's server page over a server.ini of N
//                               entries: the file read and both lists filled, RUNS times;
//                               prints the median in seconds.
#include "upkeep/ProxyOptionsDialog.h"
#include "upkeep/UpdateWizard.h"
#include "upkeep/UpkeepAboutBox.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4 || std::string(argv[1]) != "servers") {
        std::fprintf(stderr, "usage: upkeep_bench servers N RUNS\n");
        return 2;
    }
    const int count = std::atoi(argv[2]);
    const int runs = std::max(1, std::atoi(argv[3]));
    QApplication app(argc, argv);
    widgets::MessageBoxes::script();
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    std::ofstream(folder + "upkeep.INI") << "[Options]\r\nProgram_Name=Kerf\r\n";
    {
        std::ofstream ini(folder + "server.ini", std::ios::binary);
        ini << "[Server]\r\nNb_Serv=" << count << "\r\n";
        for (int i = 1; i <= count; ++i)
            ini << "Serv" << i << "=http://m" << i << "/u\r\n";
        ini << "[Name]\r\n";
        for (int i = 1; i <= count; ++i)
            ini << "Name" << i << "=M" << i << "\r\n";
    }
    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        upkeep::ProxyOptionsDialog options;
        upkeep::UpkeepAboutBox about;
        upkeep::UpdateWizard wizard(options, about, folder + "upkeep.exe");
        if (!wizard.start())
            return 1;
        auto start = std::chrono::steady_clock::now();
        wizard.onNextToServersClicked();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        auto* names = wizard.findChild<QListWidget*>(QStringLiteral("serverNameList"));
        if (!names || names->count() != count || !widgets::MessageBoxes::shown().empty())
            return 1;
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("%d servers: median %.3f s over %d runs\n", count, seconds[seconds.size() / 2], runs);
    return 0;
}
