/*
 * Runs a whole App in the test process and feeds it requests directly, with no network in between.
 * TestApp builds requests for the API or the control entry point, and the body and header helpers
 * take the answers apart. Time is one shared counter that the App reads as its clock, so it stands
 * still until a test or a held request advances it. FakeSocket stands in for a client connection
 * and records what the hub sends to a user.
 */
#include "test_support.hpp"

#include <filesystem>
#include <stdexcept>

#include <stdlib.h>

namespace lurq::devserver::testing
{

TempDir::TempDir()
{
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/lurq-devserver-test-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    // The error_code overload reports a failed removal instead of throwing, which would end the
    // program inside a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

// The member order matters: dir is built before app and destroyed after it, so the App is gone
// before its directory is removed.
TestApp::TestApp(app::Options options) : now_ms(std::make_shared<int64_t>(1'800'000'000'000))
{
    options.data_dir = dir.path() + "/data";
    options.quiet = true;
    options.port = 8787;
    app = std::make_unique<app::App>(options);
    // The lambda holds its own share of the counter, so the App sees every change to *now_ms
    // without a pointer to the TestApp. It is set before start() so that start-up already runs on
    // test time.
    auto clock = now_ms;
    app->set_clock([clock] { return *clock; });
    auto started = app->start();
    if (!started)
        throw std::runtime_error(started.error().message);
}

http::Response TestApp::call(const std::string& method, const std::string& target, const std::string& body,
                             const std::vector<std::pair<std::string, std::string>>& headers)
{
    http::Request request;
    request.method = method;
    http::split_target(target, request);
    // The default host goes in first so that a Host header from the caller, lower-cased below,
    // overwrites it.
    request.headers["host"] = "127.0.0.1:" + std::to_string(app->api_port());
    for (const auto& [name, value] : headers)
    {
        std::string key = name;
        // The cast is needed because tolower is undefined for negative char values.
        for (auto& c : key)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        request.headers[key] = value;
    }
    request.body = body;
    auto response = app->handle(request);
    // With a defer_ms of 200, the clock moves on by 200, jobs due by then run, and the same
    // request goes in again marked as resumed. This happens once: the second answer is returned
    // even if it asks for another hold.
    if (response.defer_ms > 0)
    {
        // A fault held the request back: the clock moves by the hold, then the request goes in again.
        advance_ms(response.defer_ms);
        request.resumed = true;
        response = app->handle(request);
    }
    return response;
}

http::Response TestApp::call_as(const std::string& token, const std::string& method, const std::string& target,
                                const std::string& body,
                                const std::vector<std::pair<std::string, std::string>>& headers)
{
    auto all = headers;
    // Added last, so it replaces any Authorization header the caller passed.
    all.emplace_back("Authorization", "Bearer " + token);
    return call(method, target, body, all);
}

http::Response TestApp::control(const std::string& method, const std::string& target, const std::string& body)
{
    http::Request request;
    request.method = method;
    http::split_target(target, request);
    request.headers["host"] = "127.0.0.1:" + std::to_string(app->control_port());
    if (!body.empty())
        request.headers["content-type"] = "application/json";
    request.body = body;
    // A control answer is returned as it is, without the hold and resume that call() does.
    return app->handle_control(request);
}

nlohmann::json TestApp::sign_in(const std::string& user_no)
{
    auto response = control("POST", "/session", nlohmann::json{{"userNo", user_no}}.dump());
    return body_of(response)["data"];
}

std::string TestApp::last_code(const std::string& to)
{
    // Encoding keeps characters such as + or & in the address from changing the query. The first
    // entry is taken as the newest, so this rests on the order in which the route lists them.
    auto outbox = body_of(control("GET", "/outbox?to=" + http::url_encode(to)))["data"];
    return outbox.empty() ? std::string() : outbox[0]["code"].get<std::string>();
}

std::vector<nlohmann::json> FakeSocket::outbox() const
{
    std::vector<nlohmann::json> out;
    for (const auto& frame : frames)
    {
        // The type is tested first because operator[] on a const json requires the key to exist,
        // and the payload is read for events alone.
        if (frame["type"] == "event" && frame["payload"]["event"] == "im.outbox")
            out.push_back(frame["payload"]["data"]);
    }
    return out;
}

std::shared_ptr<FakeSocket> attach_socket(TestApp& t, const std::string& user_no)
{
    // The socket keeps a reference to the App, so the TestApp must outlive any send to it.
    auto socket = std::make_shared<FakeSocket>(*t.app);
    t.app->hub().add(socket, user_no, "desktop", "1.11.1", t.app->now_ms());
    return socket;
}

std::string common_query()
{
    return "cardCatalog=5&channel=dev&version=1.11.1&build=10110110&api_region=global&api_lang=en-US&api_tz=UTC";
}

nlohmann::json body_of(const http::Response& response)
{
    // With exceptions off, a body that is not JSON gives a discarded value instead of a throw.
    return nlohmann::json::parse(response.body, nullptr, false);
}

std::string header_of(const http::Response& response, const std::string& name)
{
    for (const auto& [key, value] : response.headers)
    {
        // The comparison is case-sensitive and the first match wins.
        if (key == name)
            return value;
    }
    return {};
}

} // namespace lurq::devserver::testing
