/*
 * Serves named secrets to the pages by passing each call to the backend through a queue for its
 * name. A handler checks the arguments first, then queues a body that calls the backend; the
 * backend's callback replies and calls finished, which starts the next operation on that name. The
 * plugin owns backend and queues, while the handlers kept by the bridge hold only weak pointers to
 * them. Everything runs on the main thread, so there are no locks.
 */
#include "framework/plugins/secure_storage.hpp"

#include <algorithm>
#include <deque>
#include <map>
#include <utility>

#include "framework/bridge_args.hpp"
#include "framework/logging.hpp"

namespace lurq::framework::plugins
{

// Compares plain ASCII ranges, so the locale has no influence. "auth.token:1" passes; "a/b", "a
// b", an empty name and one of 129 characters do not.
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

/// One queue per name: an operation starts when the one before it on the same name has finished. Main thread
/// only; operations finish on the main thread too (SecretBackend's rule).
class SecureStoragePlugin::NameQueues : public std::enable_shared_from_this<NameQueues>
{
  public:
    using Finished = std::function<void()>;
    using Operation = std::function<void(Finished)>;

    // Queues first and then looks at busy, so an idle name starts its operation inside this call
    // and may even finish it. The queue reference must not be used after next, which can erase the
    // entry.
    void run(const std::string& name, Operation operation)
    {
        Queue& queue = m_queues[name];
        queue.waiting.push_back(std::move(operation));
        if (!queue.busy)
        {
            next(name);
        }
    }

  private:
    // busy is true from the start of an operation until its finished is called; waiting holds only
    // operations not yet started.
    struct Queue
    {
        bool busy = false;
        std::deque<Operation> waiting;
    };

    // Starts the oldest waiting operation. Called by run when the name is idle and by finished
    // when the previous operation is over, so one name never has two running.
    void next(const std::string& name)
    {
        auto found = m_queues.find(name);
        if (found == m_queues.end())
        {
            return;
        }
        // Dropping a drained queue keeps the map from growing with every name ever used.
        if (found->second.waiting.empty())
        {
            m_queues.erase(found);
            return;
        }
        // Taken out of the queue before it runs, because an operation that completes at once
        // re-enters next and may erase this entry; found must not be touched after the call.
        Operation operation = std::move(found->second.waiting.front());
        found->second.waiting.pop_front();
        found->second.busy = true;
        std::weak_ptr<NameQueues> weak = weak_from_this();
        // The weak pointer makes a late completion harmless once the queues are gone. The flag is
        // shared by all copies of the callback, so only the first call counts: if an operation
        // calls finished and then throws, the call in the catch block does nothing and no
        // operation is skipped ahead.
        auto finished = [weak, name, once = std::make_shared<bool>(false)]
        {
            auto self = weak.lock();
            if (!self || std::exchange(*once, true))
            {
                return;
            }
            // Cleared before next, which either sets it again for the following operation or
            // erases the empty queue.
            self->m_queues[name].busy = false;
            self->next(name);
        };
        // This may run inside a store's completion callback: nothing may escape, and the queue must go on.
        try
        {
            operation(finished);
        }
        catch (const std::exception& failure)
        {
            app_log()->error("secure storage: an operation failed: {}", failure.what());
            finished();
        }
        catch (...)
        {
            app_log()->error("secure storage: an operation failed");
            finished();
        }
    }

    std::map<std::string, Queue> m_queues;
};

namespace
{

// A failure from arg_string passes through unchanged; the character and length rule is applied
// only to a name that was read.
util::result<std::string> read_name(const nlohmann::json& args, std::string_view operation)
{
    auto name = arg_string(args, "name", operation);
    if (name && !is_valid_secret_name(*name))
    {
        return util::make_error("invalid_argument", "secret names are 1 to 128 of [A-Za-z0-9._:-]");
    }
    return name;
}

// A successful write or delete is answered with JSON null, a failure with the store's error.
util::result<nlohmann::json> written(const util::result<void>& outcome)
{
    return outcome ? util::result<nlohmann::json>(nullptr) : util::result<nlohmann::json>(outcome.error());
}

} // namespace

util::result<void> SecureStoragePlugin::initialize(App&)
{
    m_backend->prepare();
    return util::success();
}

SecureStoragePlugin::SecureStoragePlugin(std::shared_ptr<Bridge> bridge, std::shared_ptr<SecretBackend> backend)
    : m_backend(std::move(backend)), m_queues(std::make_shared<NameQueues>())
{
    // The bridge keeps the handlers, so strong pointers here would keep the store and queues alive
    // after the plugin is gone.
    std::weak_ptr<SecretBackend> weak_backend = m_backend;
    std::weak_ptr<NameQueues> weak_queues = m_queues;
    // Checks the call, then queues `body` behind the earlier calls on the same name.
    auto queued = [weak_backend, weak_queues](const std::string& name, InvokeResolver& reply, auto body)
    {
        auto queues = weak_queues.lock();
        if (!queues || weak_backend.expired())
        {
            return reply(util::make_error("unavailable"));
        }
        queues->run(name,
                    [weak_backend, body, reply](NameQueues::Finished finished)
                    {
                        // Checked again because the plugin may have gone while the operation
                        // waited. The lock also keeps the backend alive during the body's call.
                        auto backend = weak_backend.lock();
                        if (!backend)
                        {
                            reply(util::make_error("unavailable"));
                            return finished();
                        }
                        // The body must see to it that finished is called on every path; otherwise
                        // later calls on this name would wait forever.
                        body(*backend, reply, finished);
                    });
    };
    bridge->add_operation(
        "secure_storage:get",
        [queued](const nlohmann::json& args, const CallContext&, InvokeResolver reply)
        {
            auto name = read_name(args, "secure_storage:get");
            if (!name)
            {
                return reply(name.error());
            }
            queued(*name, reply,
                   [name = *name](SecretBackend& backend, InvokeResolver reply, NameQueues::Finished finished)
                   {
                       backend.get(name,
                                   [reply, finished](util::result<std::optional<std::string>> value)
                                   {
                                       if (!value)
                                       {
                                           reply(value.error());
                                       }
                                       else
                                       {
                                           // A missing name answers null, while a stored empty
                                           // string answers "", so the page can tell them apart.
                                           reply(value->has_value() ? nlohmann::json(**value)
                                                                    : nlohmann::json(nullptr));
                                       }
                                       // Called after the reply, so this answer is given before
                                       // the next operation on the name starts.
                                       finished();
                                   });
                   });
        });
    bridge->add_operation("secure_storage:set",
                          [queued](const nlohmann::json& args, const CallContext&, InvokeResolver reply)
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
                              // size() counts bytes, not characters: 1048576 passes and 1048577 is
                              // refused, before the call takes a place in the queue.
                              if (value->size() > max_value_bytes)
                              {
                                  return reply(util::make_error("invalid_argument", "secret value too large"));
                              }
                              queued(*name, reply,
                                     [name = *name, value = *value](SecretBackend& backend, InvokeResolver reply,
                                                                    NameQueues::Finished finished)
                                     {
                                         backend.set(name, value,
                                                     [reply, finished](util::result<void> stored)
                                                     {
                                                         reply(written(stored));
                                                         finished();
                                                     });
                                     });
                          });
    bridge->add_operation(
        "secure_storage:delete",
        [queued](const nlohmann::json& args, const CallContext&, InvokeResolver reply)
        {
            auto name = read_name(args, "secure_storage:delete");
            if (!name)
            {
                return reply(name.error());
            }
            queued(*name, reply,
                   [name = *name](SecretBackend& backend, InvokeResolver reply, NameQueues::Finished finished)
                   {
                       backend.remove(name,
                                      [reply, finished](util::result<void> removed)
                                      {
                                          reply(written(removed));
                                          finished();
                                      });
                   });
        });
}

} // namespace lurq::framework::plugins
