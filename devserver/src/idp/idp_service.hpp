#pragma once

#include <memory>

#include "idp/https_listener.hpp"
#include "idp/idp_options.hpp"
#include "util/result.hpp"

namespace lurq::devserver::app
{
class App;
}

namespace lurq::devserver::idp
{

/// The provider of one App: the one a running service made, or (for tests) one with the default settings made on
/// first use. Its clock is the App's.
std::shared_ptr<IdentityProvider> provider_of(app::App& app);

/// Makes "/api/auth/google-login" of `app` accept the tokens of its provider. Takes the App's lock.
void use_for_google_login(app::App& app);

/// A started provider: its HTTPS port, and the App's Google sign-in switched to its key, issuer and client id.
class IdpService
{
  public:
    /// Call after App::start(). Errors as HttpsListener::start, or "internal" when no key could be made.
    static util::result<std::unique_ptr<IdpService>> start(app::App& app, const IdpOptions& options);

    uint16_t port() const { return m_listener.port(); }
    void stop() { m_listener.stop(); }

  private:
    explicit IdpService(std::shared_ptr<IdentityProvider> provider) : m_listener(std::move(provider)) {}

    HttpsListener m_listener;
};

} // namespace lurq::devserver::idp
