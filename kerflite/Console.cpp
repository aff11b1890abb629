#include "Console.h"

#include "platform/FileError.h"
#include "platform/Text.h"

#include <iostream>
#include <unistd.h>

namespace kerflite {

namespace {

const char* ansiOf(Colour colour) {
    switch (colour) {
    case Colour::Yellow: return "\x1b[93m";
    case Colour::BrightWhite: return "\x1b[97m";
    case Colour::LightBlue: return "\x1b[94m";
    case Colour::LightGrey: return "\x1b[37m";
    }
    return "";
}

} // namespace

Console::Console() : m_colours(::isatty(STDOUT_FILENO) == 1) {}

Console::~Console() {
    if (m_colours)
        std::cout << "\x1b[0m";
    std::cout.flush();
}

void Console::setColour(Colour colour) {
    if (m_colours)
        std::cout << ansiOf(colour);
}

// Names and messages carry text from the script and the keyboard: it reaches
// the terminal only as visible characters, never as its commands.
void Console::line(const std::string& text) { std::cout << platform::visibleText(text) << '\n'; }

void Console::prompt(const std::string& text) { std::cout << platform::visibleText(text) << std::flush; }

std::string Console::readLine() {
    std::cout.flush();
    std::string text;
    for (int c = std::cin.get(); c != std::char_traits<char>::eof(); c = std::cin.get()) {
        if (c == '\n')
            return text;
        if (text.size() == kMaxLine)
            throw platform::UserError("Ligne refusée : elle dépasse " + std::to_string(kMaxLine) + " octets.");
        text += static_cast<char>(c);
    }
    if (!text.empty())
        return text;
    // Ctrl-D leaves the cursor after the prompt; what follows belongs on a line of its own.
    if (::isatty(STDIN_FILENO) == 1)
        std::cout << '\n';
    return {};
}

} // namespace kerflite
