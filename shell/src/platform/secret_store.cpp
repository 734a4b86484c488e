/*
 * Keeps named secrets in the desktop keyring through libsecret's asynchronous calls, with a file
 * store behind it. Each operation puts its completion and a schema reference into a heap record
 * and passes that as callback data; the callback takes the record back and settles it with the
 * outcome. A write goes through three callbacks (service, default collection, store) that hand one
 * record along. The callbacks touch only their record, not the store object, so they can run after
 * it is destroyed.
 */
#include "platform/secret_store.hpp"

#include <libsecret/secret.h>

#include "framework/logging.hpp"
#include "framework/plugins/keyring_first_store.hpp"

namespace lurq::platform
{

/// libsecret reads the schema when a call starts; each call keeps its own reference until it completes anyway.
struct SecretSchemaHolder
{
    // schema.name points into this object's own string, so a copied or moved holder would carry a
    // pointer into the old one. Building it in place with make_shared and sharing the pointer
    // keeps that address valid.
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
    // Keeps the schema alive for the call even when the store that started it is gone.
    std::shared_ptr<const SecretSchemaHolder> schema;
    Done done;
};

// Takes over the error and frees it; a null error gets a general message. The text is copied first
// because it is freed along with the error.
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
    // No value without an error means there is no such item, which is a success with an empty
    // optional.
    std::optional<std::string> found;
    if (value != nullptr)
    {
        found = std::string(value);
        // libsecret allocated the value, so its own free function must release it, after the copy.
        secret_password_free(value);
    }
    settle(call->done, util::result<std::optional<std::string>>(std::move(found)));
}

/// A write goes to the default collection only when there is one: asking libsecret to store into a missing one
/// would have the keyring prompt the person to create a keyring (and the call would wait for that), so a keyring
/// without a default collection counts as no keyring and the file takes the value.
struct StoreCall
{
    std::shared_ptr<const SecretSchemaHolder> schema;
    framework::plugins::SecretBackend::WriteDone done;
    // A reference of its own: the second and third steps start from callbacks, possibly after the
    // store has been destroyed and dropped its reference.
    GCancellable* cancellable;
    std::string label;
    std::string value;
    std::string name;
    std::string profile;
    ~StoreCall() { g_object_unref(cancellable); }
};

void on_store(GObject*, GAsyncResult* result, gpointer data);

void on_default_collection(GObject*, GAsyncResult* result, gpointer data)
{
    std::unique_ptr<StoreCall> call(static_cast<StoreCall*>(data));
    GError* error = nullptr;
    SecretCollection* collection = secret_collection_for_alias_finish(result, &error);
    if (collection == nullptr)
    {
        // No collection and no error means that the default alias points nowhere.
        if (error == nullptr)
        {
            return settle(call->done, util::result<void>(util::make_error("unavailable", "the keyring has no default "
                                                                                         "collection")));
        }
        return settle(call->done, util::result<void>(keyring_error(error)));
    }
    g_object_unref(collection);
    // The record must leave the unique_ptr before the next call, or it would be deleted on return
    // while on_store still needs it.
    StoreCall* store = call.release();
    secret_password_store(&store->schema->schema, SECRET_COLLECTION_DEFAULT, store->label.c_str(), store->value.c_str(),
                          store->cancellable, on_store, store, "name", store->name.c_str(), "profile",
                          store->profile.c_str(), nullptr);
}

void on_service(GObject*, GAsyncResult* result, gpointer data)
{
    std::unique_ptr<StoreCall> call(static_cast<StoreCall*>(data));
    GError* error = nullptr;
    SecretService* service = secret_service_get_finish(result, &error);
    if (service == nullptr)
    {
        return settle(call->done, util::result<void>(keyring_error(error)));
    }
    StoreCall* next = call.release();
    secret_collection_for_alias(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, next->cancellable,
                                on_default_collection, next);
    g_object_unref(service);
}

void on_store(GObject*, GAsyncResult* result, gpointer data)
{
    std::unique_ptr<StoreCall> call(static_cast<StoreCall*>(data));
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
    // The return value is also FALSE when nothing matched, so only the error decides: removing a
    // name that is not stored succeeds.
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
    // Cancelling comes first, while this reference still holds the object; the pending callbacks
    // then arrive through the event loop and free their records.
    g_cancellable_cancel(cancellable_of(m_cancellable));
    g_object_unref(cancellable_of(m_cancellable));
}

void SecretServiceStore::prepare()
{
    // A lookup does libsecret's one-time work (connection, service, the session secrets travel in); no item has an
    // empty name, so the answer is always nothing and is dropped.
    get("", [](util::result<std::optional<std::string>>) {});
}

void SecretServiceStore::get(const std::string& name, ReadDone done)
{
    auto* call = new Call<ReadDone>{m_schema, std::move(done)};
    // The trailing arguments are name and value pairs that must match the schema's attributes and
    // end with nullptr.
    secret_password_lookup(&m_schema->schema, cancellable_of(m_cancellable), on_lookup, call, "name", name.c_str(),
                           "profile", m_profile.c_str(), nullptr);
}

void SecretServiceStore::set(const std::string& name, const std::string& value, WriteDone done)
{
    // The label is only what a keyring viewer shows ("Lurq: token" for the name "token"); lookups
    // go by the two attributes.
    auto* call = new StoreCall{
        m_schema, std::move(done), G_CANCELLABLE(g_object_ref(m_cancellable)), "Lurq: " + name, value, name, m_profile};
    secret_service_get(SECRET_SERVICE_NONE, call->cancellable, on_service, call);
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
    // Both stores are bound to the same profile folder: its path is the keyring's "profile"
    // attribute and the root of the file paths.
    return std::make_shared<framework::plugins::KeyringFirstStore>(
        std::make_shared<SecretServiceStore>(identifier, profile_dir.string()),
        std::make_shared<framework::plugins::FileSecretStore>(profile_dir / "secrets" / "secure-storage.json",
                                                              profile_dir / "secure-storage.json"));
}

} // namespace lurq::platform
