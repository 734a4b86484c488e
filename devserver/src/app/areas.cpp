/*
 * Holds the process-wide list of areas that static registrations fill and `App::start` copies.
 */
#include "app/areas.hpp"

namespace lurq::devserver::app
{

std::vector<Area>& registered_areas()
{
    // Built on first use, so registrations in other source files find it constructed during static
    // initialisation.
    static std::vector<Area> areas;
    return areas;
}

AreaRegistration::AreaRegistration(std::string name, std::function<void(App&, Router&, Router&)> install)
{
    registered_areas().push_back({std::move(name), std::move(install)});
}

} // namespace lurq::devserver::app
