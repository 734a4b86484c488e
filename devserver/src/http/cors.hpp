#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "http/request.hpp"
#include "http/response.hpp"

namespace lurq::devserver::http
{

/// Which page origins may call the stand-in from a browser context.
///
/// Allowed: an origin whose scheme is neither http nor https (the shell's own page scheme), http://localhost and
/// http://127.0.0.1 on any port, and every origin listed exactly with --allow-origin.
class CorsPolicy
{
  public:
    explicit CorsPolicy(std::vector<std::string> extra_origins = {});

    bool allows(std::string_view origin) const;

    /// Adds the CORS answer headers when the request's origin is allowed (and Vary: Origin either way).
    void decorate(const Request& request, Response& response) const;

    /// The answer to an OPTIONS preflight: 204 with the grants, or 403 for an origin or method not allowed.
    Response preflight(const Request& request) const;

  private:
    std::vector<std::string> m_extra;
};

} // namespace lurq::devserver::http
