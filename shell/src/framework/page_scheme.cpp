/*
 * Serves the application's pages from the asset table and prepares the start page's files ahead of
 * their requests. `asset_scheme_handler` reads the start page, collects the paths it names and has
 * a worker thread build their answers while the handler is already returned. A request first tries
 * to take a prepared answer and otherwise builds its own, so preparation affects speed and not
 * which paths can be served. The table is held by reference throughout and must outlive both the
 * handler and the worker.
 */
#include "framework/page_scheme.hpp"

#include <algorithm>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "framework/asset_protocol.hpp"

namespace lurq::framework
{

namespace
{

/// Answers to the start page's files, prepared on a thread of their own. Each is handed out once.
class PreparedAnswers
{
  public:
    PreparedAnswers(const AssetTable& table, std::vector<std::string> paths)
    {
        std::vector<std::promise<std::optional<AssetResponse>>> promises(paths.size());
        for (std::size_t i = 0; i < paths.size(); ++i)
        {
            // Each path gets a promise for the worker and a future for `take`. All entries exist
            // before the thread starts and the worker never touches them, so the mutex only has to
            // order the callers of `take`.
            m_entries.push_back(Entry{paths[i], promises[i].get_future()});
        }
        if (m_entries.empty())
        {
            return;
        }
        // If the thread can't start, the promises die with the lambda and their futures would
        // throw when read. Clearing the entries makes `take` report nothing instead.
        try
        {
            m_worker = std::thread(
                [&table, paths = std::move(paths), promises = std::move(promises)]() mutable
                {
                    for (std::size_t i = 0; i < paths.size(); ++i)
                    {
                        // An answer that cannot be prepared (out of memory) is served by the request itself.
                        std::optional<AssetResponse> answer;
                        try
                        {
                            answer = serve_asset(table, paths[i]);
                        }
                        catch (...)
                        {
                            answer.reset();
                        }
                        // Set even when preparation failed, because a `take` may already be
                        // waiting on it. An empty answer sends that request to the table.
                        promises[i].set_value(std::move(answer));
                    }
                });
        }
        catch (const std::system_error&)
        {
            // no thread to be had: every request is served by itself
            m_entries.clear();
        }
    }

    PreparedAnswers(const PreparedAnswers&) = delete;
    PreparedAnswers& operator=(const PreparedAnswers&) = delete;

    ~PreparedAnswers()
    {
        // Destroying a thread that is still joinable would end the program. It isn't joinable when
        // there were no paths or the start failed.
        if (m_worker.joinable())
        {
            m_worker.join();
        }
    }

    /// The prepared answer for `path`, waiting for it when it is still being made; nullopt when there is none
    /// (any more).
    std::optional<AssetResponse> take(std::string_view path)
    {
        std::future<std::optional<AssetResponse>> answer;
        {
            const std::lock_guard lock(m_mutex);
            const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                            [path](const Entry& entry) { return entry.path == path; });
            // Moving a future out leaves the entry's own one invalid, which is how a second
            // request for the same path is recognised.
            if (found == m_entries.end() || !found->answer.valid())
            {
                return std::nullopt;
            }
            answer = std::move(found->answer);
        }
        // The wait happens outside the lock, so a slow answer doesn't hold up requests for other
        // paths.
        return answer.get();
    }

  private:
    struct Entry
    {
        std::string path;
        std::future<std::optional<AssetResponse>> answer;
    };

    std::mutex m_mutex;
    std::vector<Entry> m_entries;
    std::thread m_worker;
};

// Accepts "/a.js" but not "a.js", which is relative, nor "/" alone, which is the start page.
bool is_own_path(std::string_view value)
{
    // "//host/..." names another host
    return value.size() > 1 && value.front() == '/' && value[1] != '/';
}

} // namespace

std::string page_url(std::string_view page)
{
    // Leading slashes are dropped so that exactly one follows the origin. An empty page and
    // "index.html" both give the origin with a single slash.
    while (!page.empty() && page.front() == '/')
    {
        page.remove_prefix(1);
    }
    std::string url(page_origin);
    url += '/';
    if (page != "index.html")
    {
        url += page;
    }
    return url;
}

// A plain text scan, not an HTML parser: only double-quoted values count, and the space that
// starts each pattern keeps `data-src="` from matching. Paths come back in page order without
// repeats.
std::vector<std::string> page_subresources(std::string_view html)
{
    constexpr std::string_view src = " src=\"";
    constexpr std::string_view href = " href=\"";
    std::vector<std::string> paths;
    std::size_t at = 0;
    while (true)
    {
        const std::size_t at_src = html.find(src, at);
        const std::size_t at_href = html.find(href, at);
        // npos is the largest value, so the minimum picks the nearer attribute and is npos only
        // when neither is left.
        const std::size_t found = std::min(at_src, at_href);
        if (found == std::string_view::npos)
        {
            break;
        }
        const std::size_t start = found + (found == at_src ? src.size() : href.size());
        const std::size_t end = html.find('"', start);
        if (end == std::string_view::npos)
        {
            break;
        }
        std::string_view value = html.substr(start, end - start);
        // Cut before the duplicate check, so "/a.js?v=1" and "/a.js?v=2" both count as "/a.js".
        value = value.substr(0, value.find_first_of("?#"));
        if (is_own_path(value) && std::find(paths.begin(), paths.end(), value) == paths.end())
        {
            paths.emplace_back(value);
        }
        at = end + 1;
    }
    return paths;
}

SchemeHandler asset_scheme_handler(const AssetTable& table)
{
    const AssetResponse start_page = serve_asset(table, "/");
    // Shared, as the prepared answers can't be copied: copies of the handler draw on the same set,
    // and the last one to go joins the worker. A start page with a status other than 200 gives no
    // paths, so no thread is started.
    auto prepared = std::make_shared<PreparedAnswers>(
        table, start_page.status == 200 ? page_subresources(start_page.body) : std::vector<std::string>{});
    return [&table, prepared](std::string_view path)
    {
        std::optional<AssetResponse> answer = prepared->take(path);
        if (!answer)
        {
            // Reached for paths that weren't prepared, for answers already taken, as after a
            // reload, and for those that failed.
            answer = serve_asset(table, path);
        }
        return SchemeResponse{answer->status, std::move(answer->mime), std::move(answer->body)};
    };
}

} // namespace lurq::framework
