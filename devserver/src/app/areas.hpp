#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lurq::devserver::app
{

class App;
class Router;

/// A backend area installs its routes on the public router and, for test controls, on the control router.
/// Areas register themselves with LURQ_DEVSERVER_AREA from their own .cpp file, so a new area (for example the
/// stand-in identity provider under src/idp/) needs no edit anywhere else. Install runs once per App, in name order.
struct Area
{
    std::string name;
    std::function<void(App&, Router& api, Router& control)> install;
};

std::vector<Area>& registered_areas();

struct AreaRegistration
{
    AreaRegistration(std::string name, std::function<void(App&, Router&, Router&)> install);
};

} // namespace lurq::devserver::app

#define LURQ_DEVSERVER_CONCAT_(a, b) a##b
#define LURQ_DEVSERVER_CONCAT(a, b) LURQ_DEVSERVER_CONCAT_(a, b)
#define LURQ_DEVSERVER_AREA(name, install)                                                                             \
    static const ::lurq::devserver::app::AreaRegistration LURQ_DEVSERVER_CONCAT(lurq_area_, __LINE__)(name, install)
