#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace upkeep {

// What the local settings file beside the program holds; read once at start.
struct UpdateSettings {
    std::string serverFile = "None";
    std::string programName = "None";
    std::string currentVersion = "None";
    bool articleDe = true;
    std::string imageFile;
    std::string proxyHost;
    std::string proxyPort;
    std::string userName;
    std::string password;
    // Base64 of the publisher's Ed25519 public key; with one, only a signed setup runs.
    std::string publicKey;
};

struct ServerEntry {
    std::string address;
    std::string name;
};

// Far more servers than anyone scrolls through, few enough to list at once.
inline constexpr std::int32_t kServerListLimit = 100000;

struct ServerList {
    std::vector<ServerEntry> servers;
    // The count the file announces when it is more than kServerListLimit; 0 otherwise.
    std::int32_t cutFrom = 0;
};

// What the downloaded version file announces.
struct VersionInfo {
    std::string setupAddress = "None";
    std::string programName = "None";
    std::string latestVersion = "None";
    std::string whatsNew = "None";
    // Hex SHA-256 of the setup program; empty when the publisher gives none.
    std::string sha256;
    // Base64 Ed25519 signature of the setup program's bytes; empty when absent.
    std::string signature;
};

inline constexpr const char* kServerListName = "server.ini";
inline constexpr const char* kVersionFileName = "upkeep.upk";
inline constexpr const char* kDownloadFolderName = "tlc";
inline constexpr const char* kSetupFileName = "tlc/setup.exe";
inline constexpr const char* kStaleSetupFileName = "tlc/setup.exe.exe";

// The program file name with its extension replaced by ".INI".
std::string settingsFileName(const std::string& programFileName);

// folder ends with "/". The settings and the server list are the program's own
// files: reached through links, and one that cannot be read whole throws
// platform::UserError rather than reading as empty.
UpdateSettings loadSettings(const std::string& folder, const std::string& programFileName);
// Reads each section once, so the time grows with the file's size alone.
// Throws platform::UserError when the server count is not a whole number.
ServerList loadServerList(const std::string& folder);
VersionInfo loadVersionInfo(const std::string& folder);

// Plain byte order: "1.9" is newer than "1.10".
bool isUpdateAdvised(const std::string& currentVersion, const std::string& latestVersion);

// "0x" or "0X" starts a hexadecimal number, anything else is decimal;
// 0 is false, any other number true, and text that is no number true.
bool readFlag(const std::string& text);

} // namespace upkeep
