#pragma once

#include <string>
#include <string_view>

#include "util/result.hpp"

namespace lurq::framework::plugins
{

/// Checks a detached Ed25519 signature in the two-line key and signature file format over the exact bytes
/// `data`.
///
/// `public_key_setting`: standard base64 of the public-key file (a comment line, then a line holding base64
/// of "Ed", an 8-byte key id and the 32-byte key). `signature`: the signature file (a comment line, then base64
/// of "Ed" or "ED", the key id and the 64-byte signature; optionally a "trusted comment:" line and its global
/// signature, which must verify too), as text or as standard base64 of that text. "ED" signs the BLAKE2b-512
/// digest of the data, "Ed" the data itself.
///
/// Errors: "invalid_key" (empty or malformed key), "invalid_signature" (malformed signature), "key_mismatch"
/// (signed by another key id), "signature_mismatch" (the bytes or the comment do not verify). Safe from any thread.
util::result<void> verify_update_signature(std::string_view data, std::string_view signature,
                                           std::string_view public_key_setting);

} // namespace lurq::framework::plugins
