/*
 * Reads the program's INI files into plain structs: the local settings beside the program, the
 * server list and the downloaded version file. Each loader reads its keys with fixed defaults, so
 * a missing key yields "None" or an empty string rather than an error. Numbers go through the
 * strict parseInteger, shared by readFlag and the server count, and the numbered server keys of
 * each section are gathered in one pass by numberedValues.
 */
#include "UpdateConfig.h"

#include "platform/FileError.h"
#include "platform/Paths.h"
#include "platform/Profile.h"

#include <charconv>
#include <limits>
#include <optional>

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
    // After one sign, an empty rest or a second sign is refused; from_chars accepts a leading
    // minus itself, so "--5" and "+-5" have to be caught here.
    if (first == last || *first == '+' || *first == '-')
        return false;
    // The magnitude is read wider, so the lowest 32-bit number passes too.
    std::int64_t magnitude = 0;
    // end must reach last, so "12abc" stops at 'a' and is refused; a magnitude beyond int64 fails
    // with result_out_of_range.
    auto [end, ec] = std::from_chars(first, last, magnitude, base);
    if (ec != std::errc() || end != last)
        return false;
    std::int64_t value = negative ? -magnitude : magnitude;
    // "-2147483648" reads as magnitude 2147483648, negates to the minimum and passes, while
    // "2147483648" exceeds the maximum and fails.
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return false;
    result = static_cast<std::int32_t>(value);
    return true;
}

// The values of prefix1 ... prefixN in one pass over the section; the first
// of two equal keys counts, as in a look-up by key.
std::vector<std::optional<std::string>> numberedValues(const platform::Profile& ini,
                                                       const std::string& section, const std::string& prefix,
                                                       std::size_t count) {
    std::vector<std::optional<std::string>> values(count);
    for (auto& [key, value] : ini.entries(section)) {
        // A key needs the prefix, matched without regard to case, plus at least one more
        // character: with prefix "Serv", the key "serv12" leaves the digits "12".
        if (key.size() <= prefix.size() || !platform::equalsNoCase(key.substr(0, prefix.size()), prefix))
            continue;
        std::string digits = key.substr(prefix.size());
        std::size_t index = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        // The digits must be the whole remainder, must not start with '0' (so "Serv0" and "Serv01"
        // are skipped, and index 0 never gets through) and must not exceed count.
        if (ec != std::errc() || end != digits.data() + digits.size() || digits[0] == '0' || index > count)
            continue;
        if (!values[index - 1])
            values[index - 1] = std::move(value);
    }
    return values;
}

} // namespace

std::string settingsFileName(const std::string& programFileName) {
    auto dot = programFileName.rfind('.');
    // Only the last dot is cut: "a.b.exe" gives "a.b.INI", and a name without a dot gets ".INI"
    // appended.
    return (dot == std::string::npos ? programFileName : programFileName.substr(0, dot)) + ".INI";
}

bool readFlag(const std::string& text) {
    std::int32_t value = 0;
    // More than two characters are needed, so "0x" alone is parsed as decimal, fails, and reads
    // true.
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    bool ok = hex ? parseInteger(text.substr(2), 16, value) : parseInteger(text, 10, value);
    // Text that is no number reads true, so an empty De key leaves articleDe true, matching the
    // struct's default.
    return !ok || value != 0;
}

UpdateSettings loadSettings(const std::string& folder, const std::string& programFileName) {
    const platform::Profile ini = platform::Profile::ownFile(folder + settingsFileName(programFileName));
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
    s.publicKey = ini.readString("Options", "Cle_Publique", "");
    return s;
}

ServerList loadServerList(const std::string& folder) {
    const platform::Profile ini = platform::Profile::ownFile(folder + kServerListName);
    std::string countText = ini.readString("Server", "Nb_Serv", "0");
    std::int32_t count = 0;
    if (!parseInteger(countText, 10, count))
        throw platform::UserError("'" + countText + "' n'est pas une valeur entière correcte");
    ServerList list;
    // Counts above the limit are clamped, with the announced count kept in cutFrom; a negative
    // count gives no servers.
    if (count > kServerListLimit) {
        list.cutFrom = count;
        count = kServerListLimit;
    }
    std::size_t size = count > 0 ? static_cast<std::size_t>(count) : 0;
    std::vector<std::optional<std::string>> addresses = numberedValues(ini, "Server", "Serv", size);
    // Addresses come from section "Server" under "Serv1"... and names from section "Name" under
    // "Name1"...; a missing number becomes "None" in its entry, so the two lists stay aligned row
    // for row.
    std::vector<std::optional<std::string>> names = numberedValues(ini, "Name", "Name", size);
    list.servers.reserve(size);
    for (std::size_t i = 0; i < size; ++i)
        list.servers.push_back({addresses[i].value_or("None"), names[i].value_or("None")});
    return list;
}

VersionInfo loadVersionInfo(const std::string& folder) {
    // The downloaded version file is opened with the plain constructor, not ownFile as the local
    // files are.
    platform::Profile ini(folder + kVersionFileName);
    VersionInfo v;
    v.setupAddress = ini.readString("Options", "Server_Update", "None");
    v.programName = ini.readString("Options", "Program_Name", "None");
    v.latestVersion = ini.readString("Options", "Current_Version", "None");
    v.whatsNew = ini.readString("Options", "Whats_New", "None");
    // No default digest or signature: empty stands for absent, and judgeSetup reads an empty
    // sha256 as Unvouched.
    v.sha256 = ini.readString("Options", "Sha256", "");
    v.signature = ini.readString("Options", "Signature", "");
    return v;
}

bool isUpdateAdvised(const std::string& currentVersion, const std::string& latestVersion) {
    // std::string compares through char_traits<char>, which orders as unsigned char.
    return currentVersion.compare(latestVersion) < 0;
}

} // namespace upkeep
