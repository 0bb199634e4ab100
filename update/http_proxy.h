#pragma once
// The HTTP proxy that the update check and the download go through, as $http_proxy and
// $no_proxy name it (the convention of curl, wget and apt).

#include <optional>
#include <string>

namespace vm {

struct HttpProxy {
    std::string host;
    int port = 80;
    // Credentials given in the proxy's address ("http://user:password@host:port").
    std::optional<std::string> user;
    std::optional<std::string> password;
};

// The proxy for a request to `host`, from the values of http_proxy and no_proxy (either may be
// null). http_proxy is "[http://][user[:password]@]host[:port][/]" (port 80 when not given);
// a proxy of another scheme (https://, socks5://...) or a value that cannot be read means none.
// no_proxy is a list separated by commas or blanks: "*" for every host, else a name or address
// that the host equals or ends in after a "." (a leading "." and a ":port" are ignored);
// case does not count.
std::optional<HttpProxy> ProxyFor(const std::string& host, const char* httpProxy,
                                  const char* noProxy);

// The same from the environment: http_proxy, and no_proxy else NO_PROXY. (HTTP_PROXY is not
// read: a web server's CGI programs find the request's "Proxy:" header under that name.)
std::optional<HttpProxy> ProxyFromEnvironment(const std::string& host);

}  // namespace vm
