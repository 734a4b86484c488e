/*
 * Checks how the proxy candidates for the token endpoint follow from the resolver's settings and
 * answer, and how one candidate becomes the HTTP client's proxy setting. A fake resolver is filled
 * per case; the tests then compare the URL it was asked about as well as the resulting list, since
 * the settings decide both.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "desktop_auth/token_endpoint_proxies.hpp"
#include "fakes/fake_proxy_resolver.hpp"

namespace lurq::desktop_auth
{
namespace
{

constexpr const char* k_endpoint = "https://oauth2.example/token";

TEST(TokenEndpointProxies, ChoosesTheLookupUrlAndRewritesSocksCandidates)
{
    struct Case
    {
        const char* name;
        std::map<std::string, std::string> configured;
        std::optional<std::string> autoconfig;
        bool discovery;
        std::string answer;
        std::string looked_up;
        std::vector<std::string> candidates;
    };
    const Case cases[] = {
        {"https configured",
         {{"https", "p:3128"}, {"socks", "s:1080"}},
         std::nullopt,
         false,
         "http://p:3128,direct://",
         k_endpoint,
         {"http://p:3128", "direct://"}},
        {"socks alone",
         {{"socks", "s:1080"}},
         std::nullopt,
         false,
         "http://s:1080,direct://",
         "socks://oauth2.example/token",
         {"socks://s:1080", "direct://"}},
        {"socks with a configuration script",
         {{"socks", "s:1080"}},
         "http://wpad/proxy.pac",
         false,
         "http://p:8080",
         k_endpoint,
         {"http://p:8080"}},
        {"socks with discovery",
         {{"socks", "s:1080"}},
         std::nullopt,
         true,
         "http://p:8080",
         k_endpoint,
         {"http://p:8080"}},
        {"nothing configured", {}, std::nullopt, false, "direct://", k_endpoint, {"direct://"}},
        {"split without trimming",
         {},
         std::nullopt,
         false,
         "http://a:1, direct://,",
         k_endpoint,
         {"http://a:1", " direct://", ""}},
        {"empty answer", {}, std::nullopt, false, "", k_endpoint, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        testing::FakeProxyResolver resolver;
        resolver.configured = c.configured;
        resolver.autoconfig = c.autoconfig;
        resolver.discovery = c.discovery;
        resolver.answer = c.answer;
        const auto candidates = token_endpoint_proxies(resolver, k_endpoint);
        // An empty list is still a success here; only a failed lookup gives an error.
        ASSERT_TRUE(candidates);
        EXPECT_EQ(resolver.looked_up(), c.looked_up);
        EXPECT_EQ(*candidates, c.candidates);
    }
}

TEST(TokenEndpointProxies, AResolverFailureFailsTheExchange)
{
    testing::FakeProxyResolver resolver;
    // A missing answer makes the fake's lookup fail, unlike an empty string, which is an answer
    // without candidates.
    resolver.answer = std::nullopt;
    const auto candidates = token_endpoint_proxies(resolver, k_endpoint);
    ASSERT_FALSE(candidates);
    EXPECT_EQ(candidates.error().code, "exchange_failed");
}

TEST(TokenEndpointProxies, HandsTheClientItsProxy)
{
    const std::pair<const char*, const char*> cases[] = {
        {"direct://", ""},
        {"socks://s:1080", "socks5h://s:1080"},
        {"http://p:8080", "http://p:8080"},
        {"socks5://s:1080", "socks5://s:1080"},
    };
    for (const auto& [candidate, proxy] : cases)
        EXPECT_EQ(client_proxy_for_candidate(candidate), proxy) << candidate;
}

} // namespace
} // namespace lurq::desktop_auth
