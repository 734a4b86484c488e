#include "framework/plugins/secure_storage.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/bridge_args.hpp"

namespace lurq::framework::plugins
{
namespace
{

util::Error storage_error(const std::string& what, int error)
{
    return util::make_error("storage_failed",
                            what + ": " + std::strerror(error) + " (os error " + std::to_string(error) + ")");
}

} // namespace

bool is_valid_secret_name(std::string_view name)
{
    return !name.empty() && name.size() <= 128 &&
           std::all_of(name.begin(), name.end(),
                       [](char c)
                       {
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                  c == '.' || c == '_' || c == ':' || c == '-';
                       });
}

FileSecretStore::FileSecretStore(std::filesystem::path file) : m_file(std::move(file)) {}

util::result<nlohmann::json> FileSecretStore::load()
{
    std::ifstream in(m_file, std::ios::binary);
    if (!in)
    {
        return errno == ENOENT ? util::result<nlohmann::json>(nlohmann::json::object())
                               : util::result<nlohmann::json>(storage_error("cannot read " + m_file.string(), errno));
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    nlohmann::json values = nlohmann::json::parse(text, nullptr, false);
    if (values.is_discarded() || !values.is_object())
    {
        return util::make_error("storage_failed", "the secret file is damaged");
    }
    return values;
}

util::result<void> FileSecretStore::save(const nlohmann::json& values)
{
    const std::filesystem::path dir = m_file.parent_path();
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    if (chmod(dir.c_str(), 0700) != 0)
    {
        return storage_error("cannot protect " + dir.string(), errno);
    }
    std::string temporary = (dir / ("." + m_file.filename().string() + ".XXXXXX")).string();
    int fd = mkstemp(temporary.data()); // mkstemp creates the file with mode 0600
    if (fd < 0)
    {
        return storage_error("cannot write beside " + m_file.string(), errno);
    }
    const std::string text = values.dump();
    int error = 0;
    for (std::size_t done = 0; done < text.size() && error == 0;)
    {
        ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno != EINTR)
        {
            error = errno;
        }
        else if (written > 0)
        {
            done += static_cast<std::size_t>(written);
        }
    }
    if (error == 0 && (fchmod(fd, 0600) != 0 || fsync(fd) != 0))
    {
        error = errno;
    }
    close(fd);
    if (error == 0 && std::rename(temporary.c_str(), m_file.c_str()) != 0)
    {
        error = errno;
    }
    if (error != 0)
    {
        unlink(temporary.c_str());
        return storage_error("cannot write " + m_file.string(), error);
    }
    return util::success();
}

util::result<std::optional<std::string>> FileSecretStore::get(const std::string& name)
{
    std::lock_guard lock(m_mutex);
    auto values = load();
    if (!values)
    {
        return values.error();
    }
    auto found = values->find(name);
    if (found == values->end() || !found->is_string())
    {
        return std::optional<std::string>{};
    }
    return std::optional<std::string>{found->get<std::string>()};
}

util::result<void> FileSecretStore::set(const std::string& name, const std::string& value)
{
    std::lock_guard lock(m_mutex);
    auto values = load();
    if (!values)
    {
        return values.error();
    }
    (*values)[name] = value;
    return save(*values);
}

util::result<void> FileSecretStore::remove(const std::string& name)
{
    std::lock_guard lock(m_mutex);
    auto values = load();
    if (!values)
    {
        return values.error();
    }
    if (values->erase(name) == 0)
    {
        return util::success();
    }
    return save(*values);
}

SecureStoragePlugin::SecureStoragePlugin(std::shared_ptr<Bridge> bridge, std::shared_ptr<SecretBackend> backend)
    : m_backend(std::move(backend))
{
    std::weak_ptr<SecretBackend> weak = m_backend;
    auto read_name = [](const nlohmann::json& args, std::string_view operation) -> util::result<std::string>
    {
        auto name = arg_string(args, "name", operation);
        if (name && !is_valid_secret_name(*name))
        {
            return util::make_error("invalid_argument", "secret names are 1 to 128 of [A-Za-z0-9._:-]");
        }
        return name;
    };
    bridge->add_operation("secure_storage:get",
                          [weak, read_name](const nlohmann::json& args, const CallContext&, InvokeResolver reply)
                          {
                              auto name = read_name(args, "secure_storage:get");
                              auto backend = weak.lock();
                              if (!name || !backend)
                              {
                                  return reply(name ? util::make_error("unavailable") : name.error());
                              }
                              auto value = backend->get(*name);
                              if (!value)
                              {
                                  return reply(value.error());
                              }
                              reply(value->has_value() ? nlohmann::json(**value) : nlohmann::json(nullptr));
                          });
    bridge->add_operation("secure_storage:set",
                          [weak, read_name](const nlohmann::json& args, const CallContext&, InvokeResolver reply)
                          {
                              auto name = read_name(args, "secure_storage:set");
                              if (!name)
                              {
                                  return reply(name.error());
                              }
                              auto value = arg_string(args, "value", "secure_storage:set");
                              if (!value)
                              {
                                  return reply(value.error());
                              }
                              if (value->size() > max_value_bytes)
                              {
                                  return reply(util::make_error("invalid_argument", "secret value too large"));
                              }
                              auto backend = weak.lock();
                              if (!backend)
                              {
                                  return reply(util::make_error("unavailable"));
                              }
                              auto stored = backend->set(*name, *value);
                              reply(stored ? util::result<nlohmann::json>(nullptr) : stored.error());
                          });
    bridge->add_operation("secure_storage:delete",
                          [weak, read_name](const nlohmann::json& args, const CallContext&, InvokeResolver reply)
                          {
                              auto name = read_name(args, "secure_storage:delete");
                              auto backend = weak.lock();
                              if (!name || !backend)
                              {
                                  return reply(name ? util::make_error("unavailable") : name.error());
                              }
                              auto removed = backend->remove(*name);
                              reply(removed ? util::result<nlohmann::json>(nullptr) : removed.error());
                          });
}

} // namespace lurq::framework::plugins
