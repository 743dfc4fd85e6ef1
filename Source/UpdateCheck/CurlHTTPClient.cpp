#include "UpdateCheck/HTTPClient.h"

#include <curl/curl.h>

#include <algorithm>

namespace UpdateCheck
{
namespace
{
constexpr long redirectsFollowed = 5;

struct Body
{
    std::vector<uint8_t> bytes;
    size_t limit = 0;
};

// Keeps what fits and then stops the transfer: a body without end costs no more than the limit.
size_t keepBody(char* data, size_t size, size_t count, void* user)
{
    Body& body = *static_cast<Body*>(user);
    const size_t bytes = size * count;
    const size_t room = body.limit - body.bytes.size();
    body.bytes.insert(body.bytes.end(), data, data + std::min(bytes, room));
    return bytes <= room ? bytes : 0;
}

class CurlHTTPClient : public IHTTPClient
{
public:
    std::vector<uint8_t> get(const std::string& url, int timeoutMs, size_t maxBytes) override
    {
        const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
        if (curl == nullptr)
            return {};
        Body body;
        body.limit = maxBytes;
        // A stall is at least one second long: libcurl measures it in whole seconds.
        const long stallSeconds = std::max(1L, (static_cast<long>(timeoutMs) + 999) / 1000);
        CURL* handle = curl.get();
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(handle, CURLOPT_MAXREDIRS, redirectsFollowed);
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, stallSeconds);
        // Signals would reach the whole process; this runs on a thread of its own.
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &keepBody);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
        const CURLcode result = curl_easy_perform(handle);
        const bool stoppedAtTheLimit = result == CURLE_WRITE_ERROR && body.bytes.size() == maxBytes;
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        if ((result != CURLE_OK && !stoppedAtTheLimit) || status < 200 || status > 299)
            return {};
        return std::move(body.bytes);
    }
};
} // namespace

std::unique_ptr<IHTTPClient> makeCurlHTTPClient()
{
    return std::make_unique<CurlHTTPClient>();
}

} // namespace UpdateCheck
