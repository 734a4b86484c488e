#pragma once

#include <string>

#include "desktop_auth/sign_in_flow.hpp"

namespace lurq::desktop_auth
{

/// The opener for the authorization page: `system_opener`, except in a test build run with LURQ_TEST_BROWSER=fetch,
/// where it is the fetching double below (trusting LURQ_TEST_CA_FILE). A release build has no code that could
/// swap it.
UrlOpener select_url_opener(UrlOpener system_opener);

#ifdef LURQ_TEST_BUILD
/// Acts as a browser on the authorization page without one: fetches `url` over https (trusting `ca_file`, or the
/// system store when it is empty) and, when the page redirects to a loopback http address, follows that redirect
/// on a background thread while the caller goes on to listen for it. True when the page redirected to loopback.
bool fetch_authorization_page(const std::string& url, const std::string& ca_file);
#endif

} // namespace lurq::desktop_auth
