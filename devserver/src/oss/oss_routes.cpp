// A local object store in place of the real one: the upload signature call of the API, the signed form upload
// (which checks the form like the real store and answers 403 when it does not hold), the stored objects, and
// controls to read an object back, list upload attempts and refuse every upload.
#include <set>

#include "app/app.hpp"
#include "app/areas.hpp"
#include "http/byte_range.hpp"
#include "http/iso_time.hpp"
#include "http/params.hpp"
#include "im/conversations.hpp"
#include "im/ids.hpp"
#include "im/settings.hpp"
#include "oss/multipart.hpp"
#include "oss/policy.hpp"
#include "util/base64url.hpp"

namespace lurq::devserver::oss
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

// Handed out with each signature and expected back in the form field OSSAccessKeyId. It is a plain
// label; the signing secret comes from store_secret.
constexpr const char* k_access_key_id = "lurq-standin-store";
constexpr int64_t k_max_object_bytes = 50 * 1024 * 1024;
constexpr int64_t k_policy_lifetime_ms = 15 * 60 * 1000;
// One MiB above the largest object, so that the boundaries, part headers and other fields still
// fit around a file of the full 50 MiB.
constexpr size_t k_upload_body_limit = k_max_object_bytes + 1024 * 1024;

// Replaces each byte other than letters, digits, '.', '-' and '_', so "my pic/1.jpg" becomes
// "my_pic_1.jpg". Since '/' is replaced too, the name cannot add a segment to the object key. An
// empty name becomes "file".
std::string safe_file_name(const std::string& name)
{
    std::string out;
    for (char c : name.substr(0, 80))
        out += std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' ? c : '_';
    return out.empty() ? "file" : out;
}

// Grants one upload: it checks the request, makes a new object key and signs that key with an
// expiry and a size limit. Nothing is stored here, because upload reads these terms back from the
// signed policy in the form.
http::Response signature(Context& context)
{
    static const std::set<std::string> scenes = {"message_image", "message_video", "message_audio", "user_avatar",
                                                 "user_upload",   "onboarding",    "dock_image",    "moment_image"};
    const std::string scene = context.request.query_value("scene").value_or("");
    const std::string file_name = context.request.query_value("fileName").value_or("");
    if (!scenes.count(scene))
        return http::fail(400, "scene is not an upload scene");
    if (file_name.empty() || file_name.size() > 255)
        return http::fail(400, "fileName must hold 1 to 255 characters");
    // The conversation is optional, but when one is named the caller must be a member of it.
    if (auto conversation = context.request.query_value("conversationId"))
    {
        auto member = im::require_member(context.app.db(), *conversation, context.user_no);
        if (!member)
            return http::fail(member.error());
    }
    const int64_t now = context.app.now_ms();
    Policy policy;
    policy.scene = scene;
    // The first ten characters of the ISO time are the day, so a key reads as scene, day, then id
    // and file name.
    policy.object_key =
        scene + "/" + http::iso_utc(now).substr(0, 10) + "/" + im::random_id("") + "-" + safe_file_name(file_name);
    // Taken from the same clock that upload later passes to verify_policy, so both sides agree on
    // the 15 minutes.
    policy.expires_ms = now + k_policy_lifetime_ms;
    policy.max_bytes = k_max_object_bytes;
    const SignedPolicy signed_policy = sign_policy(policy, store_secret(context.app.signing_key()));
    // The client must send policy and signature back unchanged, since the signature covers the
    // exact policy text.
    return http::ok({{"host", context.app.origin_of(context.request) + "/oss"},
                     {"objectKey", policy.object_key},
                     {"policy", signed_policy.policy},
                     {"signature", signed_policy.signature},
                     {"accessKeyId", k_access_key_id},
                     {"signUrl", nullptr}});
}

/// The store's own error form: an XML document with a code and a message, as object stores answer.
http::Response store_error(unsigned status, const std::string& code, const std::string& message)
{
    http::Response response;
    response.status = status;
    response.code = int(status);
    response.content_type = "application/xml";
    response.body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>" + code + "</Code><Message>" + message +
                    "</Message></Error>\n";
    return response;
}

// Takes the signed form without a login, as the policy carries the permission. The checks run in a
// fixed order and the first that fails decides the reply. Each exit goes through `answer`, which
// logs the attempt, so a new exit has to do the same or it will be missing from the uploads list.
http::Response upload(Context& context)
{
    auto& db = context.app.db();
    // Only recorded, for the upload list and read_object; it has no effect on the outcome.
    const bool authorization = !context.request.header("authorization").empty();
    // Declared before `answer`, which captures it by reference. Attempts that end before the form
    // is read are logged with a null key, later ones with the key the form sent.
    std::string key;
    auto answer = [&](http::Response response, const std::string& reason)
    {
        db.exec(
            "INSERT INTO upload_attempts (object_key, status, reason, authorization_seen, at) VALUES (?, ?, ?, ?, ?)",
            key.empty() ? std::optional<std::string>() : std::optional<std::string>(key), int64_t(response.status),
            reason, authorization, context.app.now_ms());
        return response;
    };
    if (im::load_settings(db).oss_deny)
        return answer(store_error(403, "AccessDenied", "denied"), "denied");
    auto parts = parse_multipart(context.request.header("content-type"), context.request.body);
    if (!parts)
        return answer(store_error(400, "MalformedPOSTRequest", parts.error().message), parts.error().message);
    // The pointers refer into `parts`, which must stay alive and unchanged while they are used.
    // emplace keeps the first part of a given name and ignores repeats.
    std::map<std::string, const FormPart*> fields;
    for (const auto& part : *parts)
        fields.emplace(part.name, &part);
    // A missing field reads as empty text, so it fails the check for that field instead of needing
    // a test of its own.
    auto field = [&](const char* name) { return fields.count(name) ? fields[name]->body : std::string(); };
    key = field("key");
    auto policy = verify_policy(field("policy"), field("signature"), store_secret(context.app.signing_key()),
                                context.app.now_ms());
    if (!policy)
        return answer(store_error(403, "AccessDenied", policy.error().message), policy.error().message);
    // Ties the form to the one object that was signed; without this a valid policy could write to
    // any key.
    if (key != policy->object_key)
        return answer(store_error(403, "AccessDenied", "key is not the signed objectKey"), "key mismatch");
    if (field("OSSAccessKeyId") != k_access_key_id)
        return answer(store_error(403, "InvalidAccessKeyId", "unknown access key id"), "access key");
    if (field("success_action_status") != "200")
        return answer(store_error(403, "AccessDenied", "success_action_status must be 200"), "success status");
    // A "file" part without a filename is a plain field and counts as no file.
    const FormPart* file = fields.count("file") ? fields["file"] : nullptr;
    if (!file || !file->file_name)
        return answer(store_error(400, "InvalidArgument", "the form has no file"), "no file");
    // The limit is the one in the signed policy, not the constant, and a file of exactly that size
    // passes.
    if (int64_t(file->body.size()) > policy->max_bytes)
        return answer(store_error(403, "EntityTooLarge", "the file is larger than the policy allows"), "too large");
    // OR REPLACE overwrites the row on a key conflict, so the same form can be sent again while
    // its policy lasts.
    db.exec("INSERT OR REPLACE INTO objects (object_key, content_type, bytes, authorization_seen, created_at) VALUES "
            "(?, ?, ?, ?, ?)",
            key, file->content_type.empty() ? std::string("application/octet-stream") : file->content_type,
            db::Blob{file->body}, authorization, context.app.now_ms());
    http::Response response;
    response.content_type.clear();
    return answer(response, "stored");
}

http::Response object(Context& context)
{
    auto& db = context.app.db();
    const std::string key = context.params["key"];
    // Settles first whether the object exists, so a miss is answered in the store's XML form
    // before the bytes are read.
    auto row = db.query_one("SELECT content_type FROM objects WHERE object_key = ?", key);
    if (!row)
        return store_error(404, "NoSuchKey", "no such object");
    return http::serve_bytes(context.request,
                             db.bytes("SELECT bytes FROM objects WHERE object_key = ?", {key}).value_or(""),
                             (*row)["content_type"].get<std::string>());
}

http::Response read_object(Context& context)
{
    auto& db = context.app.db();
    const std::string key = context.request.query_value("key").value_or("");
    auto row = db.query_one("SELECT content_type, authorization_seen, created_at, length(bytes) AS size FROM objects "
                            "WHERE object_key = ?",
                            key);
    if (!row)
        return http::fail(404, "no such object");
    // The bytes go out as base64 because a JSON string cannot carry arbitrary binary data.
    return http::ok({{"key", key},
                     {"contentType", (*row)["content_type"]},
                     {"size", (*row)["size"]},
                     {"authorizationSeen", (*row)["authorization_seen"].get<int64_t>() != 0},
                     {"createdAt", http::iso_utc((*row)["created_at"].get<int64_t>())},
                     {"base64", util::base64_encode(
                                    db.bytes("SELECT bytes FROM objects WHERE object_key = ?", {key}).value_or(""))}});
}

http::Response uploads(Context& context)
{
    json out = json::array();
    for (const auto& row : context.app.db().query("SELECT object_key, status, reason, authorization_seen, at FROM "
                                                  "upload_attempts ORDER BY id"))
        out.push_back({{"key", row["object_key"]},
                       {"status", row["status"]},
                       {"reason", row["reason"]},
                       {"authorizationSeen", row["authorization_seen"].get<int64_t>() != 0},
                       {"at", http::iso_utc(row["at"].get<int64_t>())}});
    return http::ok(out);
}

http::Response configure(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    // There are two layers: the outer one fails on a bad value, the inner one is empty when "deny"
    // is absent. An empty object therefore changes nothing and returns the current state.
    auto deny = http::optional_bool(*body, "deny");
    if (!deny)
        return http::fail(deny.error());
    // Loads the full settings and changes one field, so that saving them keeps the others.
    auto settings = im::load_settings(context.app.db());
    if (*deny)
        settings.oss_deny = **deny;
    im::save_settings(context.app.db(), settings);
    return http::ok({{"deny", settings.oss_deny}});
}

void install(app::App&, app::Router& api, app::Router& control)
{
    api.add("GET", "/api/attachment/oss/signature", Access::user, signature);
    api.add("POST", "/oss", Access::anonymous, upload, k_upload_body_limit);
    // Object keys contain slashes, so the parameter has to span several path segments.
    api.add("GET", "/oss/{key*}", Access::anonymous, object);
    control.add("GET", "/oss/object", Access::anonymous, read_object);
    control.add("GET", "/oss/uploads", Access::anonymous, uploads);
    control.add("POST", "/oss/config", Access::anonymous, configure);
}

LURQ_DEVSERVER_AREA("oss", install);

} // namespace
} // namespace lurq::devserver::oss
