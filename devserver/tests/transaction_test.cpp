/*
 * Checks that a request's rows and pushes stand or fall together, and that scheduled jobs follow
 * the test clock. The tests post to the /test control routes, then compare the feedback table with
 * the frames a FakeSocket kept for user 100001. Rows are found by their content, so the texts here
 * must equal the ones the routes insert.
 */
#include <gtest/gtest.h>

#include "test_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

using nlohmann::json;

size_t feedback_rows(TestApp& t, const std::string& content)
{
    return t.app->db().query("SELECT id FROM feedback WHERE content = ?", content).size();
}

TEST(Transactions, AFailedRequestLeavesNothingAndPushesNothing)
{
    struct Case
    {
        std::string route;
        std::string row;
        unsigned status;
        size_t rows;
        size_t pushes;
    };
    const Case cases[] = {
        {"/test/write-then-throw", "before the throw", 500, 0, 0},
        {"/test/write-then-500", "before the 500", 500, 0, 0},
        {"/test/write-and-push", "committed", 200, 1, 1},
    };
    for (const auto& c : cases)
    {
        // A new App for each case starts with its own database and socket, so the expected counts
        // need no baseline.
        TestApp t;
        auto socket = attach_socket(t, "100001");
        const auto response = t.control("POST", c.route);
        EXPECT_EQ(response.status, c.status) << c.route;
        EXPECT_EQ(body_of(response)["code"], int(c.status == 200 ? 0 : 500)) << c.route;
        EXPECT_EQ(feedback_rows(t, c.row), c.rows) << c.route;
        EXPECT_EQ(socket->frames.size(), c.pushes) << c.route;
        for (bool inside : socket->sent_inside_transaction)
            EXPECT_FALSE(inside) << c.route << ": a push went out before the commit";
        EXPECT_FALSE(t.app->db().in_transaction()) << c.route;
    }
}

TEST(Transactions, ScheduledJobsRunOnTheClockInTheirOwnTransaction)
{
    TestApp t;
    auto socket = attach_socket(t, "100001");
    const int64_t start = t.app->now_ms();
    t.control("POST", "/test/schedule", R"({"delayMs":1500})");
    t.control("POST", "/test/write-then-throw"); // a rolled-back request schedules nothing
    // 1499 and then 1 land exactly on the due time: nothing may happen one millisecond early, and
    // the job must run at 1500 itself.
    t.advance_ms(1499);
    EXPECT_EQ(feedback_rows(t, "from a job"), 0u);
    EXPECT_TRUE(socket->frames.empty());
    t.advance_ms(1);
    EXPECT_EQ(feedback_rows(t, "from a job"), 1u);
    ASSERT_EQ(socket->frames.size(), 1u);
    EXPECT_EQ(socket->frames[0]["payload"]["data"]["at"], start + 1500);
    EXPECT_FALSE(socket->sent_inside_transaction[0]);
    t.control("POST", "/test/schedule", R"({"delayMs":10})");
    // The job was due after 10 ms and the clock then moves by 100, so it would have added a second
    // frame had the reset kept it.
    t.control("POST", "/reset");
    t.advance_ms(100);
    EXPECT_EQ(socket->frames.size(), 1u) << "a reset forgets scheduled jobs";
}

} // namespace
} // namespace lurq::devserver::testing
