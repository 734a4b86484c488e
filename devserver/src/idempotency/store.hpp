#pragma once

#include <optional>
#include <string>

#include "db/database.hpp"
#include "http/request.hpp"
#include "http/response.hpp"

namespace lurq::devserver::idempotency
{

/// One store keyed by (user, key) holding a fingerprint of the request and the answer it got. Areas that take a
/// client-generated id use it with their own key ("clientMessageId:" + id) and a fingerprint of the fields that
/// must match; the router uses it for every write that carries an `Idempotency-Key` header.

/// SHA-256 (hex) of method, path, query and body.
std::string fingerprint(const http::Request& request);

/// The stored answer for a repeat with the same fingerprint, nullopt for a fresh key, "conflict" when the key was
/// used for another request.
util::result<std::optional<http::Response>> find(db::Database& db, const std::string& user_no, const std::string& key,
                                                 const std::string& fingerprint);

void save(db::Database& db, const std::string& user_no, const std::string& key, const std::string& fingerprint,
          const http::Response& response, int64_t now_ms);

} // namespace lurq::devserver::idempotency
