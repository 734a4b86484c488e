/*
 * Keeps named secrets as one JSON object in a private file. read, write and erase take the mutex,
 * load the whole object from disk and, when it changes, pass it to save, so no copy stays in
 * memory between calls. load first tries once to move a legacy file into place, and save first
 * makes sure the folder is private. get, set and remove wrap these and run their callback before
 * they return.
 */
#include "framework/plugins/file_secret_store.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/logging.hpp"
#include "framework/private_dir.hpp"

namespace lurq::framework::plugins
{
namespace
{

// The error number is a parameter so that a caller can keep errno from before a close or unlink
// that may overwrite it.
util::Error storage_error(const std::string& what, int error)
{
    return util::make_error("storage_failed",
                            what + ": " + std::strerror(error) + " (os error " + std::to_string(error) + ")");
}

// lstat does not follow links, so a dangling link counts as present and adopt_legacy_file will not
// rename over it.
bool present(const std::filesystem::path& path)
{
    struct stat info
    {
    };
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

FileSecretStore::FileSecretStore(std::filesystem::path file, std::filesystem::path legacy_file)
    : m_file(std::move(file)), m_legacy_file(std::move(legacy_file))
{
}

util::result<void> FileSecretStore::prepare_folder()
{
    const std::filesystem::path dir = m_file.parent_path();
    if (auto made = make_private_dirs(dir.parent_path()); !made)
    {
        return util::make_error("storage_failed", made.error().message);
    }
    // An existing entry is accepted for now; the checks on the opened folder below decide whether
    // it will do.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    {
        return storage_error("cannot create " + dir.string(), errno);
    }
    // The folder is ours alone; a link or someone else's folder in its place is refused, not followed.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
    {
        return storage_error("cannot open " + dir.string(), errno);
    }
    struct stat info
    {
    };
    // The checks use the descriptor, so the folder examined is the one whose mode is changed. Each
    // step runs only while error is 0, which keeps the first failure and still reaches close.
    int error = ::fstat(fd, &info) != 0 ? errno : 0;
    if (error == 0 && info.st_uid != ::geteuid())
    {
        error = EPERM;
    }
    if (error == 0 && (info.st_mode & 0777) != 0700 && ::fchmod(fd, 0700) != 0)
    {
        error = errno;
    }
    ::close(fd);
    if (error != 0)
    {
        return storage_error("cannot keep " + dir.string() + " private", error);
    }
    return util::success();
}

void FileSecretStore::adopt_legacy_file()
{
    if (m_legacy_checked)
    {
        return;
    }
    // Set before the attempt, so a failed move is not tried again by this object. The callers of
    // load hold the mutex, which also guards this flag.
    m_legacy_checked = true;
    // The order matters: the folder is prepared only when there is a legacy file to move and no
    // current file that the rename would replace.
    if (m_legacy_file.empty() || !present(m_legacy_file) || present(m_file) || !prepare_folder())
    {
        return;
    }
    if (std::rename(m_legacy_file.c_str(), m_file.c_str()) != 0)
    {
        app_log()->warn("cannot move {} into {}: {}", m_legacy_file.string(), m_file.parent_path().string(),
                        std::strerror(errno));
    }
}

util::result<nlohmann::json> FileSecretStore::load()
{
    adopt_legacy_file();
    std::ifstream in(m_file, std::ios::binary);
    if (!in)
    {
        // A missing file is an empty store, so the first write starts from {}. Other failures must
        // stay errors: taken as empty, they would let the next save replace the stored secrets.
        return errno == ENOENT ? util::result<nlohmann::json>(nlohmann::json::object())
                               : util::result<nlohmann::json>(storage_error("cannot read " + m_file.string(), errno));
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The false argument turns parse exceptions off and yields a discarded value instead. An empty
    // file ends there too, since empty text is not valid JSON.
    nlohmann::json values = nlohmann::json::parse(text, nullptr, false);
    if (values.is_discarded() || !values.is_object())
    {
        return util::make_error("storage_failed", "the secret file is damaged");
    }
    return values;
}

util::result<void> FileSecretStore::save(const nlohmann::json& values)
{
    if (auto prepared = prepare_folder(); !prepared)
    {
        return prepared;
    }
    const std::filesystem::path dir = m_file.parent_path();
    // The temporary file is in the target's folder because rename does not work across file
    // systems. For "s.json" the template is ".s.json.XXXXXX", and mkstemp writes the chosen name
    // back into the string.
    std::string temporary = (dir / ("." + m_file.filename().string() + ".XXXXXX")).string();
    int fd = mkstemp(temporary.data()); // mkstemp creates the file with mode 0600
    if (fd < 0)
    {
        return storage_error("cannot write beside " + m_file.string(), errno);
    }
    const std::string text = values.dump();
    int error = 0;
    // write may take only part of the text. With 10 bytes and a first write of 6, the next call
    // starts at byte 6 with 4 left; an interrupted call changes nothing and is repeated.
    for (std::size_t done = 0; done < text.size() && error == 0;)
    {
        ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno != EINTR)
        {
            error = errno;
        }
        else if (written > 0)
        {
            done += static_cast<std::size_t>(written);
        }
    }
    // The data is flushed before the rename, so the final name does not come to point at content
    // that is not yet on disk.
    if (error == 0 && (::fchmod(fd, 0600) != 0 || ::fsync(fd) != 0))
    {
        error = errno;
    }
    ::close(fd);
    if (error == 0 && std::rename(temporary.c_str(), m_file.c_str()) != 0)
    {
        error = errno;
    }
    if (error != 0)
    {
        ::unlink(temporary.c_str());
        return storage_error("cannot write " + m_file.string(), error);
    }
    return util::success();
}

util::result<std::optional<std::string>> FileSecretStore::read(const std::string& name)
{
    std::lock_guard lock(m_mutex);
    auto values = load();
    if (!values)
    {
        return values.error();
    }
    auto found = values->find(name);
    // A value that is not a string reads as absent, not as an error.
    if (found == values->end() || !found->is_string())
    {
        return std::optional<std::string>{};
    }
    return std::optional<std::string>{found->get<std::string>()};
}

util::result<void> FileSecretStore::write(const std::string& name, const std::string& value)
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

util::result<bool> FileSecretStore::erase(const std::string& name)
{
    std::lock_guard lock(m_mutex);
    auto values = load();
    if (!values)
    {
        return values.error();
    }
    // Nothing was removed, so the file is left untouched.
    if (values->erase(name) == 0)
    {
        return false;
    }
    if (auto saved = save(*values); !saved)
    {
        return saved.error();
    }
    return true;
}

void FileSecretStore::get(const std::string& name, ReadDone done)
{
    done(read(name));
}

void FileSecretStore::set(const std::string& name, const std::string& value, WriteDone done)
{
    done(write(name, value));
}

void FileSecretStore::remove(const std::string& name, WriteDone done)
{
    auto erased = erase(name);
    done(erased ? util::success() : util::result<void>(erased.error()));
}

} // namespace lurq::framework::plugins
