#pragma once

#include <string>

#include "app/app.hpp"

namespace lurq::devserver::im
{

/// Takes the user out of the island as the other members see it: PARTICIPANT_LEFT to them and to the one
/// leaving, and a system event in the group. False when the user was not a member.
bool depart_island(app::Context& context, const std::string& space_no, const std::string& user_no);

/// The nickname the user goes by, "Someone" without one.
std::string nickname_of(db::Database& db, const std::string& user_no);

} // namespace lurq::devserver::im
