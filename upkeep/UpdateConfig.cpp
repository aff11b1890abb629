#include "UpdateConfig.h"

#include "platform/FileError.h"
#include "platform/Profile.h"

#include <charconv>
#include <limits>

namespace upkeep {

namespace {

// A 32-bit whole number with an optional sign and nothing else around it.
bool parseInteger(const std::string& text, int base, std::int32_t& result) {
    const char* first = text.data();
    const char* last = first + text.size();
    bool negative = false;
    if (first != last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
    }
    if (first == last || *first == '+' || *first == '-')
        return false;
    // The magnitude is read wider, so the lowest 32-bit number passes too.
    std::int64_t magnitude = 0;
    auto [end, ec] = std::from_chars(first, last, magnitude, base);
    if (ec != std::errc() || end != last)
        return false;
    std::int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return false;
    result = static_cast<std::int32_t>(value);
    return true;
}

} // namespace

std::string settingsFileName(const std::string& programFileName) {
    auto dot = programFileName.rfind('.');
    return (dot == std::string::npos ? programFileName : programFileName.substr(0, dot)) + ".INI";
}

bool readFlag(const std::string& text) {
    std::int32_t value = 0;
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    bool ok = hex ? parseInteger(text.substr(2), 16, value) : parseInteger(text, 10, value);
    return !ok || value != 0;
}

UpdateSettings loadSettings(const std::string& folder, const std::string& programFileName) {
    platform::Profile ini(folder + settingsFileName(programFileName));
    UpdateSettings s;
    s.serverFile = ini.readString("Options", "Server_File", "None");
    s.programName = ini.readString("Options", "Program_Name", "None");
    s.currentVersion = ini.readString("Options", "Current_Version", "None");
    s.articleDe = readFlag(ini.readString("Options", "De", ""));
    s.imageFile = ini.readString("Options", "Image", "");
    s.proxyHost = ini.readString("Proxy", "Host", "");
    s.proxyPort = ini.readString("Proxy", "Port", "");
    s.userName = ini.readString("Pass", "User", "");
    s.password = ini.readString("Pass", "Pass", "");
    return s;
}

std::vector<ServerEntry> loadServerList(const std::string& folder) {
    platform::Profile ini(folder + kServerListName);
    std::string countText = ini.readString("Server", "Nb_Serv", "0");
    std::int32_t count = 0;
    if (!parseInteger(countText, 10, count))
        throw platform::UserError("'" + countText + "' n'est pas une valeur entière correcte");
    std::vector<ServerEntry> servers;
    for (std::int32_t i = 1; i <= count; ++i) {
        std::string n = std::to_string(i);
        servers.push_back(
            {ini.readString("Server", "Serv" + n, "None"), ini.readString("Name", "Name" + n, "None")});
    }
    return servers;
}

VersionInfo loadVersionInfo(const std::string& folder) {
    platform::Profile ini(folder + kVersionFileName);
    VersionInfo v;
    v.setupAddress = ini.readString("Options", "Server_Update", "None");
    v.programName = ini.readString("Options", "Program_Name", "None");
    v.latestVersion = ini.readString("Options", "Current_Version", "None");
    v.whatsNew = ini.readString("Options", "Whats_New", "None");
    v.sha256 = ini.readString("Options", "Sha256", "");
    return v;
}

bool isUpdateAdvised(const std::string& currentVersion, const std::string& latestVersion) {
    // std::string compares through char_traits<char>, which orders as unsigned char.
    return currentVersion.compare(latestVersion) < 0;
}

} // namespace upkeep
