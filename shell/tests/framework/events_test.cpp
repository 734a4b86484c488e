/*
 * Covers the three parts of event sending: which names are allowed, how payloads are encoded and
 * which windows receive them. RecordingTarget stands in for a window and keeps each delivery, so
 * the bus test can count what arrived after every emit, detach or lost target.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/events.hpp"

namespace lurq::framework
{
namespace
{

class RecordingTarget : public EventTarget
{
  public:
    void deliver_event(std::string_view name, std::string_view payload_json) override
    {
        received.emplace_back(std::string(name), std::string(payload_json));
    }
    std::vector<std::pair<std::string, std::string>> received;
};

TEST(EventNames, AllowOnlyLettersDigitsAndFourMarks)
{
    // The marks allowed are the dash, underscore, colon and slash. Letters means ASCII letters, so
    // "ümlaut" fails.
    const struct
    {
        const char* name;
        bool valid;
    } cases[] = {
        {"tray://open-conversation", true},
        {"tray-preview-data", true},
        {"a_B:9/x-y", true},
        {"", false},
        {"has space", false},
        {"dot.name", false},
        {"quote\"", false},
        {"semi;colon", false},
        {"ümlaut", false},
        {"new\nline", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(is_valid_event_name(c.name), c.valid) << c.name;
    }
}

TEST(EventPayload, IsAsciiJsonThatParsesBackToTheSameValue)
{
    const nlohmann::json payloads[] = {
        {{"conversationId", "c\"1'`"}, {"conversationType", "</script><script>alert(1)</script>"}},
        {{"text", "line\u2028para\u2029${x}\\n"}},
        nlohmann::json("\u00e9\U0001F419"),
        nlohmann::json(nullptr),
        nlohmann::json::array({1, 2.5, true}),
    };
    for (const auto& payload : payloads)
    {
        const std::string text = encode_event_payload(payload);
        // Reading as unsigned char matters: where char is signed, bytes from 0x80 up would be
        // negative and pass the check below.
        for (unsigned char c : text)
        {
            ASSERT_LT(c, 0x80) << text;
        }
        EXPECT_EQ(nlohmann::json::parse(text), payload);
    }
}

TEST(EventBus, DeliversByLabelOrToAllAndDropsEventsForWindowsThatAreGone)
{
    EventBus bus;
    auto main = std::make_shared<RecordingTarget>();
    auto preview = std::make_shared<RecordingTarget>();
    bus.attach("main", main);
    bus.attach("tray-preview", preview);

    ASSERT_TRUE(bus.emit_to("main", "tray://open-conversation", {{"conversationId", "c1"}}));
    ASSERT_TRUE(bus.emit_all("tray-preview-data", nullptr));
    EXPECT_EQ(main->received.size(), 2u);
    ASSERT_EQ(preview->received.size(), 1u);
    EXPECT_EQ(preview->received[0].second, "null");

    auto invalid = bus.emit_to("main", "bad name", nullptr);
    ASSERT_FALSE(invalid);
    EXPECT_EQ(invalid.error().code, "invalid_event_name");

    // This drops the last owner of the target. The bus does not keep it alive, so emitting to the
    // label now fails although it was never detached.
    preview.reset();
    auto gone = bus.emit_to("tray-preview", "tray-preview-data", nullptr);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().code, "window_not_found");
    EXPECT_TRUE(bus.emit_all("x", 1));
    // Three deliveries: the first emit_to and both emit_all calls. The rejected name added none,
    // and the lost preview window did not make the second emit_all fail.
    EXPECT_EQ(main->received.size(), 3u);

    // The target object still exists here, so it is the detach alone that makes the label unknown.
    bus.detach("main");
    EXPECT_FALSE(bus.emit_to("main", "x", 1));
}

} // namespace
} // namespace lurq::framework
