#pragma once

#include "framework/plugins/window_attention_plugin.hpp"

namespace lurq::platform
{

/// Sets the urgency hint on the toplevel whose widget name is the window label unless it has the focus; the
/// hint is cleared when the window gets the focus. Main thread only.
class GtkAttentionRequester : public framework::plugins::AttentionRequester
{
  public:
    util::result<void> request_user_attention(const std::string& window_label) override;
};

} // namespace lurq::platform
