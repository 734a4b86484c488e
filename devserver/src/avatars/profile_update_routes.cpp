// Changing the own profile (PUT /api/me/profile) and the review switch of the control port that refuses new
// avatars the way the real review does.
#include <memory>

#include "app/app.hpp"
#include "app/areas.hpp"
#include "avatars/avatar_values.hpp"
#include "me/nickname_rules.hpp"
#include "me/profile_record.hpp"

namespace lurq::devserver::avatars
{
namespace
{

using app::Access;
using app::Context;
using nlohmann::json;

/// The review's verdict on new avatars; lives until the next reset.
struct Review
{
    // False lets new avatars through.
    bool reject_avatars = false;
};

constexpr int k_review_rejected = 400;
constexpr const char* k_review_message = "That one didn't pass review, try another";

// Accepts "frame01" to "frame20". The number always has two digits: "frame7" fails on length,
// "frame00" and "frame21" on range. The length test comes first because the later tests read
// positions 5 and 6.
bool is_frame_id(const std::string& id)
{
    if (id.size() != 7 || id.compare(0, 5, "frame") != 0 || !std::isdigit(static_cast<unsigned char>(id[5])) ||
        !std::isdigit(static_cast<unsigned char>(id[6])))
        return false;
    const int number = (id[5] - '0') * 10 + (id[6] - '0');
    return number >= 1 && number <= 20;
}

/// A field that must be a string when present (null counts as absent).
util::result<std::optional<std::string>> text_field(const json& body, const char* name)
{
    // The answer has two layers: the outer result fails on a wrong type, while the inner optional
    // is empty when there is nothing to change.
    const auto found = body.find(name);
    if (found == body.end() || found->is_null())
        return std::optional<std::string>();
    if (!found->is_string())
        return util::make_error("invalid_argument", std::string(name) + " must be a string");
    return std::optional<std::string>(found->get<std::string>());
}

// Each field that is present is checked and written on its own, in the order nickname, avatar,
// frame. A field without a value keeps its stored column.
http::Response update_profile(Context& context, const Review& review)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    auto nickname = text_field(*body, "nickname");
    auto avatar = text_field(*body, "avatar");
    auto frame = text_field(*body, "avatarFrame");
    // All three types are checked before the first write, so a wrongly typed frame cannot follow a
    // saved nickname. The loop goes over pointers to avoid copying the results.
    for (const auto* field : {&nickname, &avatar, &frame})
        if (!*field)
            return http::fail(field->error());
    auto& db = context.app.db();
    // One star opens the result and tests the optional inside it; two stars reach the string.
    if (*nickname)
    {
        // Checked again here whatever the client checked; writing a name (even the current one) confirms it.
        if (const auto refusal = me::nickname_refusal(**nickname))
            return http::fail(400, "This name can't be used (" + *refusal + ")");
        // This relies on the refusal above for blank names: with first at npos, substr would
        // throw. For " ab " first is 1 and last is 2, so two characters are kept.
        const auto first = (*nickname)->find_first_not_of(" \t\r\n");
        const auto last = (*nickname)->find_last_not_of(" \t\r\n");
        db.exec("UPDATE profiles SET nickname = ?, nickname_confirmed = 1 WHERE user_no = ?",
                (*nickname)->substr(first, last - first + 1), context.user_no);
    }
    if (*avatar)
    {
        // Runs before the value itself is checked, so while the switch is on even an empty avatar
        // gets the review's answer.
        if (review.reject_avatars)
            return http::fail(k_review_rejected, k_review_message);
        auto kept = stored_avatar(context.app, context.request, **avatar);
        if (!kept)
            return http::fail(kept.error());
        db.exec("UPDATE profiles SET avatar = ? WHERE user_no = ?", *kept, context.user_no);
    }
    if (*frame)
    {
        // An empty frame takes the frame off.
        if (!(*frame)->empty() && !is_frame_id(**frame))
            return http::fail(400, "avatarFrame is not a frame");
        // An empty optional is bound in place of the empty string, so taking the frame off does
        // not store a frame named "".
        db.exec("UPDATE profiles SET avatar_frame = ? WHERE user_no = ?",
                (*frame)->empty() ? std::optional<std::string>() : *frame, context.user_no);
    }
    // Read back after the updates, so the answer shows the values as stored.
    return http::ok(me::profile_record(db, context.user_no));
}

// A body without rejectAvatars changes nothing and just reports the current state. An explicit
// null is refused here, unlike in the profile call, because it is present but not a boolean.
http::Response configure_review(Context& context, Review& review)
{
    auto body = context.json_body();
    if (!body)
        return http::fail(body.error());
    if (const auto reject = body->find("rejectAvatars"); reject != body->end())
    {
        if (!reject->is_boolean())
            return http::fail(400, "rejectAvatars must be true or false");
        review.reject_avatars = reject->get<bool>();
    }
    return http::ok({{"rejectAvatars", review.reject_avatars}});
}

// The handlers and the reset hook share one Review through the shared_ptr, which keeps it alive
// after install returns.
void install(app::App& app, app::Router& api, app::Router& control)
{
    auto review = std::make_shared<Review>();
    // Assigns through the pointer instead of replacing it; a new object would leave the routes
    // reading the old one.
    app.on_reset([review](app::App&) { *review = Review{}; });
    api.add("PUT", "/api/me/profile", Access::user, [review](Context& c) { return update_profile(c, *review); });
    control.add("POST", "/profile/review", Access::anonymous,
                [review](Context& c) { return configure_review(c, *review); });
    control.add("GET", "/profile/review", Access::anonymous,
                [review](Context&) {
                    return http::ok({{"rejectAvatars", review->reject_avatars}});
                });
}

LURQ_DEVSERVER_AREA("avatars-profile", install);

} // namespace
} // namespace lurq::devserver::avatars
