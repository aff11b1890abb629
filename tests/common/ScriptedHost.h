#pragma once

#include "slice/Host.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// A host whose answers are set before the run and which records everything
// the engine shows: log lines, boxes, questions, progress.
class ScriptedHost : public slice::Host {
public:
    struct Question {
        slice::QuestionKind kind;
        std::string text;
    };

    std::vector<std::string> lines;
    std::vector<std::string> boxes;  // information boxes
    std::vector<std::string> errors; // file-error boxes
    std::vector<Question> questions;
    std::int64_t progressMaximum = -1;
    std::vector<std::int64_t> positions;
    int eventRuns = 0;

    // Answers in order; once used up, every question is answered no.
    std::deque<bool> answers;
    // Runs at every letEventsRun, as a user acting in the window would.
    std::function<void()> onEvents;

    void log(const std::string& line) override { lines.push_back(line); }
    void setProgressMaximum(std::int64_t maximum) override { progressMaximum = maximum; }
    void setProgressPosition(std::int64_t position) override { positions.push_back(position); }
    void letEventsRun() override {
        ++eventRuns;
        if (onEvents)
            onEvents();
    }
    void inform(const std::string& text) override { boxes.push_back(text); }
    bool ask(slice::QuestionKind kind, const std::string& text) override {
        questions.push_back({kind, text});
        if (answers.empty())
            return false;
        bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    void showError(const std::string& text) override { errors.push_back(text); }

    const std::string& lastLine() const {
        static const std::string none;
        return lines.empty() ? none : lines.back();
    }
};

} // namespace testsupport
