#pragma once

#include <cstdint>
#include <string>

namespace slice {

enum class QuestionKind {
    Confirmation, // titled "Confirmation", question icon
    Warning,      // titled "Avertissement", warning icon
    Plain         // the program's title, no icon
};

// Everything the engines need from whoever runs them: the window, the console
// rebuilder's tests or a benchmark. The engines never touch anything else.
class Host {
public:
    virtual ~Host() = default;

    virtual void log(const std::string& line) = 0;
    virtual void setProgressMaximum(std::int64_t maximum) = 0;
    virtual void setProgressPosition(std::int64_t position) = 0;
    // A pause between two runs of work: where the window catches up with the
    // log and the progress, and where a stop asked meanwhile is read.
    virtual void letEventsRun() = 0;
    // An information box with the program's title and "OK".
    virtual void inform(const std::string& text) = 0;
    // A question with "&Oui" and "&Non"; true only for an explicit yes.
    virtual bool ask(QuestionKind kind, const std::string& text) = 0;
    // The error box of a failed operation (file errors and the like).
    virtual void showError(const std::string& text) = 0;
};

} // namespace slice
