#pragma once

#include "framework/plugins/opener_plugin.hpp"

namespace lurq::platform
{

/// Opens addresses with the desktop's default handler (what xdg-open does). Main thread only.
class GioUrlLauncher : public framework::plugins::UrlLauncher
{
  public:
    util::result<void> open_url(const std::string& url) override;
    /// GNOME's notification panel when gnome-control-center is installed; elsewhere nothing.
};

} // namespace lurq::platform
