#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace lurq::framework
{

/// A script added to every page of a web view before the page's own scripts run.
struct UserScript
{
    enum class InjectAt : std::uint8_t
    {
        DocumentStart,
        DocumentEnd,
    };
    std::string source;
    InjectAt inject_at = InjectAt::DocumentStart;
    bool all_frames = false;
};

/// Answers one page message; call it exactly once, from the main thread. An error rejects the page's
/// promise with the error's code.
using ScriptMessageReply = std::function<void(util::result<std::string> reply)>;

/// Receives a message a page posted to a named handler (window.webkit.messageHandlers.<name>.postMessage).
/// Runs on the main thread; `body` is the message serialised as JSON text.
using ScriptMessageHandler = std::function<void(std::string_view window_label, std::string body, ScriptMessageReply)>;

enum class NavigationDecision : std::uint8_t
{
    Allow,
    Deny,
};

/// When a navigation is decided. The toolkit's navigation actions do not say which frame they are for; the two
/// later stages concern the top frame only.
enum class NavigationStage : std::uint8_t
{
    Action,            // any frame, before a request leaves
    MainFrameResponse, // the top frame's response arrived
    MainFrameCommit,   // the top frame has replaced its page (Deny: the window loads its own page again)
};

struct NavigationRequest
{
    std::string url;
    std::string target;      // the link's target frame name ("_blank" and the like), empty for the same frame
    bool new_window = false; // the page asked for a new window
    int mouse_button = 0;    // 0 none, 1 primary, 2 middle, 3 secondary
    bool ctrl = false;
    bool shift = false;
    bool user_gesture = false;    // started by the person (a click, a key), not by a script on its own
    bool form_submission = false; // a form's submission (or any request that is not a GET)
    NavigationStage stage = NavigationStage::Action;
};

/// Decides one navigation; runs on the main thread. The first policy that denies wins.
using NavigationPolicy = std::function<NavigationDecision(std::string_view window_label, const NavigationRequest&)>;

/// What plugins contribute to a web view before its first page loads.
struct WebViewSetup
{
    std::vector<UserScript> scripts;
    std::map<std::string, ScriptMessageHandler, std::less<>> message_handlers;
    std::vector<NavigationPolicy> navigation_policies;
};

/// Answers one script evaluation with the result as JSON text, or an error ("script_failed").
using ScriptResultCallback = std::function<void(util::result<std::string> json)>;

/// The page side of a window. Main thread only.
class WebView
{
  public:
    virtual ~WebView() = default;

    virtual util::result<void> load(std::string url) = 0;
    virtual util::result<void> reload() = 0;
    virtual std::string url() const = 0;
    /// Runs `script` in the main frame; the callback gets the completion value as JSON text.
    virtual void evaluate_script(std::string script, ScriptResultCallback done) = 0;
};

} // namespace lurq::framework
