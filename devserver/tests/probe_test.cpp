/*
 * Checks that the connectivity probe answers 200 without a token, and that a fault with times 1
 * turns one answer into 503 before the next succeeds again.
 */
#include <gtest/gtest.h>

#include "test_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

TEST(ReachabilityProbe, AnswersWithoutASessionUntilFaulted)
{
    TestApp t;
    EXPECT_EQ(t.call("GET", "/probe/connectivity").status, 200);
    EXPECT_EQ(body_of(t.control("POST", "/faults", R"({"path":"/probe/connectivity","status":503,"times":1})"))["code"],
              0);
    EXPECT_EQ(t.call("GET", "/probe/connectivity").status, 503);
    EXPECT_EQ(t.call("GET", "/probe/connectivity").status, 200);
}

} // namespace
} // namespace lurq::devserver::testing
