/*
 * Lets a page ask for attention, set a badge count and change the icon overlay of the window it
 * calls from. The constructor registers the three bridge handlers, which find their window through
 * the label in the call context. They hold only weak pointers to the state they share with the
 * plugin, so they do not keep it alive and can notice when it is gone. initialize fills in the App
 * later; until then an overlay request with valid arguments ends in "window_not_found".
 */
#include "framework/plugins/window_attention_plugin.hpp"

#include "framework/app.hpp"
#include "framework/bridge_args.hpp"
#include "framework/icon_overlay.hpp"

namespace lurq::framework::plugins
{
namespace
{

/// The overlay's pixels: none for null (or absent), else exactly 32 x 32 x 4 whole numbers from 0 to 255.
util::result<std::optional<std::string>> overlay_pixels(const nlohmann::json& args)
{
    // Absent and null both give a successful result holding an empty optional, which the handler
    // reads as a request to remove the overlay.
    auto icon = args.find("icon");
    if (icon == args.end() || icon->is_null())
    {
        return std::optional<std::string>();
    }
    // 32 * 32 * 4 = 4096 array elements, one for each colour or alpha byte.
    constexpr std::size_t expected = static_cast<std::size_t>(overlay_icon_size) * overlay_icon_size * 4;
    if (!icon->is_array() || icon->size() != expected)
    {
        return util::make_error("invalid_argument", "`icon` of `window:set_overlay_icon` must be null or the 4096 "
                                                    "RGBA bytes of a 32 x 32 image");
    }
    std::string pixels;
    pixels.reserve(expected);
    for (const auto& value : *icon)
    {
        // The integer test comes first, so the range tests only see whole numbers: 3.0 and "3" are
        // refused by type, -1 and 256 by range.
        if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 255)
        {
            return util::make_error("invalid_argument",
                                    "`icon` of `window:set_overlay_icon` holds a value that is not a byte");
        }
        // The value becomes one raw byte. Where char is signed, 255 is stored as -1, but the bit
        // pattern is the same.
        pixels.push_back(static_cast<char>(value.get<int>()));
    }
    return std::optional<std::string>(std::move(pixels));
}

} // namespace

WindowAttentionPlugin::WindowAttentionPlugin(std::shared_ptr<Bridge> bridge,
                                             std::shared_ptr<AttentionRequester> requester)
    : m_requester(std::move(requester))
{
    // A strong pointer here would let the bridge's handler keep the requester alive for as long as
    // the operation is registered. With a weak one, a call that comes after its last owner is gone
    // gets "unavailable".
    std::weak_ptr<AttentionRequester> weak = m_requester;
    bridge->add_operation("window:request_user_attention",
                          [weak](const nlohmann::json&, const CallContext& context, InvokeResolver reply)
                          {
                              auto requester = weak.lock();
                              if (!requester)
                              {
                                  return reply(util::make_error("unavailable"));
                              }
                              auto requested = requester->request_user_attention(context.window_label);
                              reply(requested ? util::result<nlohmann::json>(nullptr) : requested.error());
                          });
    std::weak_ptr<std::map<std::string, long long>> badges = m_badges;
    bridge->add_operation("window:set_badge_count",
                          [badges](const nlohmann::json& args, const CallContext& context, InvokeResolver reply)
                          {
                              // The result is in two layers: an error for an unusable argument,
                              // and an empty optional when no count is given.
                              auto count = arg_optional_integer(args, "count", "window:set_badge_count");
                              if (!count)
                              {
                                  return reply(count.error());
                              }
                              if (count->has_value() && **count < 0)
                              {
                                  return reply(util::make_error("invalid_argument", "badge count below 0"));
                              }
                              // If the plugin is gone the count is dropped, yet the call still
                              // replies null as a success.
                              if (auto kept = badges.lock())
                              {
                                  // Only counts above 0 are stored. Setting 3 and then 0, or 3 and
                                  // then null, leaves no entry for the window.
                                  if (count->has_value() && **count > 0)
                                  {
                                      (*kept)[context.window_label] = **count;
                                  }
                                  else
                                  {
                                      kept->erase(context.window_label);
                                  }
                              }
                              reply(nlohmann::json(nullptr));
                          });
    // The App is not known yet when the handlers are registered, so they share a slot that
    // initialize fills in later. Capturing the App pointer itself here would fix it at null.
    std::weak_ptr<App*> app = m_app;
    bridge->add_operation("window:set_overlay_icon",
                          [app](const nlohmann::json& args, const CallContext& context, InvokeResolver reply)
                          {
                              // The pixels are checked before the window is looked up, so a
                              // malformed icon gives "invalid_argument" even when the window does
                              // not exist.
                              auto pixels = overlay_pixels(args);
                              if (!pixels)
                              {
                                  return reply(pixels.error());
                              }
                              auto running = app.lock();
                              // The pointer is null if the plugin is gone, if initialize has not
                              // run yet, or if the lookup by label finds no window; the caller
                              // sees the same error for all three.
                              Window* window =
                                  running && *running ? (*running)->get_window(context.window_label) : nullptr;
                              if (window == nullptr)
                              {
                                  return reply(util::make_error("window_not_found"));
                              }
                              util::result<void> set;
                              if (pixels->has_value())
                              {
                                  // The overlay is laid on the default window icon, not on the
                                  // icon now shown, so a second overlay replaces the first instead
                                  // of piling up on it.
                                  const std::string icon =
                                      compose_overlay_icon((*running)->context().default_window_icon, **pixels);
                                  set = window->set_icon(RgbaImage{overlay_icon_size, overlay_icon_size, icon});
                              }
                              else
                              {
                                  set = window->set_icon(RgbaImage{});
                              }
                              reply(set ? util::result<nlohmann::json>(nullptr) : set.error());
                          });
}

// Stores the address without owning the App, so the App must stay alive while overlay calls can
// still come in. The handlers see the new value at once through the shared slot.
util::result<void> WindowAttentionPlugin::initialize(App& app)
{
    *m_app = &app;
    return util::success();
}

// Returns nullopt for a window that never set a count and for one whose last count was null or 0.
// The lookup uses find, so asking does not add an entry.
std::optional<long long> WindowAttentionPlugin::badge_count(const std::string& window_label) const
{
    auto found = m_badges->find(window_label);
    return found == m_badges->end() ? std::nullopt : std::optional<long long>(found->second);
}

} // namespace lurq::framework::plugins
