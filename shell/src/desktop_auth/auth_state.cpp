/*
 * Tracks a pending sign-in by whether a cancel signal is stored in a block that the state and its
 * guard share. begin_sign_in fills the slot, cancel fires the signal and the guard's release
 * empties the slot, all under one mutex.
 */
#include "desktop_auth/auth_state.hpp"

namespace lurq::desktop_auth
{

AuthState::AuthState() : m_shared(std::make_shared<Shared>()) {}

util::result<AuthState::PendingSignInGuard> AuthState::begin_sign_in()
{
    const std::lock_guard lock(m_shared->mutex);
    if (m_shared->sender)
        return util::make_error("busy", "another sign-in is pending");
    m_shared->sender = std::make_shared<CancelSignal>();
    return PendingSignInGuard(m_shared, m_shared->sender);
}

void AuthState::cancel()
{
    const std::lock_guard lock(m_shared->mutex);
    // Firing leaves the sender stored, so a new sign-in stays "busy" until the guard is released.
    if (m_shared->sender)
        m_shared->sender->fire();
}

bool AuthState::pending() const
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->sender != nullptr;
}

void AuthState::PendingSignInGuard::release()
{
    if (!m_shared)
        return;
    {
        const std::lock_guard lock(m_shared->mutex);
        // Only this guard's own sender is removed; a moved-from guard holds none.
        if (m_shared->sender == m_signal)
            m_shared->sender.reset();
    }
    // Without the block a second release returns at once; m_signal is kept, so receiver() still
    // works.
    m_shared.reset();
}

} // namespace lurq::desktop_auth
