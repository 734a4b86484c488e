#include "platform/secret_store.hpp"

#include <libsecret/secret.h>

#include "framework/logging.hpp"
#include "framework/plugins/keyring_first_store.hpp"

namespace lurq::platform
{

/// libsecret reads the schema when a call starts; each call keeps its own reference until it completes anyway.
struct SecretSchemaHolder
{
    explicit SecretSchemaHolder(std::string schema_name) : name(std::move(schema_name))
    {
        schema.name = name.c_str();
        schema.flags = SECRET_SCHEMA_NONE;
        schema.attributes[0] = {"name", SECRET_SCHEMA_ATTRIBUTE_STRING};
        schema.attributes[1] = {"profile", SECRET_SCHEMA_ATTRIBUTE_STRING};
        schema.attributes[2] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
    }
    std::string name;
    SecretSchema schema{};
};

namespace
{

template <class Done>
struct Call
{
    std::shared_ptr<const SecretSchemaHolder> schema;
    Done done;
};

util::Error keyring_error(GError* error)
{
    std::string message = error != nullptr ? error->message : "the secret service failed";
    g_clear_error(&error);
    return util::make_error("unavailable", message);
}

/// Runs a completion on the event loop: nothing may be thrown back into GLib.
template <class Done, class Value>
void settle(Done& done, Value value)
{
    try
    {
        done(std::move(value));
    }
    catch (const std::exception& failure)
    {
        framework::app_log()->error("secure storage: a completion failed: {}", failure.what());
    }
    catch (...)
    {
        framework::app_log()->error("secure storage: a completion failed");
    }
}

void on_lookup(GObject*, GAsyncResult* result, gpointer data)
{
    std::unique_ptr<Call<framework::plugins::SecretBackend::ReadDone>> call(
        static_cast<Call<framework::plugins::SecretBackend::ReadDone>*>(data));
    GError* error = nullptr;
    gchar* value = secret_password_lookup_finish(result, &error);
    if (error != nullptr)
    {
        return settle(call->done, util::result<std::optional<std::string>>(keyring_error(error)));
    }
    std::optional<std::string> found;
    if (value != nullptr)
    {
        found = std::string(value);
        secret_password_free(value);
    }
    settle(call->done, util::result<std::optional<std::string>>(std::move(found)));
}

void on_store(GObject*, GAsyncResult* result, gpointer data)
{
    std::unique_ptr<Call<framework::plugins::SecretBackend::WriteDone>> call(
        static_cast<Call<framework::plugins::SecretBackend::WriteDone>*>(data));
    GError* error = nullptr;
    if (!secret_password_store_finish(result, &error))
    {
        return settle(call->done, util::result<void>(keyring_error(error)));
    }
    settle(call->done, util::success());
}

void on_clear(GObject*, GAsyncResult* result, gpointer data)
{
    std::unique_ptr<Call<framework::plugins::SecretBackend::WriteDone>> call(
        static_cast<Call<framework::plugins::SecretBackend::WriteDone>*>(data));
    GError* error = nullptr;
    secret_password_clear_finish(result, &error);
    if (error != nullptr)
    {
        return settle(call->done, util::result<void>(keyring_error(error)));
    }
    settle(call->done, util::success());
}

GCancellable* cancellable_of(void* pointer)
{
    return static_cast<GCancellable*>(pointer);
}

} // namespace

SecretServiceStore::SecretServiceStore(const std::string& identifier, std::string profile)
    : m_schema(std::make_shared<SecretSchemaHolder>(identifier + ".SecureStorage")),
      m_profile(std::move(profile)),
      m_cancellable(g_cancellable_new())
{
}

SecretServiceStore::~SecretServiceStore()
{
    g_cancellable_cancel(cancellable_of(m_cancellable));
    g_object_unref(cancellable_of(m_cancellable));
}

void SecretServiceStore::get(const std::string& name, ReadDone done)
{
    auto* call = new Call<ReadDone>{m_schema, std::move(done)};
    secret_password_lookup(&m_schema->schema, cancellable_of(m_cancellable), on_lookup, call, "name", name.c_str(),
                           "profile", m_profile.c_str(), nullptr);
}

void SecretServiceStore::set(const std::string& name, const std::string& value, WriteDone done)
{
    auto* call = new Call<WriteDone>{m_schema, std::move(done)};
    const std::string label = "Lurq: " + name;
    secret_password_store(&m_schema->schema, SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(),
                          cancellable_of(m_cancellable), on_store, call, "name", name.c_str(), "profile",
                          m_profile.c_str(), nullptr);
}

void SecretServiceStore::remove(const std::string& name, WriteDone done)
{
    auto* call = new Call<WriteDone>{m_schema, std::move(done)};
    secret_password_clear(&m_schema->schema, cancellable_of(m_cancellable), on_clear, call, "name", name.c_str(),
                          "profile", m_profile.c_str(), nullptr);
}

std::shared_ptr<framework::plugins::SecretBackend> make_secret_backend(const std::string& identifier,
                                                                       const std::filesystem::path& profile_dir)
{
    return std::make_shared<framework::plugins::KeyringFirstStore>(
        std::make_shared<SecretServiceStore>(identifier, profile_dir.string()),
        std::make_shared<framework::plugins::FileSecretStore>(profile_dir / "secrets" / "secure-storage.json",
                                                              profile_dir / "secure-storage.json"));
}

} // namespace lurq::platform
