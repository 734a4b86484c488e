#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "framework/asset_descriptor.hpp"
#include "util/result.hpp"

namespace lurq::framework
{

/// The web application's files, keyed by "/"-rooted path and stored as brotli streams. Immutable; every
/// method is safe from any thread. Lookup is one perfect-hash probe and one key comparison.
class AssetTable
{
  public:
    /// Views the descriptor's arrays without copying; they must outlive the table.
    explicit AssetTable(const AssetDescriptor& descriptor) noexcept : m_descriptor(descriptor) {}

    std::size_t size() const noexcept { return m_descriptor.entry_count; }

    /// Whether an entry has exactly this key; nothing is decompressed.
    bool contains(std::string_view key) const noexcept { return find(key) != nullptr; }

    /// The decompressed bytes of the entry with exactly this key, decompressed anew on every call;
    /// nullopt when there is no such key; error "asset_damaged" when the stored value does not decompress.
    util::result<std::optional<std::string>> get(std::string_view key) const;

    /// Calls f(std::string_view key, const util::result<std::string>& bytes) for every entry, in slot order.
    template <class F>
    void iterate(F&& f) const
    {
        for (const AssetSlot& slot : m_descriptor.slots)
        {
            if (slot.key_length == 0)
            {
                continue;
            }
            const util::result<std::string> bytes = decompress(slot);
            f(key_of(slot), bytes);
        }
    }

  private:
    const AssetSlot* find(std::string_view key) const noexcept;
    std::string_view key_of(const AssetSlot& slot) const noexcept;
    util::result<std::string> decompress(const AssetSlot& slot) const;

    AssetDescriptor m_descriptor;
};

} // namespace lurq::framework
