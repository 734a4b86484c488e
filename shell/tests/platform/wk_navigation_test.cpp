/*
 * Runs a real GTK window with WebKit and checks that a page cannot pull foreign content into it,
 * while a clicked outside link goes to the launcher instead. The page script drives the test
 * through bridge commands: test_phase tells it which load it is on, test_report hands over what
 * the frames said, and test_click asks for a synthetic press and release. The handler in the test
 * answers these and keeps the results in locals. The launcher's on_open callback or a timer ends
 * the app, and the expectations run once builder.run has returned.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <gtk/gtk.h>

#include "framework/app_builder.hpp"
#include "framework/bridge_plugin.hpp"
#include "framework/plugins/opener_plugin.hpp"
#include "platform/gtk_runtime.hpp"
#include "platform/gtk_window.hpp"
#include "wk_bridge_loopback.hpp"

namespace lurq::platform
{
namespace
{

namespace fs = std::filesystem;

// Phase 1 tries every way foreign content used to get in; phase 2 runs after the top frame left for
// "about:srcdoc" and was brought back, and asks for a real click on an outside link.
const char* page_script = R"JS(
const B = window.__LURQ__;
const frames = [];
addEventListener('message', (event) => frames.push(event.data));
const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
addEventListener('load', async () => {
  if ((await B.invoke('test_phase')) === 2) {
    const box = document.getElementById('out').getBoundingClientRect();
    await B.invoke('test_click', { x: box.left + box.width / 2, y: box.top + box.height / 2 });
    return;
  }
  await wait(300);
  document.getElementById('post').submit();
  await wait(300);
  location.href = 'about:blank';
  await wait(300);
  location.href = FOREIGN + '/top.html';
  await wait(500);
  await B.invoke('test_report', { frames, href: location.href });
  location.href = 'about:srcdoc';
});
)JS";

// Served by both the foreign server and the app's own scheme, so a message to the parent tells
// which copies ran. It looks for the bridge object and then calls the raw message handler with a
// made-up key; a resolved answer, a rejection and a missing handler each produce one message.
const char* frame_page = R"(<!doctype html><script>
const report = (r) => parent.postMessage(r, '*');
const hasBridge = typeof window.__LURQ__ !== 'undefined';
const h = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.lurq_invoke;
if (!h) report({ frame: location.href, hasBridge, reply: null });
else h.postMessage({ key: 'guess', cmd: 'app:version', args: {} })
  .then((r) => report({ frame: location.href, hasBridge, reply: r }),
        (e) => report({ frame: location.href, hasBridge, reply: String(e) }));
</script>)";

// The script that defines FOREIGN comes before page_script, which reads it. The link is a 200 by
// 60 block so that its middle is an easy target: with the default body margin of 8, x comes to 8 +
// 200 / 2 = 108. The origin is pasted in unescaped, so it must not contain a quote.
std::string main_page(const std::string& foreign)
{
    return "<!doctype html><html><body><script>const FOREIGN = '" + foreign + "';</script>" + "<iframe src='" +
           foreign + "/frame.html'></iframe><iframe src='/frame.html'></iframe>" +
           "<iframe srcdoc='<p>ours</p>'></iframe><iframe src='/attachment.bin'></iframe>" +
           "<form id='post' method='post' action='" + foreign +
           "/collect'><input name='secret' value='s3cret'></form>" + "<a id='out' href='" + foreign +
           "/clicked.html' style='display:block;width:200px;height:60px'>out</a><script>" + page_script +
           "</script></body></html>";
}

class RecordingLauncher : public framework::plugins::UrlLauncher
{
  public:
    util::result<void> open_url(const std::string& url) override
    {
        // Recorded before on_open runs, because that callback ends the app.
        opened.push_back(url);
        if (on_open)
        {
            on_open();
        }
        return util::success();
    }
    std::vector<std::string> opened;
    std::function<void()> on_open;
};

/// A primary click as the window system would deliver it, so WebKit sees a person's gesture.
void click(WebKitWebView* view, double x, double y)
{
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(view));
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
    for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE})
    {
        GdkEvent* event = gdk_event_new(type);
        // gdk_event_free drops a reference on the event's window, so the event needs one of its
        // own.
        event->button.window = GDK_WINDOW(g_object_ref(window));
        event->button.x = x;
        event->button.y = y;
        event->button.button = 1;
        event->button.time = GDK_CURRENT_TIME;
        // GDK's state describes the buttons held just before the event, so the press has none and
        // the release has button 1.
        event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
        gdk_event_set_device(event, gdk_seat_get_pointer(seat));
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
}

TEST(WkNavigation, NoFrameLeavesOurOriginAndOnlyAClickOpensAnOutsideLink)
{
    if (std::getenv("DISPLAY") == nullptr)
    {
        GTEST_SKIP() << "needs a display (scripts/test runs this under Xvfb)";
    }
    const fs::path data = fs::temp_directory_path() / ("lurq-wk-navigation-" + std::to_string(getpid()));
    // Where WebKit would have written a download (it names the file after the address).
    fs::create_directories(data / "home");
    // Set before the runtime starts, since GLib remembers the home directory once it has looked it
    // up.
    setenv("HOME", (data / "home").c_str(), 1);
    // These addresses all have an answer, so an empty request list at the end is not just the
    // result of a page the server lacked.
    testing::LoopbackPages foreign({{"/frame.html", frame_page},
                                    {"/top.html", "<p>foreign top</p>"},
                                    {"/collect", "thanks"},
                                    {"/clicked.html", "<p>clicked</p>"}});

    auto bridge = std::make_shared<framework::Bridge>();
    auto launcher = std::make_shared<RecordingLauncher>();
    int phase = 0;
    nlohmann::json report;
    framework::AppBuilder builder;
    builder.plugin(std::make_unique<framework::BridgePlugin>(bridge));
    builder.plugin(std::make_unique<framework::plugins::OpenerPlugin>(bridge, launcher));
    framework::App* running = nullptr;
    builder.setup(
        [&](framework::App& app)
        {
            running = &app;
            return util::success();
        });
    // Captures running by reference, so the callback sees the pointer that the setup function
    // stores.
    launcher->on_open = [&] { running->exit(0); };
    builder.invoke_handler(
        [&](framework::App& app, framework::Invocation call, framework::InvokeResolver reply)
        {
            if (call.command == "test_phase")
            {
                // The page asks once per load: the first load gets 1, the load after about:srcdoc
                // gets 2.
                return reply(nlohmann::json(++phase));
            }
            if (call.command == "test_report")
            {
                report = call.args;
                return reply(nlohmann::json(nullptr));
            }
            if (call.command == "test_click")
            {
                // Answered before the click, which can end the app through on_open.
                reply(nlohmann::json(nullptr));
                click(gtk_window_web_view(*app.get_window("main")), call.args.value("x", 0.0),
                      call.args.value("y", 0.0));
                // A click that made no gesture would leave the test waiting: end it instead.
                g_timeout_add_seconds(
                    3,
                    [](gpointer app) -> gboolean
                    {
                        static_cast<framework::App*>(app)->exit(0);
                        return G_SOURCE_REMOVE;
                    },
                    &app);
                return;
            }
            reply(util::make_error("command_not_found"));
        });

    framework::RuntimeOptions options;
    options.web_data_dir = (data / "web").string();
    options.web_cache_dir = (data / "cache").string();
    // The scheme handler captures this string by reference, so it has to live until builder.run
    // returns.
    const std::string page = main_page(foreign.origin());
    options.scheme_handler = [&](std::string_view path)
    {
        if (path == "/" || path == "/index.html")
        {
            return framework::SchemeResponse{200, "text/html", page};
        }
        if (path == "/frame.html")
        {
            return framework::SchemeResponse{200, "text/html", frame_page};
        }
        if (path == "/attachment.bin")
        {
            // WebKit cannot display this type in a frame, so this is the case that could turn into
            // a download.
            return framework::SchemeResponse{200, "application/octet-stream", std::string(4096, 'x')};
        }
        return framework::SchemeResponse{404, "text/plain", "not found"};
    };
    builder.runtime_options(std::move(options));

    framework::AppContext context;
    context.product_name = "Lurq";
    context.version = "1.11.1";
    context.windows = {framework::WindowConfig{"main", "index.html", "Lurq", 1000, 720}};
    context.permissions = framework::default_permission_tables();

    // A safety net only: a page that never reports would otherwise hang the suite.
    g_timeout_add_seconds(
        60, [](gpointer) -> gboolean { std::abort(); }, nullptr);
    auto runtime = make_gtk_runtime(RenderPath::Accelerated);
    auto exit_code = builder.run(std::move(context), *runtime);
    ASSERT_TRUE(exit_code) << exit_code.error().message;

    EXPECT_EQ(foreign.requests(), (std::vector<std::string>{})) << "a request left for another origin";
    EXPECT_EQ(phase, 2) << "the window came back to its own page, with the bridge, after leaving for about:srcdoc";
    // rfind with position 0 matches only at the start, so this is a prefix test: the page must
    // still be on its own origin after the form post and both location changes.
    EXPECT_EQ(report.value("href", "").rfind("lurq-app://localhost/", 0), 0u) << report.dump();
    const nlohmann::json& frames = report["frames"];
    // Four frames are on the page but one message is expected: the foreign frame must not load,
    // the srcdoc has no script, and the attachment is not a page. Stopping here on a mismatch
    // protects the frames[0] lookups.
    ASSERT_EQ(frames.size(), 1u) << frames.dump();
    EXPECT_EQ(frames[0]["frame"], "lurq-app://localhost/frame.html");
    // A frame of our own origin still gets no bridge object, and its direct call with a guessed
    // key must come back as a refusal.
    EXPECT_EQ(frames[0]["hasBridge"], false);
    EXPECT_EQ(frames[0]["reply"]["ok"], false) << frames.dump();
    EXPECT_EQ(frames[0]["reply"].value("error", "").rfind("permission_denied", 0), 0u) << frames.dump();
    EXPECT_EQ(launcher->opened, std::vector<std::string>{foreign.origin() + "/clicked.html"});
    std::vector<std::string> downloaded;
    for (const auto& entry : fs::recursive_directory_iterator(data / "home"))
    {
        if (entry.path().filename().string().find("attachment") != std::string::npos)
        {
            downloaded.push_back(entry.path().string());
        }
    }
    EXPECT_EQ(downloaded, std::vector<std::string>{}) << "a download was written";
    fs::remove_all(data);
}

} // namespace
} // namespace lurq::platform
