/*
 * Lets a signed-in user replace their phone number or e-mail address in steps: open a request,
 * receive and verify codes, then commit. Both flows run the same handlers, with a Kind choosing
 * the identity and the field names. The row in credential_changes carries the state from call to
 * call. A verification is stored as a time until which it holds, and commit checks those times
 * before it swaps the identity, closes the request and ends the user's sessions.
 */
#include <ctime>

#include "app/app.hpp"
#include "app/areas.hpp"
#include "auth/otp.hpp"
#include "auth/sessions.hpp"
#include "http/iso_time.hpp"
#include "util/crypto.hpp"

namespace lurq::devserver::me
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

// 30 minutes, or 1,800,000 ms, counted from creation. Later steps do not extend it.
constexpr int64_t k_request_lifetime_ms = 30 * 60 * 1000;
// 15 minutes, or 900,000 ms, counted from each successful verification. It may reach past the
// request's own expiry, but open_request then still refuses the commit.
constexpr int64_t k_verified_lifetime_ms = 15 * 60 * 1000;

/// The phone and e-mail change flows differ only in the identity they replace and the field names on the wire.
struct Kind
{
    const char* name;    // identity kind: "phone" or "email"
    const char* target;  // "targetPhone" / "targetEmail"
    const char* current; // "currentPhone" / "currentEmail"
};

// The route handlers keep references to these two objects, so they must live as long as the routes
// do.
const Kind k_phone{"phone", "targetPhone", "currentPhone"};
const Kind k_email{"email", "targetEmail", "currentEmail"};

// The time columns stay empty until their step has happened, and the client then sees null.
json iso_or_null(const json& ms)
{
    if (!ms.is_number_integer())
        return nullptr;
    return http::iso_utc(ms.get<int64_t>());
}

/// Identity values are stored as "+<area>/<number>" for phones; people read "+<area> <number>".
std::string display(const Kind& kind, const std::string& value)
{
    if (std::string(kind.name) != "phone")
        return value;
    std::string out = value;
    if (auto slash = out.find('/'); slash != std::string::npos)
        out[slash] = ' ';
    return out;
}

// Expects a full credential_changes row. The target's field name depends on the kind, so a phone
// request answers with "targetPhone" and an e-mail request with "targetEmail".
json request_json(const Kind& kind, const json& row)
{
    return {{"id", row["id"]},
            {"mode", row["mode"]},
            {"status", row["status"]},
            {kind.target, display(kind, row["target"].get<std::string>())},
            {"feedbackThreadId", nullptr},
            {"expiresAt", iso_or_null(row["expires_at"])},
            {"oldVerifiedUntil", iso_or_null(row["old_verified_until"])},
            {"newVerifiedUntil", iso_or_null(row["new_verified_until"])},
            {"approvedUntil", iso_or_null(row["approved_until"])}};
}

// Gives the value in its stored form, as needed for comparing and for codes; display() is applied
// only for replies. Empty when the user has no identity of this kind.
std::optional<std::string> current_value(app::App& app, const Kind& kind, const std::string& user_no)
{
    auto row = app.db().query_one("SELECT value FROM identities WHERE kind = ? AND user_no = ?", kind.name, user_no);
    return row ? std::optional<std::string>((*row)["value"].get<std::string>()) : std::nullopt;
}

// Matching the user and the kind as well as the id makes another user's request, or one opened in
// the other flow, look as if it did not exist.
std::optional<json> load(app::App& app, const Kind& kind, const std::string& user_no, const std::string& id)
{
    return app.db().query_one("SELECT * FROM credential_changes WHERE id = ? AND user_no = ? AND kind = ?", id, user_no,
                              kind.name);
}

http::Response overview(const Kind& kind, Context& context)
{
    auto current = current_value(context.app, kind, context.user_no);
    // Expiry does not change the status, so a request past its time can still be returned here,
    // with expiresAt telling the client.
    auto active = context.app.db().query_one(
        "SELECT * FROM credential_changes WHERE user_no = ? AND kind = ? AND status NOT IN ('COMPLETED', 'CANCELLED') "
        "ORDER BY created_at DESC LIMIT 1",
        context.user_no, kind.name);
    return http::ok({{"available", true},
                     {kind.current, current ? json(display(kind, *current)) : json(nullptr)},
                     {"request", active ? request_json(kind, *active) : json(nullptr)}});
}

// Returns the new value in normalized form, the form in which identities are looked up and stored
// by create and commit.
util::result<std::string> target_of(const Kind& kind, const json& body)
{
    if (std::string(kind.name) == "email")
    {
        // Indexing a const object with a missing key is not allowed, hence the contains test.
        // "targetEmail" wins over "email" when both are sent.
        const json email = body.contains("targetEmail") ? body["targetEmail"] : body.value("email", json());
        return auth::normalize_email(email.is_string() ? email.get<std::string>() : "");
    }
    // The area code defaults to "1" when absent. A JSON number is refused and not converted, for
    // both the area code and the phone number.
    const json area = body.value("areaCode", json("1"));
    const json number = body.contains("phoneNumber") ? body["phoneNumber"] : body.value("targetPhone", json());
    if (!area.is_string() || !number.is_string())
        return util::make_error("invalid_argument", "Invalid phone number");
    auto phone = auth::normalize_phone(area.get<std::string>(), number.get<std::string>());
    if (!phone)
        return phone.error();
    return phone->identity;
}

http::Response create(const Kind& kind, Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    // Asking value() for a string throws when the field holds another type, so the type is tested
    // first. A wrong type becomes an empty mode, which the next check refuses; an absent one means
    // SELF_SERVICE.
    const std::string mode = body->value("mode", json("SELF_SERVICE")).is_string()
                                 ? body->value("mode", std::string("SELF_SERVICE"))
                                 : std::string();
    if (mode != "SELF_SERVICE" && mode != "RECOVERY")
        return http::fail(400, "mode must be SELF_SERVICE or RECOVERY");
    auto target = target_of(kind, *body);
    if (!target)
        return http::fail(target.error());
    const json reason = body->value("reason", json());
    // Only recovery requires a reason, but a text sent with a self-service request is stored too.
    // The limit counts bytes.
    if (mode == "RECOVERY" &&
        (!reason.is_string() || reason.get<std::string>().empty() || reason.get<std::string>().size() > 1000))
        return http::fail(400, "a recovery request needs a reason of at most 1000 characters");
    auto& db = context.app.db();
    // The user's own current value is found here as well, so changing to the same address is
    // refused. Commit repeats the check, because the address can be taken while the request is
    // open.
    if (db.query_one("SELECT 1 FROM identities WHERE kind = ? AND value = ?", kind.name, *target))
        return http::fail(409, "this address is already in use");
    const int64_t now = context.app.now_ms();
    // Closing earlier requests first leaves the user one open request per kind, and steps sent for
    // an older id are refused from then on.
    db.exec("UPDATE credential_changes SET status = 'CANCELLED' WHERE user_no = ? AND kind = ? AND status NOT IN "
            "('COMPLETED', 'CANCELLED')",
            context.user_no, kind.name);
    const std::string id = "chg-" + util::to_hex(*util::random_bytes(8));
    db.exec("INSERT INTO credential_changes (id, user_no, kind, mode, status, target, reason, expires_at, created_at) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            id, context.user_no, kind.name, mode, mode == "RECOVERY" ? "PENDING_REVIEW" : "CREATED", *target,
            reason.is_string() ? std::optional<std::string>(reason.get<std::string>()) : std::nullopt,
            now + k_request_lifetime_ms, now);
    return http::ok(request_json(kind, *load(context.app, kind, context.user_no, id)));
}

/// Loads the request named in the path; it must still be open.
util::result<json> open_request(const Kind& kind, Context& context)
{
    auto row = load(context.app, kind, context.user_no, context.params["id"]);
    if (!row)
        return util::make_error("not_found", "no such change request");
    const std::string status = (*row)["status"].get<std::string>();
    // The expiry moment itself already counts as closed. The three cases share one error, while an
    // unknown id is reported as not found.
    if (status == "COMPLETED" || status == "CANCELLED" || (*row)["expires_at"].get<int64_t>() <= context.app.now_ms())
        return util::make_error("conflict", "this change request is closed");
    return *row;
}

// An empty result stands for a missing or unknown purpose, and the callers refuse it. The
// comparison is exact, so "old" is not accepted.
std::string purpose_of(const Context& context, const json& body)
{
    const json purpose = body.value("purpose", json());
    return purpose == "OLD" || purpose == "NEW" ? purpose.get<std::string>() : std::string();
}

http::Response send_code(const Kind& kind, Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto row = open_request(kind, context);
    if (!row)
        return http::fail(row.error());
    const std::string purpose = purpose_of(context, *body);
    // Recovery has no step for the old address; commit asks for approved_until in its place.
    if (purpose.empty() || (purpose == "OLD" && (*row)["mode"] != "SELF_SERVICE"))
        return http::fail(400, "purpose must be OLD (self-service only) or NEW");
    // The address comes from the database and not from the body: the user's present identity for
    // OLD, the target fixed at creation for NEW.
    auto destination = purpose == "OLD" ? current_value(context.app, kind, context.user_no)
                                        : std::optional<std::string>((*row)["target"].get<std::string>());
    if (!destination)
        return http::fail(409, "there is no current address to send to");
    // Only the delivery address loses the slash, so "+1/5550100" is sent to as "+15550100". The
    // code itself is issued for the stored form, which is what verify passes in.
    std::string address = *destination;
    if (std::string(kind.name) == "phone")
        address.erase(std::remove(address.begin(), address.end(), '/'), address.end());
    // The key holds the request id and the purpose, so a code for OLD cannot serve for NEW or for
    // another request. verify must build the same key.
    auth::issue_code(context.app, "change:" + context.params["id"] + ":" + purpose, *destination, kind.name, address);
    return http::ok(request_json(kind, *row));
}

http::Response verify(const Kind& kind, Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto row = open_request(kind, context);
    if (!row)
        return http::fail(row.error());
    const std::string purpose = purpose_of(context, *body);
    const json code = body->value("code", json());
    if (purpose.empty() || !code.is_string())
        return http::fail(400, "purpose and code are required");
    // This must choose the destination the same way as send_code, since the code is checked
    // against it.
    auto destination = purpose == "OLD" ? current_value(context.app, kind, context.user_no)
                                        : std::optional<std::string>((*row)["target"].get<std::string>());
    if (!destination)
        return http::fail(409, "there is no current address");
    if (auto verified = auth::verify_code(context.app, "change:" + context.params["id"] + ":" + purpose, *destination,
                                          code.get<std::string>());
        !verified)
        return http::fail(verified.error());
    // Verifying again with a new code sets a fresh time. The status shows only the latest verified
    // step, so OLD followed by NEW reads NEW_VERIFIED; commit therefore looks at the times and not
    // at the status.
    const int64_t until = context.app.now_ms() + k_verified_lifetime_ms;
    context.app.db().exec(
        purpose == "OLD" ? "UPDATE credential_changes SET old_verified_until = ?, status = 'OLD_VERIFIED' WHERE id = ?"
                         : "UPDATE credential_changes SET new_verified_until = ?, status = 'NEW_VERIFIED' WHERE id = ?",
        until, context.params["id"]);
    return http::ok(request_json(kind, *load(context.app, kind, context.user_no, context.params["id"])));
}

http::Response cancel(const Kind& kind, Context& context)
{
    auto row = open_request(kind, context);
    if (!row)
        return http::fail(row.error());
    // The id alone is enough here, because open_request has already matched it to this user and
    // kind.
    context.app.db().exec("UPDATE credential_changes SET status = 'CANCELLED' WHERE id = ?", context.params["id"]);
    return http::ok(request_json(kind, *load(context.app, kind, context.user_no, context.params["id"])));
}

http::Response commit(const Kind& kind, Context& context)
{
    auto row = open_request(kind, context);
    if (!row)
        return http::fail(row.error());
    const int64_t now = context.app.now_ms();
    // An empty column counts as not verified, and the time must lie after now. With OLD verified
    // at minute 0 and NEW at minute 10, the commit has to come before minute 15.
    auto holds = [&](const char* field)
    { return (*row)[field].is_number_integer() && (*row)[field].get<int64_t>() > now; };
    const bool old_ok = (*row)["mode"] == "SELF_SERVICE" ? holds("old_verified_until") : holds("approved_until");
    if (!old_ok || !holds("new_verified_until"))
        return http::fail(409, "both steps must be verified first");
    auto& db = context.app.db();
    const std::string target = (*row)["target"].get<std::string>();
    if (db.query_one("SELECT 1 FROM identities WHERE kind = ? AND value = ?", kind.name, target))
        return http::fail(409, "this address is already in use");
    // The old identity goes before the new one is added, so the user keeps a single value of this
    // kind. Without an old one the delete simply matches no rows.
    db.exec("DELETE FROM identities WHERE kind = ? AND user_no = ?", kind.name, context.user_no);
    db.exec("INSERT INTO identities (kind, value, user_no) VALUES (?, ?, ?)", kind.name, target, context.user_no);
    db.exec("UPDATE credential_changes SET status = 'COMPLETED' WHERE id = ?", context.params["id"]);
    auth::end_all_sessions(context.app, context.user_no);
    // The row is loaded again so that the reply shows COMPLETED; the copy read at the start still
    // has the earlier status.
    return http::ok(request_json(kind, *load(context.app, kind, context.user_no, context.params["id"])));
}

void add_flow(app::Router& api, const std::string& base, const Kind& kind)
{
    using Step = http::Response (*)(const Kind&, Context&);
    // Fits a handler taking a Kind to the router's one-argument form. The step is copied because
    // it is a parameter that ends with this call, while kind stays a reference to one of the
    // constants above.
    auto bind = [&kind](Step step) { return [&kind, step](Context& context) { return step(kind, context); }; };
    api.add("GET", base, Access::user, bind(overview));
    api.add("POST", base + "/requests", Access::user, bind(create));
    // The handlers read this path part as context.params["id"], so the placeholder's name has to
    // stay "id".
    api.add("POST", base + "/{id}/send-code", Access::user, bind(send_code));
    api.add("POST", base + "/{id}/verify-code", Access::user, bind(verify));
    api.add("POST", base + "/{id}/cancel", Access::user, bind(cancel));
    api.add("POST", base + "/{id}/commit", Access::user, bind(commit));
}

void install(app::App&, app::Router& api, app::Router&)
{
    add_flow(api, "/api/me/phone-change", k_phone);
    add_flow(api, "/api/me/email-change", k_email);
}

LURQ_DEVSERVER_AREA("credential-change", install);

} // namespace
} // namespace lurq::devserver::me
