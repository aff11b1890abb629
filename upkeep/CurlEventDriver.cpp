/*
 * Drives one curl easy transfer through a multi handle from the Qt event loop. Curl says through
 * onSocket which sockets to watch and through onTimer when to call back. Socket notifiers and a
 * single-shot timer then call act, which passes the event to curl_multi_socket_action and reads
 * the finished messages. A second timer is restarted on socket traffic and ends a silent transfer
 * as timed out. end runs once: it silences every timer and notifier and then reports. start must
 * follow construction.
 */
#include "CurlEventDriver.h"

#include <algorithm>
#include <limits>

namespace upkeep {

CurlEventDriver::CurlEventDriver(CURL* easy, std::chrono::milliseconds stallLimit, Ended ended)
    : m_easy(easy), m_ended(std::move(ended)), m_multi(curl_multi_init()) {
    m_timer.setSingleShot(true);
    m_stall.setSingleShot(true);
    m_stall.setInterval(stallLimit);
    // A stall reports CURLE_OPERATION_TIMEDOUT through end without asking curl anything.
    connect(&m_stall, &QTimer::timeout, this, [this] { end(CURLE_OPERATION_TIMEDOUT); });
    // Curl's own timeout is passed to act as CURL_SOCKET_TIMEOUT with no events.
    connect(&m_timer, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
    curl_multi_setopt(m_multi.get(), CURLMOPT_SOCKETFUNCTION, &CurlEventDriver::onSocket);
    curl_multi_setopt(m_multi.get(), CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi.get(), CURLMOPT_TIMERFUNCTION, &CurlEventDriver::onTimer);
    curl_multi_setopt(m_multi.get(), CURLMOPT_TIMERDATA, this);
}

CurlEventDriver::~CurlEventDriver() {
    // Removing the handle closes its sockets and calls back one last time;
    // the notifiers go with this object.
    curl_multi_remove_handle(m_multi.get(), m_easy);
    m_multi.reset();
    m_timer.stop();
    m_stall.stop();
}

void CurlEventDriver::start() {
    // Adding the handle asks for a timeout at once, which starts the transfer.
    curl_multi_add_handle(m_multi.get(), m_easy);
    // The stall timer counts from here, so a peer that never answers times out after stallLimit.
    m_stall.start();
}

void CurlEventDriver::end(std::optional<CURLcode> result) {
    // Guards against a second report, such as a stall timeout or a stop arriving after the
    // transfer has ended.
    if (m_over)
        return;
    m_over = true;
    m_timer.stop();
    m_stall.stop();
    // Notifiers are only disabled here, not deleted, since end can run inside one of their own
    // signals.
    for (auto& [socket, watch] : m_watches)
        for (QSocketNotifier* notifier : {watch.read, watch.write})
            if (notifier)
                notifier->setEnabled(false);
    // Called last, so the callback sees the timers already stopped and the notifiers silent.
    m_ended(result);
}

int CurlEventDriver::onSocket(CURL*, curl_socket_t socket, int what, void* self, void*) {
    auto* driver = static_cast<CurlEventDriver*>(self);
    if (what == CURL_POLL_REMOVE)
        driver->forget(socket);
    else
        driver->watch(socket, what);
    return 0;
}

int CurlEventDriver::onTimer(CURLM*, long timeoutMs, void* self) {
    auto* driver = static_cast<CurlEventDriver*>(self);
    // A negative timeout means curl wants no timer. QTimer takes an int, so for example 3000000000
    // ms is clamped to 2147483647.
    if (timeoutMs < 0)
        driver->m_timer.stop();
    else
        driver->m_timer.start(static_cast<int>(std::min<long>(timeoutMs, std::numeric_limits<int>::max())));
    return 0;
}

void CurlEventDriver::watch(curl_socket_t socket, int what) {
    // The first mention of a socket creates an empty Watch for it.
    Watch& watch = m_watches[socket];
    // what may ask for input, output or both; each direction has its own notifier, which is
    // disabled, not deleted, when curl stops asking for it.
    follow(watch.read, socket, QSocketNotifier::Read, what & CURL_POLL_IN, CURL_CSELECT_IN);
    follow(watch.write, socket, QSocketNotifier::Write, what & CURL_POLL_OUT, CURL_CSELECT_OUT);
}

void CurlEventDriver::follow(QSocketNotifier*& notifier, curl_socket_t socket, QSocketNotifier::Type type,
                             bool wanted, int event) {
    if (!wanted) {
        if (notifier)
            notifier->setEnabled(false);
        return;
    }
    if (!notifier) {
        // The notifier is a child of the driver and goes with it; the lambda keeps the socket and
        // the curl event to report.
        notifier = new QSocketNotifier(socket, type, this);
        connect(notifier, &QSocketNotifier::activated, this, [this, socket, event] { act(socket, event); });
    }
    notifier->setEnabled(true);
}

void CurlEventDriver::forget(curl_socket_t socket) {
    auto found = m_watches.find(socket);
    if (found == m_watches.end())
        return;
    // Curl may drop a socket from inside its notifier's own signal: the
    // notifier is silenced now and deleted once that signal has returned.
    for (QSocketNotifier* notifier : {found->second.read, found->second.write})
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    m_watches.erase(found);
}

void CurlEventDriver::act(curl_socket_t socket, int events) {
    if (m_over)
        return;
    // Any traffic on a socket shows the peer alive; curl's own timeouts do not.
    if (socket != CURL_SOCKET_TIMEOUT)
        m_stall.start();
    int running = 0;
    curl_multi_socket_action(m_multi.get(), socket, events, &running);
    std::optional<CURLcode> result;
    int left = 0;
    // Every queued message is drained; with one easy handle at most one DONE is expected.
    while (CURLMsg* message = curl_multi_info_read(m_multi.get(), &left))
        if (message->msg == CURLMSG_DONE)
            result = message->data.result;
    // If nothing is running and no DONE message arrived, the transfer still counts as ended with
    // CURLE_OK.
    if (running == 0 && !result)
        result = CURLE_OK;
    if (result)
        end(result);
}

} // namespace upkeep
