// The fuzzer runs the command table without an application, so the tray, preview, toast and quit states are
// never reached; these bodies only satisfy the linker and keep the toolkit and the framework out of the build.
#include "lib/quit_flow.hpp"
#include "lib/toasts/desktop_toasts.hpp"
#include "lib/tray/tray_alert.hpp"
#include "lib/tray/tray_preview.hpp"

namespace lurq::lib
{

void TrayAlertState::set_alert(bool) {}
void TrayPreviewState::set_payload(nlohmann::json) {}
nlohmann::json TrayPreviewState::payload() const
{
    return nullptr;
}
void on_tray_preview_mouse(framework::App&, bool) {}
void on_tray_preview_ready(framework::App&, double, double) {}
void open_tray_preview_conversation(framework::App&, const std::string&, const std::string&) {}
void ignore_tray_preview(framework::App&) {}
void DesktopToasts::show(const std::string&, const std::string&, ToastRoute) {}
void QuitFlow::flushed(framework::App&, std::string_view) {}

} // namespace lurq::lib
