#pragma once

#include <string_view>

namespace lurq::framework
{

/// What a page asked the web view for.
struct MediaRequest
{
    std::string_view window_label;
    /// The requesting page's address.
    std::string_view page_url;
    bool audio = false;
    bool video = false;
    /// Only the list of devices (no stream).
    bool device_info = false;
};

enum class MediaDecision : unsigned char
{
    Allow,
    Deny,
};

/// The camera or the microphone (and the list of devices) for the main window's own pages only; anything else,
/// camera and microphone together included, is denied. Safe from any thread.
MediaDecision decide_media_request(const MediaRequest& request);

} // namespace lurq::framework
