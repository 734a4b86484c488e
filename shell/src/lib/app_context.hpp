#pragma once

#include "framework/app_context.hpp"
#include "util/result.hpp"

namespace lurq::lib
{

/// The application identifier: the sender of notifications and the name of the installed .desktop file.
inline constexpr const char* app_identifier = "com.mareltrove.overseas.lurq.desktop";

/// The product's fixed context around the linked-in asset table. Fails only by exhausting memory, which
/// surfaces as std::bad_alloc.
util::result<framework::AppContext> build_app_context(const framework::AssetTable* assets);

/// The 32 x 32 RGBA default window icon linked into the executable.
framework::RgbaImage default_window_icon();

} // namespace lurq::lib
