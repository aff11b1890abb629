#pragma once

#include "CurlHandles.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

namespace upkeep {

// Runs one easy handle through curl's multi interface from Qt's event loop: a
// socket notifier for each socket curl watches and a timer for the timeouts it
// asks for. Any event loop of the thread moves the transfer on, modal dialogs'
// included, and nothing runs while no socket is ready.
class CurlEventDriver : public QObject {
public:
    // Told once that the transfer has ended, with curl's result, or nothing when
    // stopped. It may be called from inside curl or a notifier: it must not
    // destroy the driver there.
    using Ended = std::function<void(std::optional<CURLcode>)>;

    // A transfer whose sockets stay silent for stallLimit ends as timed out.
    CurlEventDriver(CURL* easy, std::chrono::milliseconds stallLimit, Ended ended);
    ~CurlEventDriver() override;

    void start();
    void stop() { end(std::nullopt); }

private:
    struct Watch {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };

    static int onSocket(CURL* easy, curl_socket_t socket, int what, void* self, void* socketData);
    static int onTimer(CURLM* multi, long timeoutMs, void* self);
    void watch(curl_socket_t socket, int what);
    void follow(QSocketNotifier*& notifier, curl_socket_t socket, QSocketNotifier::Type type, bool wanted,
                int event);
    void forget(curl_socket_t socket);
    void act(curl_socket_t socket, int events);
    void end(std::optional<CURLcode> result);

    CURL* m_easy;
    Ended m_ended;
    CurlMulti m_multi;
    QTimer m_timer;
    QTimer m_stall;
    std::map<curl_socket_t, Watch> m_watches;
    bool m_over = false;
};

} // namespace upkeep
