#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "framework/bridge.hpp"
#include "framework/plugin.hpp"
#include "framework/plugins/file_secret_store.hpp"
#include "framework/plugins/secret_backend.hpp"

namespace lurq::framework::plugins
{

/// Names: 1 to 128 of letters, digits, ".", "_", ":" and "-".
bool is_valid_secret_name(std::string_view name);

/// Secure storage for the pages: "secure_storage:get" {name} (the value or null), "secure_storage:set"
/// {name, value} and "secure_storage:delete" {name}. The permission table grants it to "main" only. The bridge
/// answers when the store has finished; calls on one name run one after another in the order they came (a
/// sign-out's delete is never overtaken by an earlier set), calls on different names do not wait for each other.
class SecureStoragePlugin : public Plugin
{
  public:
    static constexpr std::size_t max_value_bytes = 1024 * 1024;

    SecureStoragePlugin(std::shared_ptr<Bridge> bridge, std::shared_ptr<SecretBackend> backend);
    std::string_view name() const override { return "secure-storage"; }
    /// Lets the store connect while the window and the page start: the page's first call is on its way to
    /// signed-in.
    util::result<void> initialize(App& app) override;

  private:
    class NameQueues;

    std::shared_ptr<SecretBackend> m_backend;
    std::shared_ptr<NameQueues> m_queues;
};

} // namespace lurq::framework::plugins
