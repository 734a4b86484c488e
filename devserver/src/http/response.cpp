/*
 * Builds the answers that handlers return, as JSON envelopes carrying a code, an optional message
 * and data. Every `ok` and `fail` ends in `envelope`, which derives the HTTP status from the code;
 * the four-argument `fail` then overrides that status. An internal error is first looked up among
 * the paired business codes and then in the general table.
 */
#include "http/response.hpp"

#include <map>

namespace lurq::devserver::http
{

void Response::set_header(std::string name, std::string value)
{
    // Names are compared exactly, so two spellings that differ in case stay two entries here.
    for (auto& [key, existing] : headers)
    {
        if (key == name)
        {
            existing = std::move(value);
            return;
        }
    }
    headers.emplace_back(std::move(name), std::move(value));
}

unsigned status_for_code(int code)
{
    // 404 stays 404, while 0 and 43101 both give 200.
    if (code >= 400 && code <= 599)
        return unsigned(code);
    return 200;
}

int code_for_error(std::string_view error_code)
{
    static const std::map<std::string_view, int> table = {
        {"invalid_argument", 400},
        {"bad_json", 400},
        {"invalid_token", 400},
        {"unauthenticated", 401},
        {"permission_denied", 403},
        {"not_found", 404},
        {"method_not_allowed", 405},
        {"conflict", 409},
        {"gone", 410},
        {"too_large", 413},
        {"unsupported_media_type", 415},
        {"too_many_attempts", 429},
        {"not_configured", 503},
        {"unavailable", 503},
        {"internal", 500},
    };
    auto it = table.find(error_code);
    return it == table.end() ? 500 : it->second;
}

Response envelope(int code, nlohmann::json data, const std::string& message, const nlohmann::json& extra)
{
    nlohmann::json body = {{"code", code}};
    if (!message.empty())
        body["message"] = message;
    body["data"] = std::move(data);
    // Written last, so an extra field replaces a "code", "message" or "data" of the same name in
    // the body; status and `response.code` still follow the argument.
    for (auto& [key, value] : extra.items())
        body[key] = value;
    Response response;
    response.status = status_for_code(code);
    response.code = code;
    response.body = to_text(body);
    return response;
}

std::string to_text(const nlohmann::json& value)
{
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Response ok(nlohmann::json data)
{
    return envelope(0, std::move(data));
}

Response fail(int code, const std::string& message, nlohmann::json data)
{
    // `envelope` leaves out an empty message, so a failure gets a default text instead.
    return envelope(code, std::move(data), message.empty() ? std::string("request failed") : message);
}

Response fail(const util::Error& error)
{
    // Business codes whose HTTP status differs from the code itself.
    struct Paired
    {
        std::string_view name;
        unsigned status;
        int code;
    };
    static constexpr Paired paired[] = {
        {"island_unsupported", 403, 43101},   {"island_text_too_long", 400, 43102}, {"island_unavailable", 503, 43103},
        {"cross_region_consent", 403, 44014}, {"recall_window_passed", 400, 43001},
    };
    // Checked before the general table, which lists none of these names and would turn them into
    // 500.
    for (const auto& entry : paired)
    {
        if (entry.name == error.code)
            return fail(entry.status, entry.code, error.message);
    }
    return fail(code_for_error(error.code), error.message);
}

Response fail(unsigned status, int code, const std::string& message, nlohmann::json data)
{
    // For 403 with 43101 the inner call sets status 200, which the next line corrects to 403.
    Response response = fail(code, message, std::move(data));
    response.status = status;
    return response;
}

} // namespace lurq::devserver::http
