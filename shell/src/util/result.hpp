#pragma once

#include <cassert>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace lurq::util
{

/// A failure with a stable lower snake_case code ("not_found", "invalid_argument") for logic and a
/// message for people and logs.
struct Error
{
    std::string code;
    std::string message;
};

inline Error make_error(std::string code, std::string message = {})
{
    return Error{std::move(code), std::move(message)};
}

/// Holds either a value or an Error; the small expected-like type every fallible call returns.
template <class T>
class [[nodiscard]] result
{
  public:
    result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const noexcept { return m_state.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }

    T& value() &
    {
        assert(ok());
        return std::get<0>(m_state);
    }
    const T& value() const&
    {
        assert(ok());
        return std::get<0>(m_state);
    }
    T&& value() &&
    {
        assert(ok());
        return std::get<0>(std::move(m_state));
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Error& error() const
    {
        assert(!ok());
        return std::get<1>(m_state);
    }

  private:
    std::variant<T, Error> m_state;
};

/// result<void>: success carries nothing.
template <>
class [[nodiscard]] result<void>
{
  public:
    result() = default;
    result(Error error) : m_error(std::move(error)), m_failed(true) {}

    bool ok() const noexcept { return !m_failed; }
    explicit operator bool() const noexcept { return ok(); }
    const Error& error() const
    {
        assert(m_failed);
        return m_error;
    }

  private:
    Error m_error;
    bool m_failed = false;
};

inline result<void> success()
{
    return {};
}

} // namespace lurq::util
