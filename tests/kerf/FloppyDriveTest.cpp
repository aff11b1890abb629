/*
 * Tests floppy detection, sizing and the format command. findFloppyDevice is given a block-device
 * folder built under the test's home, with one folder per device holding a removable flag and a
 * sector count. floppyTotalSize is given plain files of chosen lengths. The last test runs the
 * format command on a started program and expects only a log line when no disk is found.
 */
#include "MainWindowFixture.h"

#include "kerf/FloppyDrive.h"
#include "kerf/desktop/Settings.h"

#include <map>

namespace fs = std::filesystem;

namespace {

class FloppyDrive : public kerftest::MainWindowFixture {};

TEST_F(FloppyDrive, TheFirstFloppyDriveIsFoundAmongTheBlockDevices) {
    struct Device {
        const char* removable;
        const char* sectors;
    };
    struct Row {
        std::map<std::string, Device> devices;
        std::string found;
    };
    const Row rows[] = {
        {{}, ""},
        {{{"sda", {"0", "1000215216"}}, {"fd0", {"0", "8"}}}, "/dev/fd0"},
        {{{"sdb", {"1", "2880"}}, {"sdc", {"1", "5760"}}}, "/dev/sdb"},
        // A reader without its disk, a memory stick, a fixed disk, and a bad entry.
        {{{"sdb", {"1", "0"}}, {"sdc", {"1", "31116288"}}, {"sdd", {"0", "2880"}}, {"sde", {"1", "x"}}}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.found);
        const fs::path block = m_home / "block";
        // The folder is rebuilt for each row, so devices written for one row never show up in the
        // next.
        fs::remove_all(block);
        fs::create_directories(block);
        for (const auto& [name, device] : row.devices) {
            fs::create_directories(block / name);
            writeFile(block / name / "removable", std::string(device.removable) + "\n");
            writeFile(block / name / "size", std::string(device.sectors) + "\n");
        }
        // The second row expects fd0 even though its removable flag is 0. When two removable
        // devices both qualify, the third row expects the earlier name, sdb.
        EXPECT_EQ(kerf::findFloppyDevice(block.string()), row.found);
    }
    // A block folder that does not exist gives an empty answer rather than an error.
    EXPECT_EQ(kerf::findFloppyDevice((m_home / "absent").string()), "");
}

TEST_F(FloppyDrive, ADiskThatCannotBeReadHasANegativeSize) {
    // The full-length file reports its exact size. The empty file and the 14-byte file give -1,
    // like an empty or missing path.
    writeFile(m_data / "image", std::string(1474560, '\xf6'));
    writeFile(m_data / "empty", "");
    writeFile(m_data / "short", "pas un secteur");
    const std::pair<std::string, std::int64_t> rows[] = {
        {"", -1},
        {(m_data / "absent").string(), -1},
        {(m_data / "empty").string(), -1},
        {(m_data / "short").string(), -1},
        {(m_data / "image").string(), 1474560},
    };
    for (const auto& [device, size] : rows)
        EXPECT_EQ(kerf::floppyTotalSize(device), size) << device;
}

TEST_F(FloppyDrive, WithoutDriveOrDiskTheCommandOnlyLogs) {
    // Skips on a machine whose real drive holds a readable disk, since the command would then act
    // on that disk.
    if (kerf::floppyTotalSize(kerf::findFloppyDevice()) >= 0)
        GTEST_SKIP() << "this machine has a floppy disk in its drive";
    // With tips turned off, no tips dialog can open and add a box or a modal to what is checked.
    kerf::writeSetting("Astuce", "No");
    kerf::Program& p = start();
    p.mainWindow.commands().formatFloppy();
    finishJob();
    // The command writes this single line and raises no box.
    EXPECT_EQ(logLines(), std::vector<std::string>{"Pas de disquette dans le lecteur !"});
    EXPECT_TRUE(widgets::MessageBoxes::shown().empty());
}

} // namespace
