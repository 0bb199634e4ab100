// The proxy named by http_proxy and no_proxy, and the installer's request through it.
#include "update/http_proxy.h"

#include <gtest/gtest.h>

#include "update/installer_transfer.h"

namespace {

struct ProxyCase {
    const char* host;
    const char* httpProxy;
    const char* noProxy;
    const char* expected;  // "host port user password", or "" for a direct connection
};

std::string Shown(const std::optional<vm::HttpProxy>& proxy) {
    if (!proxy) {
        return "";
    }
    return proxy->host + " " + std::to_string(proxy->port) + " " + proxy->user.value_or("-") + " " +
           proxy->password.value_or("-");
}

TEST(HttpProxy, ReadsTheAddressAndHonoursNoProxy) {
    const ProxyCase cases[] = {
        {"www.vistametra.com.br", nullptr, nullptr, ""},
        {"www.vistametra.com.br", "", nullptr, ""},
        {"www.vistametra.com.br", "http://proxy.lan:3128/", nullptr, "proxy.lan 3128 - -"},
        {"www.vistametra.com.br", "proxy.lan:3128", nullptr, "proxy.lan 3128 - -"},
        {"www.vistametra.com.br", "HTTP://proxy.lan", nullptr, "proxy.lan 80 - -"},
        {"www.vistametra.com.br", "http://ana:s3gr3do@10.0.0.1:8080", nullptr,
         "10.0.0.1 8080 ana s3gr3do"},
        {"www.vistametra.com.br", "http://ana@10.0.0.1:8080", nullptr, "10.0.0.1 8080 ana -"},
        // Reserved bytes of the user part written as escapes are decoded; "+" and a "%" that
        // escapes nothing stay as they are.
        {"www.vistametra.com.br", "http://ana%40obra:p%3As%25s+1%2@10.0.0.1:8080", nullptr,
         "10.0.0.1 8080 ana@obra p:s%s+1%2"},
        {"www.vistametra.com.br", "http://Jo%C3%A3o:%zz@proxy.lan", nullptr,
         "proxy.lan 80 Jo\xc3\xa3o %zz"},
        {"www.vistametra.com.br", "http://[::1]:8080", nullptr, "::1 8080 - -"},
        // Schemes the client does not speak, and addresses it cannot read: no proxy.
        {"www.vistametra.com.br", "https://proxy.lan:3128", nullptr, ""},
        {"www.vistametra.com.br", "socks5://proxy.lan:1080", nullptr, ""},
        {"www.vistametra.com.br", "http://proxy.lan:99999", nullptr, ""},
        {"www.vistametra.com.br", "http://proxy.lan:31x", nullptr, ""},
        {"www.vistametra.com.br", "http://:3128", nullptr, ""},
        // no_proxy: the host itself, a domain it belongs to (with or without the dot), "*".
        {"www.vistametra.com.br", "proxy.lan:3128", "localhost,www.vistametra.com.br", ""},
        {"www.vistametra.com.br", "proxy.lan:3128", "localhost, .com.br", ""},
        {"www.vistametra.com.br", "proxy.lan:3128", "vistametra.com.br:80", ""},
        {"www.vistametra.com.br", "proxy.lan:3128", "VISTAMETRA.COM.BR", ""},
        {"www.vistametra.com.br", "proxy.lan:3128", "*", ""},
        // ... but not a name the host merely ends in, nor an empty list.
        {"www.vistametra.com.br", "proxy.lan:3128", "metra.com.br", "proxy.lan 3128 - -"},
        {"www.vistametra.com.br", "proxy.lan:3128", ",", "proxy.lan 3128 - -"},
    };
    for (const ProxyCase& c : cases) {
        EXPECT_EQ(Shown(vm::ProxyFor(c.host, c.httpProxy, c.noProxy)), c.expected)
            << (c.httpProxy ? c.httpProxy : "(null)") << " / "
            << (c.noProxy ? c.noProxy : "(null)");
    }
}

TEST(HttpProxy, InstallerRequestNamesTheWholeAddressThroughAProxy) {
    EXPECT_EQ(
        vm::DownloadRequest("www.vistametra.com.br")
            .rfind("GET /vistametra/Update.exe HTTP/1.1\r\nHost: www.vistametra.com.br\r\n", 0),
        0u);
    const std::string request = vm::DownloadRequest(
        "www.vistametra.com.br", vm::HttpProxy{"proxy.lan", 3128, "ana", "s3gr3do"});
    EXPECT_EQ(request.rfind("GET http://www.vistametra.com.br/vistametra/Update.exe HTTP/1.1\r\n"
                            "Host: www.vistametra.com.br\r\n"
                            "Proxy-Authorization: Basic YW5hOnMzZ3IzZG8=\r\n",
                            0),
              0u)
        << request;
}

}  // namespace
