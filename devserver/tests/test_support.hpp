#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app.hpp"
#include "http/request.hpp"
#include "http/response.hpp"

namespace lurq::devserver::testing
{

/// A fresh directory under /tmp, removed with the object.
class TempDir
{
  public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return m_path; }

  private:
    std::string m_path;
};

/// A started App on its own data directory with a clock the test moves by hand. Requests carry the `Host` of
/// the port they go to unless a test sets one; control bodies go as application/json.
struct TestApp
{
    explicit TestApp(app::Options options = {});

    http::Response call(const std::string& method, const std::string& target, const std::string& body = {},
                        const std::vector<std::pair<std::string, std::string>>& headers = {});
    http::Response call_as(const std::string& token, const std::string& method, const std::string& target,
                           const std::string& body = {},
                           const std::vector<std::pair<std::string, std::string>>& headers = {});
    http::Response control(const std::string& method, const std::string& target, const std::string& body = {});

    /// A signed-in session for a seed user (through the control API): the login answer's data.
    nlohmann::json sign_in(const std::string& user_no);
    /// The newest one-time code delivered to `to`.
    std::string last_code(const std::string& to);

    /// Moves the clock and runs the scheduled jobs that fall due.
    void advance_ms(int64_t ms)
    {
        *now_ms += ms;
        app->run_due_jobs();
    }

    TempDir dir;
    std::shared_ptr<int64_t> now_ms;
    std::unique_ptr<app::App> app;
};

/// A socket registered with the hub by hand: it keeps every frame and whether a transaction was open when the
/// frame was handed to it (a push before the commit would be a fault).
class FakeSocket : public ws::Socket
{
  public:
    explicit FakeSocket(app::App& app) : m_app(app) {}
    void send(ws::Frame frame) override
    {
        frames.push_back(nlohmann::json::parse(*frame));
        sent_inside_transaction.push_back(m_app.db().in_transaction());
    }
    void close() override { closed = true; }

    std::vector<nlohmann::json> frames;
    std::vector<bool> sent_inside_transaction;
    bool closed = false;

    /// The outbox events among the frames: their `data`.
    std::vector<nlohmann::json> outbox() const;

  private:
    app::App& m_app;
};

/// Registers a fake socket for the user and returns it.
std::shared_ptr<FakeSocket> attach_socket(TestApp& t, const std::string& user_no);

/// The common query values a well-behaved client sends.
std::string common_query();

nlohmann::json body_of(const http::Response& response);

/// The value of a response header ("" when absent).
std::string header_of(const http::Response& response, const std::string& name);

} // namespace lurq::devserver::testing
