// Control routes that exist only in the test binary: they let the suites drive the request machinery itself
// (transactions, effects after commit, scheduled jobs, path parameters) through the real entry points.
#include <stdexcept>

#include "app/app.hpp"
#include "app/areas.hpp"

namespace lurq::devserver::testing
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

// The author is fixed to 100001 and the time comes from the app's clock, so rows follow a clock
// moved by hand. The suites find a row by its exact content, so the texts passed in below must
// match the ones they query for.
void write_row(Context& context, const std::string& content)
{
    context.app.db().exec("INSERT INTO feedback (user_no, content, created_at) VALUES ('100001', ?, ?)", content,
                          context.app.now_ms());
}

// The routes go on the control router alone, so they are reached through handle_control and not
// through the API port's routes.
void install(app::App&, app::Router&, app::Router& control)
{
    control.add("POST", "/test/write-then-throw", Access::anonymous,
                [](Context& context) -> http::Response
                {
                    // The write and the push come before the throw, so there is both a row to roll
                    // back and an effect to drop.
                    write_row(context, "before the throw");
                    context.effects.push({"100001"}, "test.pushed", {{"kind", "throw"}});
                    throw std::runtime_error("failed after a write");
                });
    control.add("POST", "/test/write-then-500", Access::anonymous,
                [](Context& context)
                {
                    write_row(context, "before the 500");
                    context.effects.push({"100001"}, "test.pushed", {{"kind", "500"}});
                    // This handler returns normally, so the rollback has to follow from the 500
                    // status and not from an exception.
                    return http::fail(500, "failed after a write");
                });
    control.add("POST", "/test/write-and-push", Access::anonymous,
                [](Context& context)
                {
                    write_row(context, "committed");
                    // The effect names two users. A suite with a socket for 100001 alone therefore
                    // sees one frame.
                    context.effects.push({"100001", "100002"}, "test.pushed", {{"kind", "ok"}});
                    return http::ok();
                });
    control.add("POST", "/test/schedule", Access::anonymous,
                [](Context& context)
                {
                    // A JSON object without delayMs schedules the job with a delay of 0. The
                    // int64_t default also makes value() return a 64-bit number.
                    const int64_t delay = context.json_body()->value("delayMs", int64_t(0));
                    // The job gets its own App and Effects as arguments and captures nothing,
                    // because the request's Context is gone by the time it runs.
                    context.effects.schedule(delay,
                                             [](app::App& app, app::Effects& effects)
                                             {
                                                 app.db().exec("INSERT INTO feedback (user_no, content, created_at) "
                                                               "VALUES ('100001', 'from a job', ?)",
                                                               app.now_ms());
                                                 // The pushed time is read when the job runs, so a
                                                 // delay of 1500 shows up as the scheduling time plus
                                                 // 1500.
                                                 effects.push({"100001"}, "test.job", {{"at", app.now_ms()}});
                                             });
                    return http::ok();
                });
    control.add("GET", "/test/echo/{value}", Access::anonymous,
                [](Context& context) {
                    return http::ok({{"value", context.params["value"]}});
                });
}

LURQ_DEVSERVER_AREA("zz-test", install);

} // namespace
} // namespace lurq::devserver::testing
