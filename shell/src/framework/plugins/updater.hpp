#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include "framework/plugins/updater_install.hpp"
#include "framework/plugins/updater_release.hpp"
#include "util/result.hpp"

namespace lurq::framework::plugins
{

/// HTTPS GET with certificates verified and the system proxy honoured. Safe from any thread.
class HttpClient
{
  public:
    virtual ~HttpClient() = default;
    /// The whole body of a 2xx answer, at most `max_bytes`. Blocks; a stop request ends the transfer within
    /// about a second with "cancelled". Errors: "network_error", "http_status", "too_large", "truncated" (fewer
    /// bytes than announced), "cancelled".
    virtual util::result<std::string> get(const std::string& url, std::size_t max_bytes, std::stop_token stop) = 0;
};

struct UpdaterConfig
{
    std::string endpoint;
    std::string public_key; // base64 of the two-line public-key file; empty means nothing is ever installed
    std::string current_version;
    std::string target;                 // release record key, e.g. "linux-x86_64"
    std::filesystem::path install_path; // the program file the update replaces
    bool allow_plain_http = false;      // test builds only: loopback feeds without TLS
};

/// Check, download, verify and install. One instance per application; every method is safe from any thread
/// and blocks (call it off the main thread); `stop` cuts a transfer short with "cancelled".
class Updater
{
  public:
    static constexpr std::size_t max_feed_bytes = 1024 * 1024;
    static constexpr std::size_t max_package_bytes = 512ull * 1024 * 1024;

    Updater(UpdaterConfig config, std::shared_ptr<HttpClient> http, InstallFiles& files = system_install_files());

    /// The release when its version is newer than ours (remembered for download), otherwise nullopt.
    /// Errors: "invalid_endpoint", network errors, "invalid_feed".
    util::result<std::optional<Release>> check(std::stop_token stop = {});

    /// Downloads the remembered release and verifies its signature over the exact bytes; the verified bytes
    /// are kept for install. Errors: "no_update" when no newer release was found by check, download errors,
    /// the signature errors of verify_update_signature.
    util::result<void> download(std::stop_token stop = {});

    /// Installs the verified bytes. Errors: "nothing_downloaded", "install_failed".
    util::result<void> install(std::stop_token stop = {});

    util::result<void> download_and_install(std::stop_token stop = {});

  private:
    bool acceptable_url(const std::string& url) const;

    UpdaterConfig m_config;
    std::shared_ptr<HttpClient> m_http;
    InstallFiles& m_files;
    std::mutex m_mutex;
    std::optional<Release> m_pending;
    std::optional<std::string> m_verified;
};

} // namespace lurq::framework::plugins
