/*
 * Finds the proxies to try for the token endpoint and turns each into a URL the HTTPS client
 * accepts. The timed lookup starts a detached worker that asks the resolver and splits its
 * comma-joined answer, then waits on a descriptor until the worker signals, the deadline passes or
 * the stop token ends the sign-in. Worker and waiter share nothing but a reference-counted slot,
 * so either may finish first.
 */
#include "desktop_auth/token_endpoint_proxies.hpp"

#include <mutex>
#include <poll.h>
#include <thread>

namespace lurq::desktop_auth
{
namespace
{

void replace_first(std::string& text, std::string_view from, std::string_view to)
{
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
}

// The mutex guards done and answer; finished only wakes the waiter and carries no data.
struct LookupSlot
{
    std::mutex mutex;
    bool done = false;
    util::result<std::vector<std::string>> answer = util::make_error("exchange_failed", "no proxy answer");
    CancelSignal finished;
};

} // namespace

util::result<std::vector<std::string>> token_endpoint_proxies(ProxyResolver& resolver, const std::string& url)
{
    std::string lookup_url = url;
    bool socks_rewrite = false;
    if (!resolver.configured_proxy("https"))
    {
        if (resolver.configured_proxy("socks") && !resolver.autoconfig_url() && !resolver.auto_discovery_enabled())
        {
            replace_first(lookup_url, "https://", "socks://");
            socks_rewrite = true;
        }
    }
    auto answer = resolver.proxies_for_url(lookup_url);
    if (!answer)
        return util::make_error("exchange_failed", "the proxy resolver failed");

    std::vector<std::string> candidates = split_proxy_list(*answer);
    if (socks_rewrite)
        for (auto& candidate : candidates)
            replace_first(candidate, "http://", "socks://");
    return candidates;
}

std::vector<std::string> split_proxy_list(std::string_view rest)
{
    std::vector<std::string> candidates;
    // An empty answer is an empty list, not one empty candidate.
    while (!rest.empty())
    {
        const size_t comma = rest.find(',');
        candidates.emplace_back(rest.substr(0, comma));
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
        // A trailing comma still counts as a separator: "a," gives "a" and "", just as "a,,b"
        // gives three entries. The exchange later refuses an empty candidate instead of reading it
        // as a direct connection.
        if (rest.empty())
            candidates.emplace_back();
    }
    return candidates;
}

util::result<std::vector<std::string>> lookup_token_endpoint_proxies(std::shared_ptr<ProxyResolver> resolver,
                                                                     const std::string& url, Clock::time_point deadline,
                                                                     const StopToken& stop)
{
    if (!resolver)
        return util::make_error("exchange_failed", "no proxy resolver");
    auto slot = std::make_shared<LookupSlot>();
    try
    {
        // The captures are copies, so the slot, resolver and URL outlive a caller that has given
        // up waiting.
        std::thread(
            [slot, resolver, url]
            {
                util::result<std::vector<std::string>> answer =
                    util::make_error("exchange_failed", "proxy lookup failed");
                // An exception leaving a thread function would terminate the process; swallowing
                // it here keeps the preset failure as the answer.
                try
                {
                    answer = token_endpoint_proxies(*resolver, url);
                }
                catch (...)
                {
                }
                {
                    const std::lock_guard lock(slot->mutex);
                    slot->answer = std::move(answer);
                    slot->done = true;
                }
                // Fired after done is set, so a woken waiter finds the answer on its next pass.
                slot->finished.fire();
            })
            .detach();
    }
    catch (...)
    {
        return util::make_error("exchange_failed", "no worker for the proxy lookup");
    }

    // The slot is checked before each wait, so an answer that is already there is returned even if
    // the deadline has just passed.
    for (;;)
    {
        {
            const std::lock_guard lock(slot->mutex);
            if (slot->done)
                return std::move(slot->answer);
        }
        switch (wait_for_fd(slot->finished.fd(), POLLIN, deadline, stop))
        {
        case WaitOutcome::ready:
            continue;
        case WaitOutcome::cancelled:
            return util::make_error("cancelled", "the sign-in was cancelled");
        case WaitOutcome::limit_reached:
            return util::make_error("timeout", "the sign-in limit passed");
        case WaitOutcome::timed_out:
        case WaitOutcome::failed:
            return util::make_error("exchange_failed", "the proxy lookup took too long");
        }
    }
}

std::string client_proxy_for_candidate(const std::string& candidate)
{
    if (candidate == "direct://")
        return {};
    if (candidate.rfind("socks://", 0) == 0)
        return "socks5h://" + candidate.substr(8);
    return candidate;
}

} // namespace lurq::desktop_auth
