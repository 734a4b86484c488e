#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/events_channel.hpp"

namespace lurq::framework
{
namespace
{

/// A page's requests on the channel, by a name of the test's own, with what each was answered (nothing yet: "").
struct Requests
{
    std::map<std::string, std::string> answers;

    ScriptMessageReply reply(const std::string& name)
    {
        answers[name] = "";
        return [this, name](util::result<std::string> answer) { answers[name] = answer ? *answer : "error"; };
    }
};

PageEventChannel make_channel()
{
    return PageEventChannel([](std::function<void()> task) { task(); });
}

TEST(PageEventChannel, TheNewestDocumentHoldsTheChannelAndOlderOnesAreToldToStop)
{
    auto channel = make_channel();
    Requests requests;

    channel.open_request("old", requests.reply("old-1"));
    // a reload: the new document's first request ends the old one's polling rather than handing it an empty batch
    channel.open_request("new", requests.reply("new-1"));
    EXPECT_EQ(requests.answers["old-1"], "null");
    EXPECT_EQ(requests.answers["new-1"], "");

    // the old document, still alive, asks again (its answer was on its way when the new one came): it is refused
    // at once and the new document keeps its request, so the two never take turns
    channel.open_request("old", requests.reply("old-2"));
    EXPECT_EQ(requests.answers["old-2"], "null");
    EXPECT_EQ(requests.answers["new-1"], "");

    channel.deliver_event("tray://open-conversation", R"({"conversationId":"c1"})");
    EXPECT_EQ(requests.answers["new-1"], R"([{"name":"tray://open-conversation","payload":{"conversationId":"c1"}}])");

    // the same document asking again replaces its own request, which gets an empty batch
    channel.open_request("new", requests.reply("new-2"));
    channel.open_request("new", requests.reply("new-3"));
    EXPECT_EQ(requests.answers["new-2"], "[]");
    channel.deliver_event("x", "1");
    EXPECT_EQ(requests.answers["new-3"], R"([{"name":"x","payload":1}])");
}

TEST(PageEventChannel, EventsWaitForTheNextRequestOfTheDocumentThatHoldsTheChannel)
{
    auto channel = make_channel();
    Requests requests;
    channel.deliver_event("a", "1");
    channel.deliver_event("b", "2");
    channel.open_request("page", requests.reply("first"));
    EXPECT_EQ(requests.answers["first"], R"([{"name":"a","payload":1},{"name":"b","payload":2}])");
}

TEST(PageEventChannel, DocumentIdsAreShortLettersDigitsAndDashes)
{
    struct Case
    {
        nlohmann::json value;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"k3j2-9zz-1-aa", true},
        {std::string(64, 'a'), true},
        {std::string(65, 'a'), false},
        {"", false},
        {"a b", false},
        {"a\"b", false},
        {42, false},
        {nullptr, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(is_document_id(c.value), c.valid) << c.value.dump();
    }
}

} // namespace
} // namespace lurq::framework
