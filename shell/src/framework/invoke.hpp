#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "util/result.hpp"

namespace lurq::framework
{

class App;

/// One page call of a named command with its JSON arguments.
struct Invocation
{
    std::string command;
    nlohmann::json args = nlohmann::json::object();
    std::string window_label; // the calling window
};

/// Settles one invocation exactly once: a value resolves the page's promise, an error rejects it with the
/// error's code. May be called later (asynchronous commands) and from any thread: the bridge answers the page on
/// the main thread, at once when called there.
using InvokeResolver = std::function<void(util::result<nlohmann::json>)>;

/// The application's command table behind the bridge. Runs on the main thread.
using CommandDispatcher = std::function<void(App& app, Invocation call, InvokeResolver resolve)>;

} // namespace lurq::framework
