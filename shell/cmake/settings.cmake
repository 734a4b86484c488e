# Build settings that are not secrets live here; secrets (the Google client id and secret) come from the
# environment or the cache at configure time and are never committed.
set(LURQ_UPDATER_ENDPOINT "https://lurq.mareltrove.com/downloads/latest.json" CACHE STRING "Update feed URL")
set(LURQ_UPDATER_PUBKEY "" CACHE STRING "Updater public key: base64 of the two-line Ed25519 public-key file")
set(LURQ_GOOGLE_CLIENT_ID "$ENV{LURQ_GOOGLE_CLIENT_ID}" CACHE STRING "Desktop Google sign-in client id")
set(LURQ_GOOGLE_CLIENT_SECRET "$ENV{LURQ_GOOGLE_CLIENT_SECRET}" CACHE STRING "Desktop Google sign-in client secret")
mark_as_advanced(LURQ_GOOGLE_CLIENT_SECRET)
set(LURQ_GENERATED_DIR "${CMAKE_CURRENT_BINARY_DIR}/generated")
file(MAKE_DIRECTORY "${LURQ_GENERATED_DIR}")
configure_file("${CMAKE_CURRENT_SOURCE_DIR}/cmake/build_settings.hpp.in" "${LURQ_GENERATED_DIR}/build_settings.hpp" @ONLY)
