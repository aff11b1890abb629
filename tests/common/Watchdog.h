#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <string>
#include <unistd.h>

namespace testsupport {

// Ends the test program with a message naming the test if the scope outlives
// its seconds: a hang fails at once, not at the test runner's timeout. A
// watchdog inside another's scope hands the outer one its alarm back.
class Watchdog {
public:
    explicit Watchdog(unsigned seconds) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string text = "\n" +
                                 (test ? std::string(test->test_suite_name()) + "." + test->name() : "the test") +
                                 " hung: its watchdog ended it\n";
        // The handler may only write and exit, so the text is ready before it runs.
        s_length = std::min(text.size(), sizeof s_message);
        std::memcpy(s_message, text.data(), s_length);
        struct sigaction action {};
        action.sa_handler = [](int) {
            [[maybe_unused]] const auto written = ::write(STDERR_FILENO, s_message, s_length);
            ::_exit(1);
        };
        ::sigaction(SIGALRM, &action, nullptr);
        m_outer = ::alarm(seconds);
    }
    ~Watchdog() { ::alarm(m_outer); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    static inline char s_message[512];
    static inline std::size_t s_length = 0;
    unsigned m_outer = 0;
};

} // namespace testsupport
