/*
 * Runs a context builder on a pthread whose stack size the caller chooses, and waits for it. The
 * result travels back through a Job on the caller's stack.
 */
#include "lib/context_thread.hpp"

#include <cstring>
#include <exception>
#include <optional>

#include <pthread.h>

namespace lurq::lib
{
namespace
{

struct Job
{
    const ContextBuilder* build;
    std::optional<util::result<framework::AppContext>> outcome;
};

// No exception may leave a thread's start function, as that would end the process; both handlers
// turn it into an error outcome.
void* run_job(void* raw)
{
    auto* job = static_cast<Job*>(raw);
    try
    {
        job->outcome.emplace((*job->build)());
    }
    catch (const std::exception& failure)
    {
        job->outcome.emplace(util::make_error("context_failed", failure.what()));
    }
    catch (...)
    {
        job->outcome.emplace(util::make_error("context_failed", "unknown failure"));
    }
    return nullptr;
}

} // namespace

util::result<framework::AppContext> build_on_context_thread(const ContextBuilder& build, std::size_t stack_bytes)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
    {
        return util::make_error("thread_failed", "cannot prepare the context thread");
    }
    Job job{&build, std::nullopt};
    // Pthread calls return their error number instead of setting errno, so `status` keeps it for
    // the message below.
    int status = pthread_attr_setstacksize(&attributes, stack_bytes);
    pthread_t thread{};
    if (status == 0)
    {
        status = pthread_create(&thread, &attributes, run_job, &job);
    }
    pthread_attr_destroy(&attributes);
    if (status != 0)
    {
        return util::make_error("thread_failed",
                                std::string("cannot start the context thread: ") + std::strerror(status));
    }
    // `job` and `build` belong to the caller's frame, so the join must come before any return once
    // the thread runs. It also makes reading `outcome` free of races.
    pthread_join(thread, nullptr);
    return std::move(*job.outcome);
}

} // namespace lurq::lib
