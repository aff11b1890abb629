/*
 * Wraps libcurl's easy, multi, list and URL handles in unique_ptr with deleters that call the
 * matching curl cleanup, so each handle is freed with its owner. ensureCurl sets up the library
 * through a function-local static.
 */
#pragma once

#include <curl/curl.h>

#include <memory>

namespace upkeep {

struct CurlEasyCleanup {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct CurlMultiCleanup {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct CurlListCleanup {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct CurlUrlCleanup {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

using CurlEasy = std::unique_ptr<CURL, CurlEasyCleanup>;
using CurlMulti = std::unique_ptr<CURLM, CurlMultiCleanup>;
using CurlList = std::unique_ptr<curl_slist, CurlListCleanup>;
using CurlUrl = std::unique_ptr<CURLU, CurlUrlCleanup>;

// libcurl is set up once for the program, before its first handle.
inline void ensureCurl() {
    // The static is built on the first call only; its destructor runs curl_global_cleanup at
    // program exit.
    static struct Global {
        Global() { curl_global_init(CURL_GLOBAL_DEFAULT); }
        ~Global() { curl_global_cleanup(); }
    } global;
}

} // namespace upkeep
