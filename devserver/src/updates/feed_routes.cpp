/*
 * Runs a small update feed: it publishes signed packages, describes the latest one to update
 * clients and serves its files. The current release lives in update-feed.json, and the handlers
 * read it through current(), which publishes a default release when there is no usable record. So
 * even a plain GET may create the key, the package and the record. Posting to the control feed
 * replaces the record through the same publish() step.
 */
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/app.hpp"
#include "app/areas.hpp"
#include "updates/signing.hpp"
#include "util/base64url.hpp"

namespace lurq::devserver::updates
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

constexpr const char* k_default_version = "1.11.1";

// A file that cannot be opened reads as empty text, which current() relies on to notice a missing
// record.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Binary mode matters because the signature covers the exact bytes; truncating lets a release be
// published again under the same name.
bool write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return bool(out);
}

// Version 1.11.1 gives "lurq-1.11.1-update.bin". The same name is used on disk, inside the
// signature and in the download link, so the three must stay in step.
std::string package_name(const std::string& version)
{
    return "lurq-" + version + "-update.bin";
}

/// Publishes a release: writes the package and its signature under downloads/ and the record to update-feed.json.
util::result<json> publish(app::App& app, const std::string& version, const std::string& notes,
                           const std::string& pub_date, const std::string& package)
{
    // The key is loaded from disk on each call and made only if absent, so releases share one
    // public key for as long as that file stays.
    auto key = UpdateKey::load_or_create(app.data_path("update-signing.key"));
    if (!key)
        return key.error();
    const std::string downloads = app.data_path("downloads");
    std::filesystem::create_directories(downloads);
    const std::string name = package_name(version);
    const std::string signature = key->signature_file(package, name, app.now_s());
    // Package and signature are written before the record, so a failure here returns while the
    // feed still names the previous release.
    if (!write_file(downloads + "/" + name, package) || !write_file(downloads + "/" + name + ".sig", signature))
        return util::make_error("internal", "cannot write the update package");
    write_file(app.data_path("update-signing.pub"), key->public_key_file());
    // `signature` is the whole text of the .sig file encoded once more, line breaks included, so
    // it fits in one JSON string; the file on disk holds the plain text.
    json record = {{"version", version},
                   {"notes", notes},
                   {"pubDate", pub_date},
                   {"file", name},
                   {"signature", util::base64_encode(signature)},
                   {"publicKey", key->public_key_base64()}};
    write_file(app.data_path("update-feed.json"), record.dump(2));
    return record;
}

util::result<json> current(app::App& app)
{
    // Parsing does not throw: a missing, empty or damaged file gives a non-object and leads to the
    // default release below.
    auto record = json::parse(read_file(app.data_path("update-feed.json")), nullptr, false);
    if (record.is_object())
        return record;
    return publish(app, k_default_version, "Bug fixes and improvements.", "2026-01-01T00:00:00Z",
                   std::string("lurq test update package ") + k_default_version + "\n");
}

/// Download links follow the address the client used, as long as it is a loopback one.
std::string base_url(const Context& context)
{
    // The whole host text must match. "localhost:8080" is reused as it is, while "localhost"
    // without a port, or another host name, falls back to loopback with the server's own port. A
    // foreign Host header therefore never ends up in the link.
    static const std::regex loopback("(127\\.0\\.0\\.1|localhost):\\d{1,5}");
    const std::string host = context.request.header("host");
    if (std::regex_match(host, loopback))
        return "http://" + host;
    return "http://127.0.0.1:" + std::to_string(context.app.options().port);
}

http::Response latest(Context& context)
{
    auto record = current(context.app);
    if (!record)
        return http::fail(record.error());
    const std::string url = base_url(context) + "/downloads/" + (*record)["file"].get<std::string>();
    // Both platforms get the same link and signature, since a release has a single package.
    const json platform = {{"url", url}, {"signature", (*record)["signature"]}};
    http::Response response;
    response.body = json{{"version", (*record)["version"]},
                         {"notes", (*record)["notes"]},
                         {"pub_date", (*record)["pubDate"]},
                         {"platforms", {{"linux-x86_64", platform}, {"windows-x86_64", platform}}}}
                        .dump();
    return response;
}

http::Response download(Context& context)
{
    auto record = current(context.app);
    if (!record)
        return http::fail(record.error());
    const std::string file = context.params["file"];
    const std::string name = (*record)["file"].get<std::string>();
    // Only the published package and its signature are served; nothing else under the data directory.
    if (file != name && file != name + ".sig")
        return http::fail(404, "no such download");
    http::Response response;
    response.content_type = file == name ? "application/octet-stream" : "text/plain; charset=utf-8";
    response.body = read_file(context.app.data_path("downloads") + "/" + file);
    return response;
}

http::Response get_feed(Context& context)
{
    auto record = current(context.app);
    if (!record)
        return http::fail(record.error());
    return http::ok(*record);
}

/// Control: {"version", "notes"?, "pubDate"?, "packageBase64"?} publishes a new release signed with the test key.
http::Response set_feed(Context& context)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    const json version = body->value("version", json());
    // "1.12.0" and "1.12.0-beta.1" pass, "1.12" and "v1.12.0" do not. The version becomes part of
    // a file name, and the pattern admits no slash.
    static const std::regex semver("\\d+\\.\\d+\\.\\d+([-+][0-9A-Za-z.-]+)?");
    if (!version.is_string() || !std::regex_match(version.get<std::string>(), semver))
        return http::fail(400, "version must be a version text like 1.12.0");
    const json notes = body->value("notes", json(""));
    const json pub_date = body->value("pubDate", json("2026-01-01T00:00:00Z"));
    const json package = body->value("packageBase64", json());
    if (!notes.is_string() || !pub_date.is_string() || (!package.is_null() && !package.is_string()))
        return http::fail(400, "notes, pubDate and packageBase64 must be texts");
    // Used when packageBase64 is missing or null. The text contains the version, so generated
    // packages of different versions differ in content and signature.
    std::string bytes = "lurq test update package " + version.get<std::string>() + "\n";
    if (package.is_string())
    {
        auto decoded = util::base64_decode(package.get<std::string>());
        if (!decoded)
            return http::fail(400, "packageBase64 is not base64");
        bytes = *decoded;
    }
    auto record =
        publish(context.app, version.get<std::string>(), notes.get<std::string>(), pub_date.get<std::string>(), bytes);
    if (!record)
        return http::fail(record.error());
    return http::ok(*record);
}

void install(app::App& app, app::Router& api, app::Router& control)
{
    // "/downloads/latest.json" also fits the pattern of the next route, whose handler would answer
    // 404 for it because it is not a package name.
    api.add("GET", "/downloads/latest.json", Access::anonymous, latest);
    api.add("GET", "/downloads/{file}", Access::anonymous, download);
    control.add("GET", "/feed", Access::anonymous, get_feed);
    control.add("POST", "/feed", Access::anonymous, set_feed);
    // Removes only the record, so the next read publishes the default release again with the same
    // key. Removing a file that does not exist is not an error, so resetting twice works.
    app.on_reset([](app::App& app) { std::filesystem::remove(app.data_path("update-feed.json")); });
}

LURQ_DEVSERVER_AREA("updates", install);

} // namespace
} // namespace lurq::devserver::updates
