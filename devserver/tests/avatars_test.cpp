/*
 * Tests how avatar values are stored and shown for a user's profile, a member's look on one
 * island, and an island's agent. Values are written through one endpoint and read back through
 * others, often by a second user, since the same avatar appears in profiles, space cards and
 * conversation participants. The upload helper puts a picture into the object store, so that
 * turning a store key into a URL can be tested as well.
 */
#include <gtest/gtest.h>

#include "http/request.hpp"
#include "im_support.hpp"

namespace lurq::devserver::testing
{
namespace
{

using nlohmann::json;

// This is JSON, but it travels as a plain string inside the request's JSON and is compared as
// text.
const std::string k_costume = R"({"type":"octo","body":"c10","hat":"h03"})";

// Gives the user's own view of a space, or JSON null when the space is not in that user's list.
json card_of(const ImUser& user, const std::string& space_no)
{
    for (const auto& card : user.data("GET", "/api/spaces?avatarScope=global"))
        if (card["spaceNo"] == space_no)
            return card;
    return nullptr;
}

// Looks a participant up by the full id, which is the conversation id, a colon, and then "ai" or a
// user number; an unknown id gives JSON null.
json participant_avatar(const ImUser& user, const std::string& conversation_id, const std::string& participant_id)
{
    const json all = user.data("GET", "/api/im/conversations/" + conversation_id + "/participants");
    for (const auto& p : all["participants"])
        if (p["participantId"] == participant_id)
            return p["avatar"];
    return nullptr;
}

/// Uploads a picture to the stand-in's own store through a signature of `scene`; the object key.
std::string upload(TestApp& t, const ImUser& user, const std::string& scene, const std::string& bytes)
{
    const json signature = user.data("GET", "/api/attachment/oss/signature?scene=" + scene + "&fileName=photo.jpg");
    std::string form;
    // The signed values are sent back as form fields, ahead of the file, which is added last. The
    // map orders them by name, so their order here has no meaning.
    for (const auto& [name, value] : std::map<std::string, std::string>{{"key", signature["objectKey"]},
                                                                        {"policy", signature["policy"]},
                                                                        {"OSSAccessKeyId", signature["accessKeyId"]},
                                                                        {"signature", signature["signature"]},
                                                                        {"success_action_status", "200"}})
        form += "--B0undary\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    // The picture's bytes are appended raw, without any encoding. Each part starts with two
    // hyphens and the boundary named in the header below, and the final line adds two more to end
    // the form.
    form += "--B0undary\r\nContent-Disposition: form-data; name=\"file\"; filename=\"photo.jpg\"\r\nContent-Type: "
            "image/jpeg\r\n\r\n" +
            bytes + "\r\n--B0undary--\r\n";
    EXPECT_EQ(t.call("POST", "/oss", form, {{"Content-Type", "multipart/form-data; boundary=B0undary"}}).status, 200u);
    return signature["objectKey"];
}

TEST(Avatars, ValuesComeBackByteForByteWhereverTheyShow)
{
    TestApp t;
    ImUser mira(t, "100001");
    ImUser theo(t, "100002");
    // Each value would be damaged by some well-meant clean-up: parsing and rewriting the JSON
    // would lose its odd spacing, decoding the URL would change its escapes, and trimming would
    // remove the leading space.
    const std::string values[] = {
        k_costume,
        R"({ "type" : "octo", "hat":"w01" })",
        "avatar/pixel/skin03-greet.png",
        "preset:7-2",
        "https://cdn.example/a%20b.jpg?sig=1&x=\xE2\x9C\x93",
        " leading space",
    };
    for (const auto& value : values)
    {
        EXPECT_EQ(mira.data("PUT", "/api/me/profile", {{"avatar", value}})["avatar"], value);
        EXPECT_EQ(mira.data("GET", "/api/me/profile")["avatar"], value);
        // Mira writes and Theo reads, so the value has to survive the trip to another member's
        // card and not just the echo to its author.
        EXPECT_EQ(card_of(theo, "1002")["partners"][0]["avatarId"], value);
        EXPECT_EQ(mira.data("PUT", "/api/spaces/1002/agent", {{"name", nullptr}, {"avatar", value}})["avatar"], value);
        EXPECT_EQ(card_of(theo, "1002")["agent"]["avatar"], value);
        EXPECT_EQ(participant_avatar(theo, "conv-group-1002", "conv-group-1002:ai"), value);
    }
}

// In these updates null means leave as it is. The test sets the avatar with a null name, then the
// name with a null avatar, and checks each time that the other field survived.
TEST(Avatars, NullLeavesAFieldOfTheIslandProfilesAlone)
{
    TestApp t;
    ImUser mira(t, "100001");
    ImUser juno(t, "100003");
    mira.data("PUT", "/api/spaces/1002/agent", {{"name", nullptr}, {"avatar", k_costume}});
    EXPECT_EQ(card_of(mira, "1002")["agent"], json({{"name", "Octo"}, {"avatar", k_costume}, {"replyMode", "AUTO"}}));
    // The name is trimmed to "Inky", unlike avatar values, which keep their spaces.
    mira.data("PUT", "/api/spaces/1002/agent", {{"name", " Inky "}, {"avatar", nullptr}});
    EXPECT_EQ(card_of(juno, "1002")["agent"]["name"], "Inky");
    EXPECT_EQ(card_of(juno, "1002")["agent"]["avatar"], k_costume);

    // My look on one island only; my own profile and my other islands keep theirs.
    EXPECT_EQ(mira.data("PUT", "/api/spaces/1002/me", {{"nickname", nullptr}, {"avatar", k_costume}}),
              json({{"nickname", "Mira"}, {"avatar", k_costume}}));
    EXPECT_EQ(card_of(mira, "1002")["myPerson"]["avatarId"], k_costume);
    EXPECT_EQ(card_of(juno, "1002")["partners"][0]["avatarId"], k_costume);
    EXPECT_EQ(participant_avatar(juno, "conv-group-1002", "conv-group-1002:100001"), k_costume);
    EXPECT_EQ(card_of(mira, "1001")["myPerson"]["avatarId"], nullptr);
    // An avatar that was never set is absent from the profile, so the key is counted instead of
    // compared with null.
    EXPECT_EQ(mira.data("GET", "/api/me/profile").count("avatar"), 0u);
    mira.data("PUT", "/api/spaces/1002/me", {{"nickname", "Mimi"}, {"avatar", nullptr}});
    // Comparing the whole object also pins the fields that the update did not name, among them the
    // avatar set earlier.
    EXPECT_EQ(card_of(juno, "1002")["partners"][0], json({{"personNo", "100001"},
                                                          {"userNo", "100001"},
                                                          {"nickname", "Mimi"},
                                                          {"avatarId", k_costume},
                                                          {"claimed", true},
                                                          {"avatarFrame", nullptr}}));
}

// Only an avatar upload that the store really holds is turned into a URL; other strings that look
// like keys pass through unchanged.
TEST(Avatars, AKeyOfTheOwnStoreBecomesItsUrl)
{
    TestApp t;
    ImUser mira(t, "100001");
    // The explicit length is 4 leading bytes plus the 5 letters of "photo", which makes 9.
    const std::string bytes("\xFF\xD8\xFF\xE0photo", 9);
    const std::string key = upload(t, mira, "user_avatar", bytes);
    const std::string url = mira.data("PUT", "/api/me/profile", {{"avatar", key}})["avatar"];
    EXPECT_EQ(url, "http://127.0.0.1:8787/oss/" + key);
    // t.call takes a path, so the scheme, host and port are cut from the URL before the picture is
    // fetched and compared.
    EXPECT_EQ(t.call("GET", url.substr(std::string("http://127.0.0.1:8787").size())).body, bytes);

    // Keys of other scenes and keys the store does not hold are kept as they came.
    const std::string message_key = upload(t, mira, "message_image", bytes);
    EXPECT_EQ(mira.data("PUT", "/api/me/profile", {{"avatar", message_key}})["avatar"], message_key);
    EXPECT_EQ(mira.data("PUT", "/api/me/profile", {{"avatar", "user_avatar/none.jpg"}})["avatar"],
              "user_avatar/none.jpg");
}

TEST(Avatars, TheReviewSwitchRefusesNewAvatarsOnly)
{
    TestApp t;
    ImUser mira(t, "100001");
    // This avatar is stored before the switch is turned on, so there is an older value to keep.
    mira.data("PUT", "/api/me/profile", {{"avatar", "preset:1-1"}});
    t.control("POST", "/profile/review", R"({"rejectAvatars":true})");
    const json refused = mira.call("PUT", "/api/me/profile", {{"avatar", k_costume}});
    EXPECT_EQ(refused["code"], 400);
    EXPECT_EQ(refused["message"], "That one didn't pass review, try another");
    // The switch looks at new avatars only: a change of nickname still passes, and the earlier
    // avatar stays.
    EXPECT_EQ(mira.data("PUT", "/api/me/profile", {{"nickname", "Mira M"}})["avatar"], "preset:1-1");
    // The reset turns the switch off again, and a new ImUser is made for the call that follows it.
    t.control("POST", "/reset");
    ImUser again(t, "100001");
    EXPECT_EQ(again.data("PUT", "/api/me/profile", {{"avatar", k_costume}})["avatar"], k_costume);
}

TEST(Avatars, RefusesWhatTheIslandOrTheFieldsDoNotAllow)
{
    TestApp t;
    ImUser mira(t, "100001");
    struct Case
    {
        const char* name;
        std::string method;
        std::string path;
        json body;
        int code;
    };
    // The long nickname has 17 letters and 8 characters of three bytes each. That is 25
    // characters, but 33 units if each of the 8 counts as two, so a plain character count would
    // let it through the limit of 32.
    const Case cases[] = {
        {"the octopus of an island without agent_profile",
         "PUT",
         "/api/spaces/1004/agent",
         {{"name", nullptr}, {"avatar", k_costume}},
         43101},
        {"an island I am not on", "PUT", "/api/spaces/1003/agent", {{"avatar", k_costume}}, 404},
        {"a blank octopus name", "PUT", "/api/spaces/1002/agent", {{"name", "  "}}, 400},
        {"a name over 32 units",
         "PUT",
         "/api/spaces/1002/me",
         {{"nickname", std::string(17, 'x') + "\xE6\x98\x9F"
                                              "\xE6\x98\x9F\xE6\x98\x9F\xE6\x98\x9F\xE6"
                                              "\x98\x9F\xE6\x98\x9F\xE6\x98\x9F\xE6\x98"
                                              "\x9F"}},
         400},
        {"an avatar that is not text", "PUT", "/api/me/profile", {{"avatar", 7}}, 400},
        {"an empty avatar", "PUT", "/api/me/profile", {{"avatar", ""}}, 400},
        {"an unknown frame", "PUT", "/api/me/profile", {{"avatarFrame", "frame21"}}, 400},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mira.call(c.method, c.path, c.body)["code"], c.code) << c.name;
    // Island 1004 refused a new look for its agent above, yet a member may still change their own
    // look there.
    EXPECT_EQ(mira.data("PUT", "/api/spaces/1004/me", {{"nickname", nullptr}, {"avatar", k_costume}})["avatar"],
              k_costume);
    // frame20 is accepted where frame21 was refused, which marks the upper end of the range.
    EXPECT_EQ(mira.data("PUT", "/api/me/profile", {{"avatarFrame", "frame20"}})["avatarFrame"], "frame20");
    // An empty frame clears the field and removes it from the answer, whereas an empty avatar is
    // refused with 400 above.
    EXPECT_EQ(mira.data("PUT", "/api/me/profile", {{"avatarFrame", ""}}).count("avatarFrame"), 0u);
}

} // namespace
} // namespace lurq::devserver::testing
