#pragma once

#include <cstddef>
#include <functional>

#include "framework/app_context.hpp"
#include "util/result.hpp"

namespace lurq::lib
{

inline constexpr std::size_t context_thread_stack_bytes = 8 * 1024 * 1024;

using ContextBuilder = std::function<util::result<framework::AppContext>()>;

/// Runs `build` on a thread of its own with a `stack_bytes` stack and joins it. Fails with "thread_failed"
/// when the thread cannot start and with "context_failed" when `build` throws.
util::result<framework::AppContext> build_on_context_thread(const ContextBuilder& build,
                                                            std::size_t stack_bytes = context_thread_stack_bytes);

} // namespace lurq::lib
