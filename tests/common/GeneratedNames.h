#pragma once

// File names as senders have them: any byte but "/" and NUL, 1 to a given
// number of bytes, drawn from a fixed seed so that a failure shows again.

#include <random>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> generatedNames(std::size_t count, std::size_t longest, unsigned seed) {
    static const std::vector<std::string> plain = {"a", "Z", "7", "_", "-", " ",
                                                   ".", ",", "(", "]", "~", "+"};
    static const std::vector<std::string> odd = {"'", "\"", "%", "%%", "!", "&", "^", "=", ";",
                                                 "*", "?",  "<", "|",  ":", "#", "$", "`", "{"};
    static const std::vector<std::string> accents = {
        "\xC3\xA9", "\xC3\xA7", "\xC3\xBC", "\xC3\x80", "\xE2\x82\xAC", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80"};
    // Line feed, tab, escape, DEL, a C1 control as UTF-8, Latin-1 bytes outside UTF-8, a backslash.
    static const std::vector<std::string> bad = {"\n",       "\t",   "\r",   "\x1b", "\x7f", "\x01",
                                                 "\xC2\x85", "\xE9", "\xFF", "\x80", "\xC3", "\\"};
    std::mt19937 random(seed);
    auto pick = [&](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    std::vector<std::string> names;
    while (names.size() < count) {
        const std::size_t length = std::uniform_int_distribution<std::size_t>(1, longest)(random);
        const bool spoilt = std::uniform_int_distribution<int>(0, 3)(random) == 0;
        std::string name;
        for (;;) {
            const int kind = std::uniform_int_distribution<int>(0, 9)(random);
            const std::string piece = kind < 7 ? pick(plain) : kind < 9 ? pick(accents) : pick(odd);
            if (name.size() + piece.size() > length)
                break;
            name += piece;
        }
        if (spoilt && !name.empty())
            name.insert(std::uniform_int_distribution<std::size_t>(0, name.size() - 1)(random), pick(bad));
        if (name.size() > longest)
            name.resize(longest);
        if (!name.empty() && name != "." && name != "..")
            names.push_back(name);
    }
    return names;
}

} // namespace testsupport
