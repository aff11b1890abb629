/*
 * Checks that kerf::WindowHost scales 64-bit byte counts into a QProgressBar's int range, sends
 * log lines and questions to the window's widgets and message boxes, and, while a kerf::Job runs,
 * delivers every line in order but moves the bar only at a limited rate. Each test builds a
 * throwaway QWidget that owns a QPlainTextEdit and a QProgressBar and hands both to the host.
 * MessageBoxes::script preloads answers and records each box shown; the tests that script it call
 * unscript at their end.
 */
#include "kerf/WindowHost.h"
#include "kerf/Job.h"
#include "slice/EngineState.h"
#include "TestApp.h"
#include "widgets/MessageBoxes.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace {

TEST(WindowHost, ProgressByteCountsAreScaledIntoTheBarsRange) {
    kerftest::app();
    QWidget window;
    auto* log = new QPlainTextEdit(&window);
    auto* bar = new QProgressBar(&window);
    kerf::WindowHost host(&window, log, bar);
    struct Row {
        std::int64_t maximum;
        std::int64_t position;
        int barMaximum;
        int barValue;
    };
    // Worked cases: a position past its maximum is clamped (4096 of 3000 shows 3000), a negative
    // one shows 0, and a zero maximum becomes 1 so the bar is not left at 0..0. Totals above int
    // range are scaled while keeping the ratio: 6000000000 and 3000000000 are both halved to
    // 1500000000 and 750000000, and INT64_MAX lands on the int maximum.
    const Row rows[] = {
        {100, 50, 100, 50},
        // The last block of an operation steps past its total.
        {3000, 4096, 3000, 3000},
        {3000, -1, 3000, 0},
        // An empty operation must not turn the bar into a busy indicator.
        {0, 0, 1, 0},
        {6000000000, 3000000000, 1500000000, 750000000},
        {INT64_MAX, INT64_MAX, 2147483647, 2147483647},
    };
    // The maximum is set before the position in each row, and SCOPED_TRACE labels any failure with
    // that row's maximum.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.maximum);
        host.setProgressMaximum(row.maximum);
        host.setProgressPosition(row.position);
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), row.barMaximum);
        EXPECT_EQ(bar->value(), row.barValue);
    }
}

TEST(WindowHost, LinesAndBoxesReachTheWindow) {
    kerftest::app();
    QWidget window;
    auto* log = new QPlainTextEdit(&window);
    auto* bar = new QProgressBar(&window);
    kerf::WindowHost host(&window, log, bar);
    widgets::MessageBoxes::setProgramTitle("Kerf");
    // The three answers are used in order by the three ask calls below; inform and showError take
    // no answer.
    widgets::MessageBoxes::script({true, false, true});

    // Two hundred lines, each with a non-ASCII character, check that no line is lost or merged and
    // that UTF-8 from std::string arrives intact.
    for (int i = 0; i < 200; ++i)
        host.log("ligne " + std::to_string(i) + " é");
    // Exactly 200 parts after splitting means the log holds no trailing empty line.
    EXPECT_EQ(log->toPlainText().split('\n').size(), 200);
    EXPECT_EQ(log->toPlainText().split('\n').last(), "ligne 199 é");

    EXPECT_TRUE(host.ask(slice::QuestionKind::Confirmation, "q1"));
    EXPECT_FALSE(host.ask(slice::QuestionKind::Warning, "q2"));
    EXPECT_TRUE(host.ask(slice::QuestionKind::Plain, "q3"));
    host.inform("i");
    host.showError("e");
    struct Shown {
        widgets::BoxKind kind;
        const char* title;
    };
    // Confirmation and Warning boxes carry their own titles; Plain, Information and Error boxes
    // carry the program title set above.
    const Shown expected[] = {{widgets::BoxKind::Confirmation, "Confirmation"},
                              {widgets::BoxKind::Warning, "Avertissement"},
                              {widgets::BoxKind::Plain, "Kerf"},
                              {widgets::BoxKind::Information, "Kerf"},
                              {widgets::BoxKind::Error, "Kerf"}};
    ASSERT_EQ(widgets::MessageBoxes::shown().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(widgets::MessageBoxes::shown()[i].kind, expected[i].kind);
        EXPECT_EQ(widgets::MessageBoxes::shown()[i].title, expected[i].title);
    }
    widgets::MessageBoxes::unscript();
}

TEST(WindowHost, AJobsLinesAllReachTheWindowInOrderButRepaintSeldom) {
    kerftest::app();
    QWidget window;
    auto* log = new QPlainTextEdit(&window);
    auto* bar = new QProgressBar(&window);
    // The window is shown here, unlike in the other tests, before the job starts.
    window.show();
    kerf::WindowHost host(&window, log, bar);
    slice::EngineState state;
    kerf::Job job(host, state);
    widgets::MessageBoxes::script({true});
    int barChanges = 0;
    // Counts every change of the bar's value, so the test can check that the bar is throttled.
    QObject::connect(bar, &QProgressBar::valueChanged, [&barChanges] { ++barChanges; });

    constexpr int kSteps = 5000;
    QStringList expected;
    qint64 elapsed = 0;
    bool yes = false;
    QString atTheQuestion;
    // This line is logged and then cleared, so the final comparison also proves that clearLog
    // empties the log.
    host.log("effacée");
    host.clearLog();
    // The lambda runs off the GUI thread; that is why the log is read below through a blocking
    // queued call rather than directly.
    ASSERT_TRUE(job.start([&] {
        QElapsedTimer clock;
        clock.start();
        host.setProgressMaximum(kSteps);
        for (int i = 1; i <= kSteps; ++i) {
            expected.append(QString("tranche %1 : é").arg(i));
            host.log(expected.last().toStdString());
            host.setProgressPosition(i);
            // Gives the host a chance to pass pending lines and progress to the window between
            // steps.
            host.letEventsRun();
        }
        elapsed = clock.elapsed();
        expected.append("avant la question");
        host.log(expected.last().toStdString());
        yes = host.ask(slice::QuestionKind::Confirmation, "q");
        // Blocks the worker until the GUI thread has copied the log, so atTheQuestion is exactly
        // what the log held once the question had been answered.
        QMetaObject::invokeMethod(
            log, [&] { atTheQuestion = log->toPlainText(); }, Qt::BlockingQueuedConnection);
        expected.append("dernière");
        host.log(expected.last().toStdString());
    }));
    // The first job is still running, so a second start is refused.
    EXPECT_FALSE(job.start([] {})) << "a second job waits for the first";
    QEventLoop loop;
    QObject::connect(&job, &kerf::Job::finished, &loop, &QEventLoop::quit);
    // A 20-second timer ends the loop even if finished never arrives; the assertion that follows
    // then reports the hang.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_FALSE(job.running()) << "le travail n'a pas fini en 20 s";

    // The bar moves at most once every 40 ms, and once more at the end.
    EXPECT_LE(barChanges, elapsed / 40 + 2);
    // A question shows over a log that is up to date.
    EXPECT_TRUE(yes);
    // The log at the question must hold every line except "dernière", which is logged only
    // afterwards.
    EXPECT_EQ(atTheQuestion, expected.mid(0, expected.size() - 1).join('\n'));
    EXPECT_EQ(log->toPlainText(), expected.join('\n'));
    // Even with throttling, the last position still reaches the bar.
    EXPECT_EQ(bar->value(), kSteps);
    widgets::MessageBoxes::unscript();
}

} // namespace
