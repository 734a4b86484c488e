/*
 * Finds, fetches, verifies and installs an update in separate steps linked by two fields. A check
 * stores a newer release in m_pending, download turns that into verified bytes in m_verified, and
 * install consumes them. The mutex guards these two fields and is not held during transfers or
 * file work.
 */
#include "framework/plugins/updater.hpp"

#include "framework/plugins/updater_signature.hpp"
#include "framework/plugins/updater_version.hpp"

namespace lurq::framework::plugins
{
namespace
{

// substr shortens the count to the text's length, so a text shorter than the prefix simply
// compares unequal.
bool starts_with(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool is_loopback_http(std::string_view url)
{
    return starts_with(url, "http://127.0.0.1:") || starts_with(url, "http://127.0.0.1/") ||
           starts_with(url, "http://localhost:") || starts_with(url, "http://localhost/");
}

} // namespace

Updater::Updater(UpdaterConfig config, std::shared_ptr<HttpClient> http, InstallFiles& files)
    : m_config(std::move(config)), m_http(std::move(http)), m_files(files)
{
}

// Applied to the configured feed address and again to the package address, which comes from the
// feed.
bool Updater::acceptable_url(const std::string& url) const
{
    return starts_with(url, "https://") || (m_config.allow_plain_http && is_loopback_http(url));
}

util::result<std::optional<Release>> Updater::check(std::stop_token stop)
{
    if (!acceptable_url(m_config.endpoint))
    {
        return util::make_error("invalid_endpoint", "the update feed must be an https address");
    }
    auto feed = m_http->get(m_config.endpoint, max_feed_bytes, stop);
    if (!feed)
    {
        return feed.error();
    }
    auto release = parse_release(*feed, m_config.target);
    if (!release)
    {
        return release.error();
    }
    auto offered = parse_version(release->version);
    auto current = parse_version(m_config.current_version);
    if (!offered)
    {
        return util::make_error("invalid_feed", "release version `" + release->version + "` is not a version");
    }
    std::lock_guard lock(m_mutex);
    // Bytes verified before this check are dropped, whatever it finds. The error returns above
    // leave both fields as they were.
    m_verified.reset();
    // An own version that cannot be parsed counts as no update, whereas an unreadable offered
    // version is an error.
    if (!current || compare_versions(*offered, *current) <= 0)
    {
        m_pending.reset();
        return std::optional<Release>{};
    }
    m_pending = *release;
    return std::optional<Release>{std::move(*release)};
}

util::result<void> Updater::download(std::stop_token stop)
{
    std::optional<Release> release;
    {
        std::lock_guard lock(m_mutex);
        // Copied so that the long transfer runs without the lock.
        release = m_pending;
    }
    if (!release)
    {
        return util::make_error("no_update", "no newer release was found");
    }
    // Refuse early: an empty key can verify nothing, so the download would be wasted.
    if (m_config.public_key.empty())
    {
        return util::make_error("invalid_key", "no updater public key is configured");
    }
    if (!acceptable_url(release->url))
    {
        return util::make_error("invalid_feed", "the package address must be https");
    }
    auto bytes = m_http->get(release->url, max_package_bytes, stop);
    if (!bytes)
    {
        return bytes.error();
    }
    // m_verified is filled only after this succeeds, so install never gets unverified bytes.
    auto verified = verify_update_signature(*bytes, release->signature, m_config.public_key);
    if (!verified)
    {
        return verified.error();
    }
    std::lock_guard lock(m_mutex);
    m_verified = std::move(*bytes);
    return util::success();
}

util::result<void> Updater::install(std::stop_token stop)
{
    // Once the file is being replaced the step runs to its end; only a stop before it skips it.
    if (stop.stop_requested())
    {
        return util::make_error("cancelled", "the application is ending");
    }
    std::optional<std::string> bytes;
    {
        std::lock_guard lock(m_mutex);
        bytes = std::move(m_verified);
        // A moved-from optional still holds a value; without the reset a second install would find
        // one. A failed install therefore needs a new download.
        m_verified.reset();
    }
    if (!bytes)
    {
        return util::make_error("nothing_downloaded", "no verified update to install");
    }
    return install_beside(m_config.install_path, *bytes, m_files);
}

util::result<void> Updater::download_and_install(std::stop_token stop)
{
    auto downloaded = download(stop);
    if (!downloaded)
    {
        return downloaded;
    }
    // A stop that arrives after the transfer is still caught at the start of install.
    return install(stop);
}

} // namespace lurq::framework::plugins
