/*
 * Fetches the start of an HTTP body through juce::URL, blocking the calling thread. A failed
 * request and an empty body look the same to the caller: an empty vector.
 */
#include "UpdateCheck/HttpClient.h"

#include <juce_core/juce_core.h>

namespace UpdateCheck
{
namespace
{
constexpr int redirectsFollowed = 5;

class JuceHttpClient : public HttpClient
{
public:
    std::vector<uint8_t> get(const std::string& url, int timeoutMs, size_t maxBytes) override
    {
        // Stays 0 if no status arrives, which the 2xx test then rejects.
        int status = 0;
        const auto options = juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress)
                                 .withConnectionTimeoutMs(timeoutMs)
                                 .withNumRedirectsToFollow(redirectsFollowed)
                                 .withStatusCode(&status);
        const std::unique_ptr<juce::InputStream> stream =
            juce::URL(juce::String(url)).createInputStream(options);
        if (stream == nullptr || status < 200 || status > 299)
            return {};
        // Only the start is used: a body without end costs no more than maxBytes.
        std::vector<uint8_t> body(maxBytes);
        size_t filled = 0;
        while (filled < maxBytes)
        {
            // One read may deliver less than asked for, so the loop goes on until the buffer is
            // full or the stream ends or fails. maxBytes must fit an int.
            const int read = stream->read(body.data() + filled, static_cast<int>(maxBytes - filled));
            if (read <= 0)
                break;
            filled += static_cast<size_t>(read);
        }
        // Drops the unfilled zero bytes.
        body.resize(filled);
        return body;
    }
};
} // namespace

std::unique_ptr<HttpClient> makeJuceHttpClient()
{
    return std::make_unique<JuceHttpClient>();
}

} // namespace UpdateCheck
