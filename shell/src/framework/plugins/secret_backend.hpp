#pragma once

#include <functional>
#include <optional>
#include <string>

#include "util/result.hpp"

namespace lurq::framework::plugins
{

/// Where named secrets live. Asynchronous: `done` runs exactly once on the main thread, possibly before the call
/// returns. Call from the main thread. Errors: "unavailable" (no such store answers), "storage_failed".
class SecretBackend
{
  public:
    using ReadDone = std::function<void(util::result<std::optional<std::string>>)>;
    using WriteDone = std::function<void(util::result<void>)>;

    virtual ~SecretBackend() = default;
    /// Starts connecting in the background so that the first call does not pay for it; never blocks, never fails
    /// (a store that cannot connect says so on its calls).
    virtual void prepare() {}
    /// nullopt when no value has that name.
    virtual void get(const std::string& name, ReadDone done) = 0;
    virtual void set(const std::string& name, const std::string& value, WriteDone done) = 0;
    /// Removing a missing name succeeds.
    virtual void remove(const std::string& name, WriteDone done) = 0;
};

} // namespace lurq::framework::plugins
