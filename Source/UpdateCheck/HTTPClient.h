#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace UpdateCheck
{

// An HTTP GET as the update check needs it. Called on the check's own thread; an implementation
// must not touch the GUI.
class IHTTPClient
{
public:
    virtual ~IHTTPClient() = default;
    // The first maxBytes bytes of the body of a successful (2xx) answer to a GET of url, following
    // redirects (http and https only); empty when the request fails, times out or gets an error
    // status. Connecting is limited to timeoutMs, each stall while waiting for data to timeoutMs
    // rounded up to whole seconds.
    virtual std::vector<uint8_t> get(const std::string& url, int timeoutMs, size_t maxBytes) = 0;
};

// The real thing: libcurl's easy interface. Only the update check links libcurl.
std::unique_ptr<IHTTPClient> makeCurlHTTPClient();

} // namespace UpdateCheck
