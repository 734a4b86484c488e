#pragma once

#include <memory>
#include <mutex>

#include "desktop_auth/stop_token.hpp"
#include "util/result.hpp"

namespace lurq::desktop_auth
{

/// The process's desktop sign-in state: a lock around the cancel sender of the pending sign-in. A stored sender
/// means a sign-in is pending. Safe from any thread; the lock is held only for moments.
class AuthState
{
  public:
    class PendingSignInGuard;

    AuthState();

    /// Idle to pending: stores a fresh cancel sender and hands back its guard, or "busy" when one is stored.
    util::result<PendingSignInGuard> begin_sign_in();

    /// Sends cancel to the pending sign-in; does nothing while idle.
    void cancel();

    bool pending() const;

  private:
    struct Shared
    {
        mutable std::mutex mutex;
        std::shared_ptr<CancelSignal> sender;
    };
    std::shared_ptr<Shared> m_shared;
};

/// Owned by the sign-in that began; removes the stored sender on every way out (return, unwinding, destruction).
/// Movable, not copyable; usable from any thread.
class AuthState::PendingSignInGuard
{
  public:
    PendingSignInGuard(PendingSignInGuard&& other) noexcept = default;
    PendingSignInGuard& operator=(PendingSignInGuard&&) = delete;
    PendingSignInGuard(const PendingSignInGuard&) = delete;
    ~PendingSignInGuard() { release(); }

    /// The receiving side: fired once cancel was sent.
    const CancelSignal& receiver() const { return *m_signal; }

    /// Removes the stored sender now (idempotent).
    void release();

  private:
    friend class AuthState;
    PendingSignInGuard(std::shared_ptr<Shared> shared, std::shared_ptr<CancelSignal> signal)
        : m_shared(std::move(shared)), m_signal(std::move(signal))
    {
    }

    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<CancelSignal> m_signal;
};

} // namespace lurq::desktop_auth
