#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace lurq::devserver::ws
{

/// One frame's text, shared by every socket it goes to (a fan-out serialises once).
using Frame = std::shared_ptr<const std::string>;

/// What the hub needs of a live socket. Both calls only queue work on the socket's strand, so they are safe from
/// any thread and never call back into the hub.
class Socket
{
  public:
    virtual ~Socket() = default;
    virtual void send(Frame frame) = 0;
    virtual void close() = 0;
};

struct SocketConfig
{
    int64_t heartbeat_interval_ms = 25000;
    bool answer_pings = true;
    int refuse_upgrades = 0;      // the next N upgrades are refused
    unsigned refuse_status = 503; // with this HTTP status
    /// A socket whose unsent frames pass this many bytes has stopped reading: it is closed (new sockets).
    int64_t queue_limit_bytes = 8 * 1024 * 1024;
};

/// A test rule for client "event" frames: the first rule whose `event` matches (empty matches any) decides.
struct EventRule
{
    std::string event;
    std::string nack_code;    // non-empty: answer "nack" with this code
    std::string nack_message; // optional text of the nack
    int64_t delay_ms = 0;     // wait before the answer
    bool silent = false;      // never answer
    int times = -1;           // how many frames it applies to; -1 = until cleared
};

struct SocketInfo
{
    std::string connection_id;
    std::string user_no;
    std::string client_type;
    std::string version;
    int64_t connected_at = 0;
    int64_t pings = 0;
    int64_t last_ping_at = 0;
    std::string app_state;
    int64_t events = 0;
};

/// A frame to write back, after `delay_ms`.
struct Reply
{
    std::string text;
    int64_t delay_ms = 0;
};

/// The per-user registry of realtime sockets and the rules of the socket protocol. Safe from any thread.
class Hub
{
  public:
    /// Registers a socket that passed its handshake; returns its connection id.
    std::string add(std::shared_ptr<Socket> socket, const std::string& user_no, const std::string& client_type,
                    const std::string& version, int64_t now_ms);
    void remove(const std::string& connection_id);

    std::string ready_frame(const std::string& connection_id, int64_t now_ms) const;

    /// Handles one text frame from a client: pings are counted (and answered unless switched off), client events
    /// are acked or nacked by their `msgId`, client acks are recorded. Malformed frames get nothing.
    std::vector<Reply> on_client_text(const std::string& connection_id, const std::string& text, int64_t now_ms);

    /// Sends an "event" frame to every socket of the user; `msg_id` empty means a fresh id, nullopt means none.
    nlohmann::json push(const std::string& user_no, const std::string& event, const nlohmann::json& data,
                        std::optional<std::string> msg_id, int64_t now_ms);

    /// One "event" frame with a fresh id, serialised once, to every socket of every listed user; returns how many
    /// sockets it went to.
    int push_many(const std::vector<std::string>& user_nos, const std::string& event, const nlohmann::json& data,
                  int64_t now_ms);

    /// Closes every socket of the user (all users when empty); returns how many.
    int drop(const std::string& user_no);

    /// Called before an upgrade: the status to refuse it with while refusals are left.
    std::optional<unsigned> take_refusal();

    SocketConfig config() const;
    void set_config(const SocketConfig& config);
    void set_event_rules(std::vector<EventRule> rules);
    std::vector<EventRule> event_rules() const;

    std::vector<SocketInfo> sockets() const;
    nlohmann::json acks() const;
    /// Pushed events (with an id) that some socket has not acknowledged yet, oldest first.
    nlohmann::json unacked() const;
    nlohmann::json presence(const std::string& user_no) const;

    /// Closes every socket and forgets rules, counters and acks.
    void reset();

    /// Lets go of every socket without touching it (their io_context is going away).
    void forget_all();

  private:
    struct Entry
    {
        std::shared_ptr<Socket> socket;
        SocketInfo info;
    };

    struct Unacked
    {
        std::string event;
        int64_t at = 0;
        std::set<std::string> connections;
    };

    std::string next_id(const char* prefix);
    std::vector<Reply> on_event(Entry& entry, const nlohmann::json& frame, int64_t now_ms);
    int fan_out(const std::vector<std::string>& user_nos, const std::string& event, const nlohmann::json& data,
                const std::string& msg_id, int64_t now_ms);
    void record_ack(const std::string& connection_id, const std::string& message_id);

    mutable std::mutex m_mutex;
    std::map<std::string, Entry> m_entries;
    std::unordered_map<std::string, std::set<std::string>> m_by_user;
    SocketConfig m_config;
    std::vector<EventRule> m_rules;
    std::deque<nlohmann::json> m_acks;
    std::unordered_map<std::string, Unacked> m_unacked;
    std::deque<std::string> m_unacked_order;
    size_t m_unacked_pairs = 0;
    uint64_t m_counter = 0;
    int64_t m_seq = 0;
};

} // namespace lurq::devserver::ws
