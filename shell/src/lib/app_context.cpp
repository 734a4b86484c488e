/*
 * Fills a framework AppContext with the product's fixed values around a caller-supplied asset
 * table. The context describes one window, labelled "main", along with version, icons, updater
 * settings and permission tables.
 */
#include "lib/app_context.hpp"

#include "build_settings.hpp"

namespace lurq::lib
{

util::result<framework::AppContext> build_app_context(const framework::AssetTable* assets)
{
    framework::WindowConfig main;
    main.label = "main";
    main.page = "index.html";
    main.title = "Lurq";
    main.width = 1000;
    main.height = 720;
    main.min_width = 480;
    main.min_height = 600;
    main.web_view_args =
        "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection --disable-background-timer-throttling";

    framework::AppContext context;
    context.product_name = "Lurq";
    context.version = "1.11.1";
    context.identifier = app_identifier;
    // Moves `main` away, so every window field has to be set above this line; a later assignment
    // would not reach the context.
    context.windows.push_back(std::move(main));
    context.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                            "icons/icon.ico"};
    context.default_window_icon = default_window_icon();
    context.content_security_policy = std::nullopt;
    context.global_script_interface = true;
    context.updater.endpoints = {build_settings::updater_endpoint};
    context.updater.public_key = build_settings::updater_pubkey;
    context.permissions = framework::default_permission_tables();
    // Passed on as the bare pointer the caller gave, without a null check.
    context.assets = assets;
    return context;
}

} // namespace lurq::lib
