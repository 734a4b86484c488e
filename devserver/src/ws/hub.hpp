#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lurq::devserver::ws
{

/// What the hub needs of a live socket. Both calls only queue work on the socket's strand, so they are safe from
/// any thread and never call back into the hub.
class Socket
{
  public:
    virtual ~Socket() = default;
    virtual void send(std::string text) = 0;
    virtual void close() = 0;
};

struct SocketConfig
{
    int64_t heartbeat_interval_ms = 25000;
    bool answer_pings = true;
    int refuse_upgrades = 0;      // the next N upgrades are refused
    unsigned refuse_status = 503; // with this HTTP status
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

    std::string next_id(const char* prefix);
    std::vector<Reply> on_event(Entry& entry, const nlohmann::json& frame, int64_t now_ms);

    mutable std::mutex m_mutex;
    std::map<std::string, Entry> m_entries;
    SocketConfig m_config;
    std::vector<EventRule> m_rules;
    nlohmann::json m_acks = nlohmann::json::array();
    uint64_t m_counter = 0;
    int64_t m_seq = 0;
};

} // namespace lurq::devserver::ws
