/*
 * Tests drawing a 32 x 32 RGBA badge into the corner of a window icon, first as a pure function on
 * pixel strings and then through the bridge. The plugin fixture sends window:set_overlay_icon
 * messages to a real App on a fake runtime and reads back the icon the fake window received.
 * Pixels are rows of four bytes each, which filled writes and at reads.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fakes/fake_runtime.hpp"
#include "framework/app.hpp"
#include "framework/bridge.hpp"
#include "framework/icon_overlay.hpp"
#include "framework/plugins/window_attention_plugin.hpp"

namespace lurq::framework
{
namespace
{

std::string filled(int size, unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    std::string pixels;
    for (int i = 0; i < size * size; ++i)
    {
        pixels += {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b), static_cast<char>(a)};
    }
    return pixels;
}

struct Pixel
{
    int r, g, b, a;
    bool operator==(const Pixel&) const = default;
};

Pixel at(const std::string& rgba, int x, int y)
{
    // Assumes a row width of 32 pixels. The bytes are read as unsigned so that 0xfa compares as
    // 250 and not as a negative number.
    const auto* p = reinterpret_cast<const unsigned char*>(rgba.data()) + (y * 32 + x) * 4;
    return Pixel{p[0], p[1], p[2], p[3]};
}

TEST(ComposeOverlayIcon, LaysTheHalvedOverlayIntoTheLowerRightQuarter)
{
    const std::string base = filled(32, 0x17, 0x8a, 0x8f, 255);
    std::string badge = filled(32, 0, 0, 0, 0);
    // An opaque red square in the overlay's lower-right quarter, and a half-transparent white pixel pair.
    for (int y = 16; y < 32; ++y)
    {
        for (int x = 16; x < 32; ++x)
        {
            badge.replace((y * 32 + x) * 4, 4, std::string{'\xfa', '\x51', '\x51', '\xff'});
        }
    }
    const std::string out = compose_overlay_icon(RgbaImage{32, 32, base}, badge);
    ASSERT_EQ(out.size(), 4096u);
    // The overlay shrinks to 16 x 16 and starts at (16, 16). Its red part, from 16 to 31 on each
    // axis, therefore lands on 24 to 31, and (16, 16) comes from the clear part.
    const struct
    {
        int x, y;
        Pixel expected;
    } cases[] = {
        {0, 0, {0x17, 0x8a, 0x8f, 255}},   // outside the overlay's quarter: the icon as it was
        {15, 31, {0x17, 0x8a, 0x8f, 255}}, // left of the quarter
        {16, 16, {0x17, 0x8a, 0x8f, 255}}, // the overlay's clear part leaves the icon
        {24, 24, {0xfa, 0x51, 0x51, 255}}, // the red square, halved into the corner
        {31, 31, {0xfa, 0x51, 0x51, 255}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(at(out, c.x, c.y), c.expected) << c.x << "," << c.y;
    }
}

TEST(ComposeOverlayIcon, BlendsEdgesWithoutDarkFringesAndSurvivesABadBase)
{
    // A 2 x 2 block with one opaque white pixel over a clear base: a quarter-covered white pixel.
    std::string badge = filled(32, 0, 0, 0, 0);
    // Pixel (30, 30) belongs to the block that shrinks to (16 + 15, 16 + 15) = (31, 31). One
    // opaque pixel in four gives alpha 255 / 4, rounded to 64. The colour stays 255 because the
    // clear pixels, which are black, carry no weight in it.
    badge.replace((30 * 32 + 30) * 4, 4, std::string(4, '\xff'));
    const std::string out = compose_overlay_icon(RgbaImage{32, 32, filled(32, 0, 0, 0, 0)}, badge);
    EXPECT_EQ(at(out, 31, 31), (Pixel{255, 255, 255, 64}));

    // The 16 x 16 base is ignored and the badge is drawn on a clear background instead.
    const std::string lone = compose_overlay_icon(RgbaImage{16, 16, filled(16, 9, 9, 9, 255)}, badge);
    EXPECT_EQ(at(lone, 0, 0), (Pixel{0, 0, 0, 0})) << "a base of another size is dropped";
    EXPECT_EQ(at(lone, 31, 31), (Pixel{255, 255, 255, 64}));
}

class OverlayIconPlugin : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_bridge->set_permissions(default_permission_tables());
        // The default icon is set before the App is built from this context, as it is the base
        // that badges are drawn on.
        context.default_window_icon = RgbaImage{32, 32, m_base};
        m_app.emplace(context, m_runtime, StateMap{}, CommandDispatcher{}, std::vector<WindowEventHook>{});
        auto plugin = std::make_unique<plugins::WindowAttentionPlugin>(m_bridge, nullptr);
        ASSERT_TRUE(plugin->initialize(*m_app));
        m_app->add_plugin(std::move(plugin));
        WindowConfig main;
        main.label = "main";
        ASSERT_TRUE(m_app->create_window(main));
    }

    util::result<nlohmann::json> set_overlay(const nlohmann::json& args, const char* window = "main")
    {
        std::optional<util::result<nlohmann::json>> outcome;
        m_bridge->handle_message(
            nlohmann::json{{"key", m_bridge->invoke_key()}, {"cmd", "window:set_overlay_icon"}, {"args", args}}.dump(),
            window, [&](util::result<nlohmann::json> r) { outcome = r; });
        // If the callback has not run by now, the caller sees a no_reply error, so silence cannot
        // pass as success.
        return outcome.value_or(util::make_error("no_reply"));
    }

    std::string m_base = filled(32, 0x17, 0x8a, 0x8f, 255);
    AppContext context;
    fakes::FakeRuntime m_runtime;
    // Declared after the context and the runtime it is built from, so it is destroyed before them.
    std::optional<App> m_app;
    std::shared_ptr<Bridge> m_bridge = std::make_shared<Bridge>();
};

TEST_F(OverlayIconPlugin, ChecksTheBadgeAndComposesItIntoTheCallingWindowsIcon)
{
    // 4096 values are 32 x 32 pixels of four bytes. Every fourth one is alpha 255 and the rest are
    // 200, which makes an opaque light grey square.
    nlohmann::json badge = nlohmann::json::array();
    for (int i = 0; i < 4096; ++i)
    {
        badge.push_back(i % 4 == 3 ? 255 : 200);
    }
    // The valid badge comes first, and the bad ones follow to show that a rejected call leaves the
    // icon already set in place. 256 and -1 sit just outside the byte range, and 1.5 shows that
    // fractions are refused, not rounded.
    const struct
    {
        const char* name;
        nlohmann::json args;
        const char* code; // null: accepted
    } cases[] = {
        {"badge", {{"icon", badge}}, nullptr},
        {"too short", {{"icon", nlohmann::json::array({1, 2, 3})}}, "invalid_argument"},
        {"not a byte",
         {{"icon",
           [&]
           {
               auto b = badge;
               b[7] = 256;
               return b;
           }()}},
         "invalid_argument"},
        {"negative",
         {{"icon",
           [&]
           {
               auto b = badge;
               b[0] = -1;
               return b;
           }()}},
         "invalid_argument"},
        {"fraction",
         {{"icon",
           [&]
           {
               auto b = badge;
               b[0] = 1.5;
               return b;
           }()}},
         "invalid_argument"},
        {"text", {{"icon", "badge"}}, "invalid_argument"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto outcome = set_overlay(c.args);
        ASSERT_EQ(outcome.ok(), c.code == nullptr);
        if (c.code != nullptr)
        {
            EXPECT_EQ(outcome.error().code, c.code);
        }
    }
    auto* window = m_runtime.windows[0];
    ASSERT_EQ(window->icon_rgba.size(), 4096u) << "only the valid badge reached the window";
    EXPECT_EQ(at(window->icon_rgba, 0, 0), (Pixel{0x17, 0x8a, 0x8f, 255}));
    // This point lies inside the badge's quarter, and averaging equal opaque pixels returns the
    // same grey.
    EXPECT_EQ(at(window->icon_rgba, 20, 20), (Pixel{200, 200, 200, 255}));

    ASSERT_TRUE(set_overlay({{"icon", nullptr}}));
    EXPECT_TRUE(window->icon_rgba.empty()) << "null restores the plain icon";
    // The label passes the permission check, but no window with that name was created, so the
    // error comes from the window lookup.
    auto elsewhere = set_overlay({{"icon", nullptr}}, "tray-preview");
    ASSERT_FALSE(elsewhere);
    EXPECT_EQ(elsewhere.error().code, "window_not_found");
}

} // namespace
} // namespace lurq::framework
