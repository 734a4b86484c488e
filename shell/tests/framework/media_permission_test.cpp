#include "framework/media_permission.hpp"

#include <gtest/gtest.h>

namespace lurq::framework
{
namespace
{

struct Case
{
    const char* name;
    // Filled by position: window label, page URL, then flags the rows use for microphone, camera
    // and device list. {true, true, false} therefore asks for microphone and camera together.
    // Swapping two flags in the struct would still compile but change what the rows mean.
    MediaRequest request;
    MediaDecision expected;
};

class MediaPermissionTest : public testing::TestWithParam<Case>
{
};

TEST_P(MediaPermissionTest, Decides)
{
    // The row's name is printed because the generated test names carry only an index.
    EXPECT_EQ(decide_media_request(GetParam().request), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Requests, MediaPermissionTest,
    testing::Values(
        Case{"camera for the main window's page",
             {"main", "lurq-app://localhost/settings/profile", false, true, false},
             MediaDecision::Allow},
        Case{"device list for the main window",
             {"main", "lurq-app://localhost/", false, false, true},
             MediaDecision::Allow},
        Case{"microphone for the main window's page",
             {"main", "lurq-app://localhost/chat/group/conv-group-1001", true, false, false},
             MediaDecision::Allow},
        Case{"microphone for an outside page",
             {"main", "https://example.com/", true, false, false},
             MediaDecision::Deny},
        Case{"microphone for the tray preview",
             {"tray-preview", "lurq-app://localhost/tray", true, false, false},
             MediaDecision::Deny},
        Case{"camera with microphone", {"main", "lurq-app://localhost/", true, true, false}, MediaDecision::Deny},
        Case{
            "the tray preview", {"tray-preview", "lurq-app://localhost/tray", false, true, false}, MediaDecision::Deny},
        Case{"an outside page", {"main", "https://example.com/", false, true, false}, MediaDecision::Deny},
        Case{"a look-alike host", {"main", "lurq-app://localhost.evil/", false, true, false}, MediaDecision::Deny},
        Case{"nothing asked", {"main", "lurq-app://localhost/", false, false, false}, MediaDecision::Deny}));

} // namespace
} // namespace lurq::framework
