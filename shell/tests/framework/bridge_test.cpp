/*
 * Sends raw message text through Bridge::handle_message as a page would and checks the replies.
 * The fixture installs the default permission tables, a sink for app commands and four operations,
 * some of which throw on purpose. Names with a colon go to registered operations after a
 * permission check, and the other names go to the sink. Handlers record what reached them, so
 * tests can tell a refused call from one that ran. The last test covers the encoding of replies on
 * its own.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/bridge.hpp"
#include "framework/bridge_message.hpp"

namespace lurq::framework
{
namespace
{

class BridgeTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_bridge.set_permissions(default_permission_tables());
        // The call is recorded before the reply, so m_app_calls also counts commands that the sink
        // then rejects.
        m_bridge.set_app_command_sink(
            [this](Invocation call, InvokeResolver reply)
            {
                m_app_calls.push_back(call);
                reply(call.command == "set_tray_alert" ? util::result<nlohmann::json>(nullptr)
                                                       : util::make_error("command_not_found", call.command));
            });
        m_bridge.add_operation("app:version",
                               [this](const nlohmann::json&, const CallContext& context, InvokeResolver reply)
                               {
                                   m_operation_windows.push_back(context.window_label);
                                   reply(nlohmann::json("1.11.1"));
                               });
        // Sets a flag instead of exiting, which lets the permission test prove that the handler
        // never ran.
        m_bridge.add_operation("process:exit", [this](const nlohmann::json&, const CallContext&, InvokeResolver reply)
                               { m_exited = true, reply(nlohmann::json(nullptr)); });
        // Replies and then throws, so the bridge must not turn the exception into a second answer.
        m_bridge.add_operation("updater:check",
                               [](const nlohmann::json&, const CallContext&, InvokeResolver reply)
                               {
                                   reply(nlohmann::json(nullptr));
                                   throw std::runtime_error("after the reply");
                               });
        // Throws without replying, so the bridge has to supply the answer itself.
        m_bridge.add_operation("notification:notify", [](const nlohmann::json&, const CallContext&, InvokeResolver)
                               { throw std::runtime_error("boom"); });
    }

    // Adds the bridge's own key, without which a message is refused before its command is looked
    // at.
    std::string message(const std::string& cmd, const nlohmann::json& args = nlohmann::json::object())
    {
        return nlohmann::json{{"key", m_bridge.invoke_key()}, {"cmd", cmd}, {"args", args}}.dump();
    }

    // Replies are collected in a list so that a missing or double answer shows up in its size. The
    // callback refers to a local variable, so handlers have to answer before handle_message
    // returns.
    std::vector<util::result<nlohmann::json>> send(std::string_view text, std::string_view window = "main")
    {
        std::vector<util::result<nlohmann::json>> replies;
        m_bridge.handle_message(text, window, [&](util::result<nlohmann::json> r) { replies.push_back(r); });
        return replies;
    }

    Bridge m_bridge;
    std::vector<Invocation> m_app_calls;
    std::vector<std::string> m_operation_windows;
    bool m_exited = false;
};

TEST_F(BridgeTest, RejectsMalformedMessagesWithACode)
{
    const std::string key = m_bridge.invoke_key();
    // Shape is checked first: a missing key, an empty or non-string cmd, or an array as args is
    // invalid_message. A well-formed message with the wrong key is permission_denied. Both unknown
    // names end in command_not_found, but "nope:nothing" is answered by the bridge and only
    // "unknown_command" comes from the sink.
    const struct
    {
        std::string text;
        const char* code;
    } cases[] = {
        {"", "invalid_message"},
        {"{", "invalid_message"},
        {"[]", "invalid_message"},
        {R"("set_tray_alert")", "invalid_message"},
        {R"({"cmd":"set_tray_alert","args":{}})", "invalid_message"},
        {R"({"key":")" + key + R"(","args":{}})", "invalid_message"},
        {R"({"key":")" + key + R"(","cmd":"","args":{}})", "invalid_message"},
        {R"({"key":")" + key + R"(","cmd":"set_tray_alert","args":[true]})", "invalid_message"},
        {R"({"key":")" + key + R"(","cmd":7})", "invalid_message"},
        {R"({"key":"0000","cmd":"set_tray_alert","args":{"alert":true}})", "permission_denied"},
        {R"({"key":")" + key + R"(","cmd":"nope:nothing"})", "command_not_found"},
        {R"({"key":")" + key + R"(","cmd":"unknown_command"})", "command_not_found"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        auto replies = send(c.text);
        ASSERT_EQ(replies.size(), 1u);
        ASSERT_FALSE(replies[0].ok());
        EXPECT_EQ(replies[0].error().code, c.code);
    }
    EXPECT_EQ(m_app_calls.size(), 1u) << "only the well-formed unknown command reaches the command table";
}

TEST_F(BridgeTest, RoutesCommandsAndOperationsWithTheCallingWindow)
{
    auto replies = send(message("set_tray_alert", {{"alert", true}}), "tray-preview");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(replies[0].ok());
    ASSERT_EQ(m_app_calls.size(), 1u);
    EXPECT_EQ(m_app_calls[0].window_label, "tray-preview");
    EXPECT_EQ(m_app_calls[0].args, (nlohmann::json{{"alert", true}}));

    // This message has no args member at all, which is accepted.
    replies = send(R"({"key":")" + m_bridge.invoke_key() + R"(","cmd":"app:version"})", "main");
    ASSERT_TRUE(replies[0].ok());
    EXPECT_EQ(replies[0].value(), "1.11.1");
    EXPECT_EQ(m_operation_windows, std::vector<std::string>{"main"});
}

TEST_F(BridgeTest, RefusesOperationsOutsideThePermissionTableWithoutRunningThem)
{
    // The window label decides as well as the operation: app:version is allowed for main and
    // tray-preview but not for an unknown or empty label. process:exit is registered in the
    // fixture, yet neither window may call it, so being registered does not grant access.
    const struct
    {
        const char* window;
        const char* operation;
        const char* code; // null: allowed
    } cases[] = {
        {"main", "app:version", nullptr},
        {"tray-preview", "app:version", nullptr},
        {"other", "app:version", "permission_denied"},
        {"", "app:version", "permission_denied"},
        {"main", "process:exit", "permission_denied"},
        {"tray-preview", "process:exit", "permission_denied"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.window) + " " + c.operation);
        auto replies = send(message(c.operation), c.window);
        ASSERT_EQ(replies.size(), 1u);
        if (c.code == nullptr)
        {
            EXPECT_TRUE(replies[0].ok());
        }
        else
        {
            ASSERT_FALSE(replies[0].ok());
            EXPECT_EQ(replies[0].error().code, c.code);
        }
    }
    EXPECT_FALSE(m_exited);
}

TEST_F(BridgeTest, AnswersExactlyOnceWhenAHandlerThrows)
{
    // The handler's reply stands and the exception that follows adds nothing to the list.
    auto replies = send(message("updater:check"));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(replies[0].ok());

    replies = send(message("notification:notify", {{"title", "t"}}));
    ASSERT_EQ(replies.size(), 1u);
    ASSERT_FALSE(replies[0].ok());
    // The page gets a general code, not the exception's own text.
    EXPECT_EQ(replies[0].error().code, "internal_error");
}

TEST(BridgeReply, EncodesResultsAndRejectionsAsAsciiJson)
{
    const struct
    {
        util::result<nlohmann::json> outcome;
        const char* expected;
    } cases[] = {
        {nlohmann::json(nullptr), R"({"ok":true,"value":null})"},
        {nlohmann::json("a\u2028b\u2029</script>"), R"({"ok":true,"value":"a\u2028b\u2029</script>"})"},
        {nlohmann::json("\xff"), R"({"ok":true,"value":"\ufffd"})"},
        {util::make_error("busy"), R"({"error":"busy","ok":false})"},
        {util::make_error("permission_denied", "nope"), R"({"error":"permission_denied: nope","ok":false})"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(encode_bridge_reply(c.outcome), c.expected);
    }
}

} // namespace
} // namespace lurq::framework
