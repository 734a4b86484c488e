#include "platform/secret_store.hpp"

#include <libsecret/secret.h>

#include "framework/logging.hpp"

namespace lurq::platform
{
namespace
{

util::Error secret_error(GError* error)
{
    std::string message = error != nullptr ? error->message : "secret service failed";
    g_clear_error(&error);
    return util::make_error("storage_failed", message);
}

} // namespace

SecretServiceStore::SecretServiceStore(std::string identifier)
    : m_schema_name(identifier + ".SecureStorage"), m_label_prefix("Lurq: ")
{
}

// Schemas are plain structs; building one per call keeps the name owned by this object.
#define LURQ_SCHEMA(var)                                                                                               \
    const SecretSchema var = {m_schema_name.c_str(),                                                                   \
                              SECRET_SCHEMA_NONE,                                                                      \
                              {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},   \
                              0,                                                                                       \
                              nullptr,                                                                                 \
                              nullptr,                                                                                 \
                              nullptr,                                                                                 \
                              nullptr,                                                                                 \
                              nullptr,                                                                                 \
                              nullptr,                                                                                 \
                              nullptr}

bool SecretServiceStore::service_available()
{
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (service == nullptr)
    {
        g_clear_error(&error);
        return false;
    }
    // A keyring that is only activatable has no default collection until someone unlocks it; storing would fail.
    SecretCollection* collection =
        secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    g_clear_error(&error);
    g_object_unref(service);
    if (collection == nullptr)
    {
        return false;
    }
    g_object_unref(collection);
    return true;
}

util::result<std::optional<std::string>> SecretServiceStore::get(const std::string& name)
{
    LURQ_SCHEMA(schema);
    GError* error = nullptr;
    gchar* value = secret_password_lookup_sync(&schema, nullptr, &error, "name", name.c_str(), nullptr);
    if (error != nullptr)
    {
        return secret_error(error);
    }
    if (value == nullptr)
    {
        return std::optional<std::string>{};
    }
    std::string copy(value);
    secret_password_free(value);
    return std::optional<std::string>{std::move(copy)};
}

util::result<void> SecretServiceStore::set(const std::string& name, const std::string& value)
{
    LURQ_SCHEMA(schema);
    GError* error = nullptr;
    const std::string label = m_label_prefix + name;
    if (!secret_password_store_sync(&schema, SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), nullptr, &error,
                                    "name", name.c_str(), nullptr))
    {
        return secret_error(error);
    }
    return util::success();
}

util::result<void> SecretServiceStore::remove(const std::string& name)
{
    LURQ_SCHEMA(schema);
    GError* error = nullptr;
    secret_password_clear_sync(&schema, nullptr, &error, "name", name.c_str(), nullptr);
    if (error != nullptr)
    {
        return secret_error(error);
    }
    return util::success();
}

std::shared_ptr<framework::plugins::SecretBackend> make_secret_backend(const std::string& identifier,
                                                                       const std::filesystem::path& data_home)
{
    if (SecretServiceStore::service_available())
    {
        return std::make_shared<SecretServiceStore>(identifier);
    }
    framework::app_log()->warn("no secret store found; secrets are kept in a private file under {}",
                               data_home.string());
    return std::make_shared<framework::plugins::FileSecretStore>(data_home / "secure-storage.json");
}

} // namespace lurq::platform
