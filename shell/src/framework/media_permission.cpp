#include "framework/media_permission.hpp"

#include "framework/page_scheme.hpp"

namespace lurq::framework
{

MediaDecision decide_media_request(const MediaRequest& request)
{
    if (request.window_label != "main")
    {
        return MediaDecision::Deny;
    }
    // The origin followed by the path, so "lurq-app://localhost.evil" does not pass as ours.
    const std::string_view url = request.page_url;
    if (url.size() <= page_origin.size() || url.substr(0, page_origin.size()) != page_origin ||
        url[page_origin.size()] != '/')
    {
        return MediaDecision::Deny;
    }
    if (request.device_info)
    {
        return MediaDecision::Allow;
    }
    // the camera (QR scan) or the microphone (voice messages); nothing asks for both at once
    return request.video != request.audio ? MediaDecision::Allow : MediaDecision::Deny;
}

} // namespace lurq::framework
