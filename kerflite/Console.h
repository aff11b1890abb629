#pragma once

#include <cstddef>
#include <string>

namespace kerflite {

enum class Colour { Yellow, BrightWhite, LightBlue, LightGrey };

// The dialogue's two ends: lines read from standard input, text written to
// standard output, coloured only when a person is watching a terminal.
class Console {
public:
    Console();
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    void setColour(Colour colour);
    // Control characters in the text are shown as \xHH, never sent as such.
    void line(const std::string& text = {});
    // Text left on the line and shown at once, the answer following it.
    void prompt(const std::string& text);
    // A line is a path at most: reading stops past this many bytes.
    static constexpr std::size_t kMaxLine = 4096;

    // One line as typed, without its line end; the end of input reads as an empty line.
    // A longer line than kMaxLine throws platform::UserError, read no further.
    std::string readLine();

private:
    bool m_colours;
};

} // namespace kerflite
