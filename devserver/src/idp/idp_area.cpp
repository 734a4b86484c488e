/*
 * Ties identity providers to App instances and offers their fault controls on the control router.
 * g_providers maps an App to its provider: provider_of() returns the entry or makes one with
 * default settings, while IdpService::start() registers one built from options. The fault handlers
 * and the login setup go through provider_of(), so they act on the provider registered last.
 */
#include <map>
#include <mutex>

#include "app/app.hpp"
#include "app/areas.hpp"
#include "idp/identity_provider.hpp"
#include "idp/idp_service.hpp"

namespace lurq::devserver::idp
{
namespace
{

using app::Access;
using app::Context;

std::mutex g_providers_mutex;
// The App pointer serves as a key and is not dereferenced through the map.
std::map<const app::App*, std::shared_ptr<IdentityProvider>> g_providers;

void register_provider(app::App& app, std::shared_ptr<IdentityProvider> provider)
{
    // Codes and tokens then follow the App's clock. The lambda holds a reference, so the App must
    // outlive the provider's use of it. Set before the provider is published in the map.
    provider->set_clock([&app] { return app.now_s(); });
    const std::lock_guard lock(g_providers_mutex);
    g_providers[&app] = std::move(provider);
}

http::Response set_faults(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto provider = provider_of(context.app);
    if (!provider)
        return http::fail(500, "the identity provider could not be made");
    if (auto set = provider->set_faults(*body); !set)
        return http::fail(set.error());
    return http::ok(provider->faults());
}

http::Response list_faults(Context& context)
{
    auto provider = provider_of(context.app);
    return provider ? http::ok(provider->faults()) : http::fail(500, "the identity provider could not be made");
}

http::Response clear_faults(Context& context)
{
    if (auto provider = provider_of(context.app))
        provider->reset();
    return http::ok();
}

void install(app::App& app, app::Router& /*api*/, app::Router& control)
{
    {
        // A new App may reuse the address of one that is gone; its provider must not carry over.
        const std::lock_guard lock(g_providers_mutex);
        g_providers.erase(&app);
    }
    control.add("POST", "/idp/faults", Access::anonymous, set_faults);
    control.add("GET", "/idp/faults", Access::anonymous, list_faults);
    control.add("DELETE", "/idp/faults", Access::anonymous, clear_faults);
    // Searches the map directly, because provider_of() would generate a key just to reset a new
    // provider.
    app.on_reset(
        [](app::App& reset_app)
        {
            const std::lock_guard lock(g_providers_mutex);
            if (auto it = g_providers.find(&reset_app); it != g_providers.end())
                it->second->reset();
        });
}

LURQ_DEVSERVER_AREA("idp", install);

} // namespace

// Returns null when no provider could be made, so callers must check.
std::shared_ptr<IdentityProvider> provider_of(app::App& app)
{
    {
        // The block frees the mutex before register_provider() locks it again; holding on would
        // deadlock.
        const std::lock_guard lock(g_providers_mutex);
        if (auto it = g_providers.find(&app); it != g_providers.end())
            return it->second;
    }
    auto made = IdentityProvider::create();
    if (!made)
        return nullptr;
    register_provider(app, *made);
    return *made;
}

void use_for_google_login(app::App& app)
{
    auto provider = provider_of(app);
    if (!provider)
        return;
    const std::lock_guard lock(app.mutex());
    app.set_google_idp(provider->google_config());
}

util::result<std::unique_ptr<IdpService>> IdpService::start(app::App& app, const IdpOptions& options)
{
    auto provider = IdentityProvider::create(options.settings);
    if (!provider)
        return provider.error();
    register_provider(app, *provider);
    std::unique_ptr<IdpService> service(new IdpService(*provider));
    // Without a port option the system picks a free one.
    if (auto listening = service->m_listener.start(options.port.value_or(0), options.cert_file, options.key_file);
        !listening)
        return listening.error();
    // Comes last, so a listener that fails to start leaves the App's login settings alone. It
    // finds this provider through the registration above.
    use_for_google_login(app);
    return service;
}

} // namespace lurq::devserver::idp
