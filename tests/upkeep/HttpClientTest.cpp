#include "QtApp.h"
#include "TestServer.h"
#include "TlsServer.h"

#include "platform/File.h"
#include "platform/FileError.h"
#include "tests/common/FileSizeCap.h"
#include "tests/common/Watchdog.h"
#include "tests/common/WholeFile.h"
#include "upkeep/HttpClient.h"

#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <zlib.h>

using upkeep::HttpClient;
using upkeep::HttpError;
using upkeep::HttpRequest;
using upkeep::test::Reply;
using upkeep::test::TestServer;

namespace {

const std::string kHead = "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
                          "User-Agent: Mozilla/3.0 (compatible)\r\n";

struct Outcome {
    std::optional<HttpError> error;
    std::string body;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { upkeep::test::app(); }

    Outcome fetch(const HttpRequest& request) {
        std::string path = m_dir.path().toStdString() + "/target";
        Outcome outcome;
        {
            platform::File target = platform::File::create(path);
            try {
                get(request, target);
            } catch (const HttpError& e) {
                outcome.error = e;
            }
        }
        outcome.body = testsupport::readWholeFile(path);
        return outcome;
    }

    // Runs one GET to its end, throwing what ended it.
    void get(const HttpRequest& request, platform::File& target) {
        std::exception_ptr error;
        QEventLoop loop;
        m_client.setOnEnded([&](std::exception_ptr ended) {
            error = ended;
            loop.quit();
        });
        m_client.start(request, target);
        loop.exec();
        if (error)
            std::rethrow_exception(error);
    }

    testsupport::Watchdog m_watchdog{30};
    QTemporaryDir m_dir;
    HttpClient m_client;
};

TEST_F(HttpClientTest, SendsOneHttp10GetWithTheFixedLinesDirectOrThroughAProxy) {
    TestServer server(
        [](const std::string&) { return Reply{TestServer::answer(200, "OK", "[Options]\r\n")}; });
    const std::string port = std::to_string(server.port());
    struct Row {
        const char* what;
        std::string url, proxy, proxyPort, user, password;
        std::string expected;
    } rows[] = {
        {"path", server.base() + "/maj/upkeep.upk", "", "", "", "",
         "GET /maj/upkeep.upk HTTP/1.0\r\n" + kHead + "Host: 127.0.0.1\r\n\r\n"},
        {"no path", server.base(), "", "", "", "", "GET / HTTP/1.0\r\n" + kHead + "Host: 127.0.0.1\r\n\r\n"},
        {"user and password", server.base() + "/a", "", "", "jean", "secret",
         "GET /a HTTP/1.0\r\n" + kHead + "Host: 127.0.0.1\r\nAuthorization: Basic amVhbjpzZWNyZXQ=\r\n\r\n"},
        {"user alone keeps the colon", server.base() + "/a", "", "", "jean", "",
         "GET /a HTTP/1.0\r\n" + kHead + "Host: 127.0.0.1\r\nAuthorization: Basic amVhbjo=\r\n\r\n"},
        {"password alone sends nothing", server.base() + "/a", "", "", "", "secret",
         "GET /a HTTP/1.0\r\n" + kHead + "Host: 127.0.0.1\r\n\r\n"},
        {"proxy field port wins", "http://maj.kerf.invalid/v/upkeep.upk", "127.0.0.1:" + port, "1", "", "",
         "GET http://maj.kerf.invalid/v/upkeep.upk HTTP/1.0\r\n" + kHead + "Host: maj.kerf.invalid\r\n\r\n"},
        {"proxy port field", "http://maj.kerf.invalid:8080/u", "127.0.0.1", port, "jean", "",
         "GET http://maj.kerf.invalid:8080/u HTTP/1.0\r\n" + kHead +
             "Host: maj.kerf.invalid\r\nAuthorization: Basic amVhbjo=\r\n\r\n"},
    };
    for (const auto& row : rows) {
        Outcome outcome = fetch({row.url, row.proxy, row.proxyPort, row.user, row.password});
        EXPECT_FALSE(outcome.error) << row.what;
        EXPECT_EQ(outcome.body, "[Options]\r\n") << row.what;
        ASSERT_FALSE(server.requests().empty());
        EXPECT_EQ(server.requests().back(), row.expected) << row.what;
    }
    EXPECT_EQ(server.requests().size(), std::size(rows));
    EXPECT_EQ(m_client.statusCode(), 200);
    EXPECT_EQ(m_client.contentLength(), 11);
    EXPECT_EQ(m_client.receivedCount(), 11);
}

TEST_F(HttpClientTest, ReportsEachFailureWithItsCodeAndPhrase) {
    TestServer server([](const std::string& request) {
        if (request.starts_with("GET /absent"))
            return Reply{TestServer::answer(404, "Not Found", "<html>absent</html>")};
        if (request.starts_with("GET /long-header"))
            return Reply{TestServer::answer(200, "OK", "[Options]\r\n",
                                            "X-Long: " + std::string(1 << 20, 'a') + "\r\n")};
        return Reply{TestServer::answer(503, "Service Unavailable", "")};
    });
    const std::string closed = "http://127.0.0.1:" + std::to_string(TestServer::closedPort()) + "/upkeep.upk";
    struct Row {
        HttpRequest request;
        int status;
        std::string phrase;
    } rows[] = {
        {{server.base() + "/absent"}, 404, "Not Found"},
        {{server.base() + "/busy"}, 503, "Service Unavailable"},
        {{"http://maj.kerf.invalid/upkeep.upk"}, 404, "can't resolve hostname to IP address"},
        {{"None"}, 404, "can't resolve hostname to IP address"},
        {{closed}, 404, "Connection refused (Error #111)"},
        {{server.base() + "/long-header"}, 404, "en-tête de réponse trop long"},
        {{server.base() + "/a", "proxy.kerf.invalid:3128"}, 404, "can't resolve hostname to IP address"},
        {{server.base() + "/a", "127.0.0.1", ""}, 404, "can't connect: Invalid argument (Error #22)"},
    };
    for (const auto& row : rows) {
        Outcome outcome = fetch(row.request);
        ASSERT_TRUE(outcome.error) << row.request.url;
        EXPECT_EQ(outcome.error->statusCode(), row.status) << row.request.url;
        EXPECT_EQ(outcome.error->reasonPhrase(), row.phrase) << row.request.url;
        EXPECT_EQ(std::string(outcome.error->what()),
                  "Failed : " + std::to_string(row.status) + " " + row.phrase);
    }
}

TEST_F(HttpClientTest, FollowsRedirectsToHttpOnlyAndAtMostTen) {
    TestServer server([](const std::string& request) {
        if (request.starts_with("GET /moved"))
            return Reply{TestServer::answer(302, "Found", "old body", "Location: /final\r\n")};
        if (request.starts_with("GET /final"))
            return Reply{TestServer::answer(200, "OK", "final body")};
        if (request.starts_with("GET /ftp"))
            return Reply{TestServer::answer(301, "Moved", "", "Location: ftp://127.0.0.1/setup.exe\r\n")};
        return Reply{TestServer::answer(302, "Found", "", "Location: /loop\r\n")};
    });
    Outcome moved = fetch({server.base() + "/moved"});
    EXPECT_FALSE(moved.error);
    EXPECT_EQ(moved.body, "final body");
    EXPECT_EQ(m_client.receivedCount(), 10);
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[1], "GET /final HTTP/1.0\r\n" + kHead + "Host: 127.0.0.1\r\n\r\n");

    Outcome ftp = fetch({server.base() + "/ftp"});
    ASSERT_TRUE(ftp.error);
    EXPECT_EQ(ftp.error->statusCode(), 404);
    EXPECT_EQ(server.requests().size(), 3u);

    Outcome loop = fetch({server.base() + "/loop"});
    ASSERT_TRUE(loop.error);
    EXPECT_EQ(loop.error->statusCode(), 404);
    EXPECT_EQ(server.requests().size(), 3u + 11u);
}

TEST_F(HttpClientTest, CredentialsStayWithTheServerTheyWereGivenFor) {
    TestServer other([](const std::string&) { return Reply{TestServer::answer(200, "OK", "elsewhere")}; });
    TestServer server([&](const std::string&) {
        return Reply{TestServer::answer(302, "Found", "", "Location: " + other.base() + "/setup.exe\r\n")};
    });
    Outcome outcome = fetch({server.base() + "/setup.exe", "", "", "jean", "secret"});
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(outcome.body, "elsewhere");
    ASSERT_EQ(other.requests().size(), 1u);
    EXPECT_NE(server.requests().at(0).find("Authorization: Basic amVhbjpzZWNyZXQ="), std::string::npos);
    EXPECT_EQ(other.requests()[0].find("Authorization"), std::string::npos);
    EXPECT_EQ(other.requests()[0].find("secret"), std::string::npos);
}

TEST_F(HttpClientTest, TakesNoProxyFromTheEnvironment) {
    TestServer proxy([](const std::string&) { return Reply{TestServer::answer(200, "OK", "via proxy")}; });
    TestServer server([](const std::string&) { return Reply{TestServer::answer(200, "OK", "direct")}; });
    for (const char* name : {"http_proxy", "HTTPS_PROXY", "ALL_PROXY"})
        setenv(name, proxy.base().c_str(), 1);
    setenv("NO_PROXY", "", 1);
    Outcome outcome = fetch({server.base() + "/upkeep.upk"});
    for (const char* name : {"http_proxy", "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY"})
        unsetenv(name);
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(outcome.body, "direct");
    EXPECT_TRUE(proxy.requests().empty());
}

TEST_F(HttpClientTest, RefusesAnHttpsServerWhoseCertificateNobodyVouchesFor) {
    upkeep::test::TlsServer server;
    Outcome outcome = fetch({"https://127.0.0.1:" + std::to_string(server.port()) + "/setup.exe"});
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->statusCode(), 404);
    EXPECT_TRUE(outcome.error->reasonPhrase().starts_with("SSL certificate problem"))
        << outcome.error->reasonPhrase();
    EXPECT_EQ(outcome.body, "");
}

TEST_F(HttpClientTest, CountsShortAndUnannouncedBodiesWithoutFailing) {
    const std::string body(5000, 'x');
    TestServer server([&](const std::string& request) {
        if (request.starts_with("GET /short"))
            return Reply{"HTTP/1.0 200 OK\r\nContent-Length: 9000\r\n\r\n" + body};
        return Reply{TestServer::answer(200, "OK", body, "", false)};
    });
    Outcome shortBody = fetch({server.base() + "/short"});
    EXPECT_FALSE(shortBody.error);
    EXPECT_EQ(m_client.contentLength(), 9000);
    EXPECT_EQ(m_client.receivedCount(), 5000);
    EXPECT_EQ(shortBody.body, body);

    Outcome unannounced = fetch({server.base() + "/open"});
    EXPECT_FALSE(unannounced.error);
    EXPECT_EQ(m_client.contentLength(), -1);
    EXPECT_EQ(m_client.receivedCount(), 5000);
}

TEST_F(HttpClientTest, RaisesTheDataEventPerChunkAndCancelsOnRequest) {
    const std::string body(20000, 'y');
    TestServer server([&](const std::string& request) {
        std::string all = TestServer::answer(200, "OK", body);
        if (request.starts_with("GET /hang"))
            return Reply{all.substr(0, all.size() - 100), 0, true};
        return Reply{all, 1000};
    });
    std::vector<std::int64_t> seen;
    m_client.setOnData([&] {
        EXPECT_EQ(m_client.contentLength(), 20000);
        seen.push_back(m_client.receivedCount());
    });
    EXPECT_FALSE(fetch({server.base() + "/slow"}).error);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 20000);

    m_client.setOnData([&] { QTimer::singleShot(0, [&] { m_client.abort(); }); });
    Outcome cancelled = fetch({server.base() + "/hang"});
    ASSERT_TRUE(cancelled.error);
    EXPECT_EQ(cancelled.error->statusCode(), 404);
    EXPECT_EQ(cancelled.error->reasonPhrase(), "Connection aborted on request");
    EXPECT_FALSE(m_client.busy());
}

// The gzip form of the text, as a server that compresses unasked sends it.
std::string gzipped(const std::string& text) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&z, static_cast<uLong>(text.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

TEST_F(HttpClientTest, ABodyIsBoundedAndWrittenAsItCameNeverExpanded) {
    const std::string body(3000, 'z');
    const std::string packed = gzipped(std::string(8 << 20, '\0'));
    TestServer server([&](const std::string& request) {
        if (request.starts_with("GET /transfer-coded"))
            return Reply{TestServer::answer(200, "OK", packed, "Transfer-Encoding: gzip\r\n")};
        if (request.starts_with("GET /content-coded"))
            return Reply{TestServer::answer(200, "OK", packed, "Content-Encoding: gzip\r\n", false)};
        return Reply{TestServer::answer(200, "OK", body, "", request.starts_with("GET /announced"))};
    });
    struct Row {
        const char* path;
        std::string phrase; // empty: no failure
        std::string written;
    } rows[] = {
        {"/announced", "document plus long que 2048 octets", ""},
        {"/open", "document plus long que 2048 octets", ""},
        {"/transfer-coded", "", packed},
        {"/content-coded", "", packed},
    };
    for (const auto& row : rows) {
        HttpRequest request{server.base() + row.path};
        request.maxBody = 100000;
        if (row.written.empty())
            request.maxBody = 2048;
        Outcome outcome = fetch(request);
        EXPECT_EQ(outcome.error ? outcome.error->reasonPhrase() : "", row.phrase) << row.path;
        if (row.phrase.empty())
            EXPECT_TRUE(outcome.body == row.written) << row.path << ": " << outcome.body.size() << " bytes";
        else
            EXPECT_LE(outcome.body.size(), 2048u) << row.path;
    }
}

TEST_F(HttpClientTest, ATransferThatReceivesNothingForTheStallLimitFails) {
    const std::string all = TestServer::answer(200, "OK", std::string(20000, 'y'));
    TestServer server([&](const std::string& request) {
        if (request.starts_with("GET /silent"))
            return Reply{"", 0, true};
        return Reply{all.substr(0, 5000), 0, true};
    });
    testsupport::Watchdog watchdog(20);
    m_client.setStallLimit(std::chrono::milliseconds(300));
    for (const char* path : {"/silent", "/stalled"}) {
        Outcome outcome = fetch({server.base() + path});
        ASSERT_TRUE(outcome.error) << path;
        EXPECT_EQ(outcome.error->what(), std::string("Failed : 404 Connection timed out (Error #110)")) << path;
        EXPECT_FALSE(m_client.busy());
    }
    EXPECT_EQ(m_client.receivedCount(), 5000 - static_cast<std::int64_t>(all.size() - 20000));
}

TEST_F(HttpClientTest, AFailedWriteToTheTargetPassesThrough) {
    TestServer server([](const std::string&) { return Reply{TestServer::answer(200, "OK", "setup")}; });
    const std::string path = std::filesystem::temp_directory_path() / "kerf-full-setup";
    platform::File full = platform::File::create(path);
    testsupport::FileSizeCap cap;
    cap.set(0);
    try {
        get({server.base() + "/setup.exe"}, full);
        FAIL() << "no error";
    } catch (const platform::FileError& e) {
        EXPECT_EQ(e.code(), 101);
    }
    std::filesystem::remove(path);
}

} // namespace
