/*
 * Builds the script that gives a page its `invoke`, `listen` and `unlisten` functions. A few
 * constants are written in front of a fixed body, and the whole is wrapped in a function that runs
 * at once. In the page, `invoke` posts a keyed message and settles its promise from the `ok` field
 * of the reply. Beside it, `poll` keeps one events request open: a batch is delivered to the
 * listeners and the next request follows, a failure is retried after 1000 ms, and `null` stops the
 * loop.
 */
#include "framework/bridge_script.hpp"

#include <nlohmann/json.hpp>

#include "framework/bridge_message.hpp"

namespace lurq::framework
{
namespace
{

// Calls resolve with the value or reject with a string; events arrive as data through a request the page keeps
// open, never as script text.
constexpr std::string_view script_body = R"JS(
  if (window.top !== window || window.location.protocol + '//' + window.location.host !== ORIGIN) return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const invokeHandler = handlers && handlers[INVOKE];
  const eventsHandler = handlers && handlers[EVENTS];
  if (!invokeHandler || !eventsHandler) return;
  const postInvoke = invokeHandler.postMessage.bind(invokeHandler);
  const postEvents = eventsHandler.postMessage.bind(eventsHandler);
  const listeners = new Map();
  let nextListenerId = 1;
  const toText = (value) => (typeof value === 'string' ? value : String(value && value.message ? value.message : value));
  const invoke = (cmd, args) =>
    new Promise((resolve, reject) => {
      let message;
      try {
        message = { key: KEY, cmd: String(cmd), args: args === undefined ? {} : JSON.parse(JSON.stringify(args)) };
      } catch (error) {
        reject(toText(error));
        return;
      }
      postInvoke(message).then(
        (reply) => {
          if (reply && reply.ok === true) resolve(reply.value === undefined ? null : reply.value);
          else reject(reply && typeof reply.error === 'string' ? reply.error : 'invalid_reply');
        },
        (error) => reject(toText(error)),
      );
    });
  const listen = (event, handler) => {
    const id = nextListenerId++;
    listeners.set(id, { event: String(event), handler });
    return id;
  };
  const unlisten = (id) => {
    listeners.delete(id);
  };
  const deliver = (batch) => {
    for (const item of Array.isArray(batch) ? batch : []) {
      for (const entry of Array.from(listeners.values())) {
        if (entry.event !== item.name) continue;
        try {
          entry.handler({ event: item.name, payload: item.payload });
        } catch (error) {
          console.error(error);
        }
      }
    }
  };
  // This document's own id on the events channel: a newer document (after a reload) takes the channel, and this
  // one's request is then answered null, which ends its polling.
  const DOCUMENT = Array.from(crypto.getRandomValues(new Uint32Array(4)), (n) => n.toString(36)).join('-');
  const poll = () => {
    postEvents({ key: KEY, document: DOCUMENT }).then(
      (batch) => {
        if (batch === null) return;
        deliver(batch);
        poll();
      },
      () => setTimeout(poll, 1000),
    );
  };
  Object.defineProperty(window, GLOBAL, {
    value: Object.freeze({ invoke, listen, unlisten }),
    writable: false,
    enumerable: false,
    configurable: false,
  });
  poll();
)JS";

} // namespace

// The body refers to KEY, ORIGIN, INVOKE, EVENTS and GLOBAL as free names, so a constant renamed
// here must be renamed there too. Quotes in a value can't end its literal early: a key of ab"c is
// written as "ab\"c".
std::string bridge_script(std::string_view invoke_key, std::string_view page_origin)
{
    // Every value enters the script as a JSON literal written by the JSON writer.
    std::string script = "(() => {\n  const KEY = " + to_ascii_json(std::string(invoke_key)) +
                         ";\n  const ORIGIN = " + to_ascii_json(std::string(page_origin)) +
                         ";\n  const INVOKE = " + to_ascii_json(std::string(invoke_handler_name)) +
                         ";\n  const EVENTS = " + to_ascii_json(std::string(events_handler_name)) +
                         ";\n  const GLOBAL = " + to_ascii_json(std::string(bridge_global_name)) + ";";
    // The body leaves early with `return` in a foreign frame or when a handler is absent. That is
    // legal only inside the function opened above; at the top level of a script it would be a
    // syntax error and nothing would run.
    script += script_body;
    // Closes the function and calls it; without the call the bridge would never be defined.
    script += "})();\n";
    return script;
}

} // namespace lurq::framework
