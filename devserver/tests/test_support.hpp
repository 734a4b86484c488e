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

/// A started App on its own data directory with a clock the test moves by hand.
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

    void advance_ms(int64_t ms) { *now_ms += ms; }

    TempDir dir;
    std::shared_ptr<int64_t> now_ms;
    std::unique_ptr<app::App> app;
};

/// The common query values a well-behaved client sends.
std::string common_query();

nlohmann::json body_of(const http::Response& response);

} // namespace lurq::devserver::testing
