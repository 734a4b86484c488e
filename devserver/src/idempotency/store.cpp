/*
 * Remembers the answer to a request under a user and a key, so that a repeat can be answered from
 * the database. A caller computes a fingerprint, asks `find` and, for a fresh key, handles the
 * request and calls `save` with the same fingerprint.
 */
#include "idempotency/store.hpp"

#include "util/crypto.hpp"

namespace lurq::devserver::idempotency
{

std::string fingerprint(const http::Request& request)
{
    // The query is part of what was asked: the same key with other query values is another request.
    std::string text = request.method + "\n" + request.path + "\n";
    // Encoding keeps separators unambiguous: a value "1&b=2" becomes "1%26b%3D2" and cannot pass
    // for a second parameter. The map is sorted, so the order in the URL does not matter.
    for (const auto& [name, value] : request.query)
        text += http::url_encode(name) + "=" + http::url_encode(value) + "&";
    return util::to_hex(util::sha256(text + "\n" + request.body));
}

util::result<std::optional<http::Response>> find(db::Database& db, const std::string& user_no, const std::string& key,
                                                 const std::string& fingerprint)
{
    auto row = db.query_one("SELECT fingerprint, status, code, body FROM idempotency WHERE user_no = ? AND key = ?",
                            user_no, key);
    if (!row)
        return std::optional<http::Response>();
    if ((*row)["fingerprint"].get<std::string>() != fingerprint)
        return util::make_error("conflict", "this idempotency key was used for another request");
    // Only status, code and body are stored; a replayed answer has the default content type and no
    // extra headers.
    http::Response response;
    response.status = unsigned((*row)["status"].get<int64_t>());
    response.code = int((*row)["code"].get<int64_t>());
    response.body = (*row)["body"].get<std::string>();
    return std::optional<http::Response>(std::move(response));
}

void save(db::Database& db, const std::string& user_no, const std::string& key, const std::string& fingerprint,
          const http::Response& response, int64_t now_ms)
{
    db.exec("INSERT OR REPLACE INTO idempotency (user_no, key, fingerprint, status, code, body, created_at) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            user_no, key, fingerprint, int64_t(response.status), int64_t(response.code), response.body, now_ms);
}

} // namespace lurq::devserver::idempotency
