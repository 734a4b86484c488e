/*
 * Turns the body of a send request into a checked Content value and derives the short preview line
 * for messages. parse_content() first matches the message type to its payload schema, then hands
 * media to media_record() and stickers to sticker_payload(), and fills in the capabilities that
 * the content needs. The first failed check ends the work with an error, so a Content is returned
 * only when complete. Sticker data is rebuilt from the server's own records instead of being
 * copied from the request.
 */
#include "im/payloads.hpp"

#include <map>

#include "http/params.hpp"
#include "http/text.hpp"
#include "im/memes.hpp"
#include "im/stickers.hpp"

namespace lurq::devserver::im
{
namespace
{

using nlohmann::json;

util::Error bad(const std::string& why)
{
    return util::make_error("invalid_argument", why);
}

bool web_url(const json& value)
{
    if (!value.is_string())
        return false;
    const auto& text = value.get_ref<const std::string&>();
    return text.size() <= 2048 && (text.rfind("https://", 0) == 0 || text.rfind("http://", 0) == 0) && text.size() > 8;
}

/// Optional fields of a media record: texts of at most `limit`, positive integers.
util::result<void> check_media(const json& media, const std::vector<const char*>& texts,
                               const std::vector<const char*>& numbers, const std::string& what)
{
    // The prefix puts the full path into the error, such as "payload.image." followed by the
    // message for the failing field.
    for (const char* name : texts)
    {
        if (auto value = http::optional_string(media, name, 2048); !value)
            return bad(what + "." + value.error().message);
    }
    for (const char* name : numbers)
    {
        if (auto value = http::optional_int(media, name, 1, 1'000'000'000); !value)
            return bad(what + "." + value.error().message);
    }
    return util::success();
}

// A missing url reads as null and fails web_url(), so it is required, while the listed texts and
// numbers are optional. The whole object is returned, including fields in neither list; that is
// why the image branch checks exif separately.
util::result<json> media_record(const json& payload, const char* key, const std::vector<const char*>& texts,
                                const std::vector<const char*>& numbers)
{
    const auto it = payload.find(key);
    if (it == payload.end() || !it->is_object())
        return bad(std::string("payload.") + key + " must be an object");
    if (!web_url(it->value("url", json())))
        return bad(std::string("payload.") + key + ".url must be an http(s) address");
    if (auto checked = check_media(*it, texts, numbers, std::string("payload.") + key); !checked)
        return checked.error();
    return *it;
}

util::result<json> sticker_payload(const json& payload, const std::string& origin, std::string& capability)
{
    const auto it = payload.find("sticker");
    if (it == payload.end() || !it->is_object())
        return bad("payload.sticker must be an object");
    // The type is tested first because value() with a string default throws when the field holds
    // another type. A non-string source becomes empty and is refused further down.
    const std::string source = it->value("source", json("")).is_string() ? it->value("source", "") : "";
    json sticker = {{"source", source}, {"mediaKind", "STATIC_IMAGE"}, {"durationMs", nullptr}};
    if (source == "PRESET" || source == "CUSTOM")
    {
        const json meme = it->value("memeId", json());
        const std::string text = meme.is_string() ? meme.get<std::string>() : "";
        // Accepts the id as a number or as a string of digits, so 42 and "42" are the same.
        // Eighteen digits at most always fit in an int64_t, so stoll cannot overflow; anything
        // else becomes 0, which is never looked up.
        const int64_t id =
            meme.is_number_integer() ? meme.get<int64_t>()
            : !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos
                ? std::stoll(text)
                : 0;
        const auto found = id > 0 ? find_meme(id) : std::nullopt;
        // The meme must also be of the claimed kind: a custom one sent as PRESET is refused just
        // like an unknown id.
        if (!found || found->custom != (source == "CUSTOM"))
            return bad("payload.sticker.memeId must name a " + std::string(source == "PRESET" ? "preset" : "custom") +
                       " sticker");
        capability = source == "PRESET" ? "builtin_sticker" : "custom_sticker";
        // The stored record replaces what the client sent; its id goes out as memeId, and cacheKey
        // is left out of the message.
        sticker = meme_json(*found, origin);
        sticker.erase("id");
        sticker.erase("cacheKey");
        sticker["source"] = source;
        sticker["memeId"] = id;
        sticker["description"] = found->filename;
        return json{{"sticker", sticker}};
    }
    if (source != "RANDOM")
        return bad("payload.sticker.source must be PRESET, CUSTOM or RANDOM");
    const std::string kind = it->value("kind", json("")).is_string() ? it->value("kind", "") : "";
    if (kind != "rps" && kind != "dice" && kind != "food")
        return bad("payload.sticker.kind must be rps, dice or food");
    // The server makes the draw, so the client chooses only the kind and never the outcome.
    // Failure here is "unavailable", not "invalid_argument", because the request itself was valid.
    auto drawn = draw_random_sticker(kind, origin);
    if (!drawn)
        return util::make_error("unavailable", "no pictures for random " + kind + " stickers");
    capability = "random_sticker." + kind;
    sticker = std::move(*drawn);
    return json{{"sticker", sticker}};
}

} // namespace

std::string preview_of(const std::string& type, const json& payload)
{
    static const std::map<std::string, std::string> placeholders = {
        {"IMAGE", "[image]"}, {"VIDEO", "[video]"}, {"VOICE", "[voice]"}, {"STICKER", "[sticker]"}, {"CARD", "[card]"}};
    if (auto it = placeholders.find(type); it != placeholders.end())
        return it->second;
    std::string text;
    if (payload.is_object())
    {
        // A fallbackText that is present wins even when it is not a string; text is then not tried
        // and the preview stays empty.
        const json value = payload.contains("fallbackText") ? payload["fallbackText"] : payload.value("text", json());
        if (value.is_string())
            text = value.get<std::string>();
    }
    std::string line;
    bool space = false;
    // Collapses each run of blanks to one space and trims both ends. A blank is only remembered,
    // and written when a further character follows: "  a \n b " becomes "a b".
    for (char c : text)
    {
        const bool blank = c == '\n' || c == '\r' || c == '\t' || c == ' ';
        if (blank)
            space = !line.empty();
        else
        {
            if (space)
                line += ' ';
            space = false;
            line += c;
        }
    }
    return http::first_code_points(line, 200);
}

util::result<Content> parse_content(const json& body, const std::string& origin)
{
    auto type = http::required_string(body, "messageType", 32);
    auto schema = http::required_string(body, "payloadSchema", 64);
    if (!type || !schema)
        return !type ? type.error() : schema.error();
    const auto payload = body.find("payload");
    if (payload == body.end() || !payload->is_object())
        return bad("payload must be an object");
    // Each type goes with exactly one schema. CARD has a preview placeholder above but no entry
    // here, so clients cannot send it.
    static const std::map<std::string, std::string> schemas = {{"TEXT", "text.v1"},
                                                               {"IMAGE", "image.v1"},
                                                               {"VIDEO", "video.v1"},
                                                               {"VOICE", "text.voice.v1"},
                                                               {"STICKER", "sticker.v1"}};
    const auto pair = schemas.find(*type);
    if (pair == schemas.end())
        return bad("messageType " + *type + " cannot be sent");
    if (pair->second != *schema)
        return bad("payloadSchema " + *schema + " does not go with messageType " + *type);
    Content content;
    content.type = *type;
    content.schema = *schema;
    if (*type == "TEXT")
    {
        auto text = http::required_string(*payload, "text", 1'000'000);
        auto format = http::optional_string(*payload, "format", 16);
        // Here format is a result holding an optional: an absent format passes this test, and only
        // a malformed one fails.
        if (!text || !format)
            return bad("payload." + (!text ? text.error() : format.error()).message);
        if (text->find_first_not_of(" \t\r\n") == std::string::npos)
            return bad("payload.text is empty");
        content.text = *text;
        // Built afresh from the two checked fields, so other keys in a text payload are dropped.
        // The extra data in ext is kept apart from the payload.
        content.payload = {{"text", *text}};
        if (*format)
            content.payload["format"] = **format;
        if (auto ext = body.find("ext"); ext != body.end() && !ext->is_null())
        {
            if (!ext->is_object())
                return bad("ext must be an object");
            content.ext = *ext;
        }
        content.capabilities = {"text"};
    }
    else if (*type == "IMAGE")
    {
        auto image = media_record(*payload, "image", {"objectKey", "mime"}, {"width", "height"});
        if (!image)
            return image.error();
        if (image->contains("exif") && !(*image)["exif"].is_object() && !(*image)["exif"].is_null())
            return bad("payload.image.exif must be an object");
        content.payload = {{"image", *image}};
        content.capabilities = {"image"};
    }
    else if (*type == "VIDEO")
    {
        auto video = media_record(*payload, "video", {"objectKey", "thumbnailObjectKey", "thumbnailUrl"},
                                  {"width", "height", "durationMs"});
        if (!video)
            return video.error();
        content.payload = {{"video", *video}};
        content.capabilities = {"video"};
    }
    else if (*type == "VOICE")
    {
        auto audio = media_record(*payload, "audio", {"objectKey", "transcript"}, {"durationMs"});
        if (!audio)
            return audio.error();
        content.payload = {{"audio", *audio}};
        content.capabilities = {"voice"};
    }
    else
    {
        // Only STICKER remains, since the schema table has refused every other type. The
        // capability depends on the sticker, for example "random_sticker.dice", so
        // sticker_payload() reports it through the reference.
        std::string capability;
        auto sticker = sticker_payload(*payload, origin, capability);
        if (!sticker)
            return sticker.error();
        content.payload = *sticker;
        content.capabilities = {capability};
    }
    // Runs last because it reads the finished payload; only TEXT uses its contents, the other
    // types get a fixed placeholder.
    content.preview = preview_of(content.type, content.payload);
    return content;
}

} // namespace lurq::devserver::im
