#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace lurq::devserver::im
{

/// A random sticker's draw for `kind` ("rps", "dice", "food") among the pictures the art generator made
/// (fixtures/art/lurq/meme/random/<kind>/<assetVersion>/<variant>.png and .webp): `result`, `label`, `variant`,
/// `assetVersion`, `url` (the play-once animation), `stillUrl`, `filename`, `mediaKind` "MOTION" and `mediaType`
/// "image/webp", addresses under `origin`. nullopt when the kind has no pictures.
std::optional<nlohmann::json> draw_random_sticker(const std::string& kind, const std::string& origin);

} // namespace lurq::devserver::im
