#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include <pthread.h>

#include "app/app.hpp"
#include "http/server.hpp"

int main(int argc, char** argv)
{
    using namespace lurq::devserver;
    auto options = app::parse_options(std::vector<std::string>(argv + 1, argv + argc));
    if (!options)
    {
        const bool help = options.error().code == "help";
        (help ? std::cout : std::cerr) << options.error().message << (help ? "" : "\n" + app::usage());
        return help ? 0 : 2;
    }
    // Block the stop signals before any thread starts, so only sigwait below receives them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    app::App server_app(*options);
    if (auto started = server_app.start(); !started)
    {
        std::cerr << "lurq-devserver: " << started.error().message << "\n";
        return 1;
    }
    http::Server server(server_app);
    if (auto listening = server.start(options->port, options->control_port, 4); !listening)
    {
        std::cerr << "lurq-devserver: " << listening.error().message << "\n";
        return 1;
    }
    std::cout << "lurq-devserver (development and tests only) on http://127.0.0.1:" << server.port()
              << ", test controls on http://127.0.0.1:" << server.control_port() << ", data in " << options->data_dir
              << (options->strict ? ", strict" : "") << std::endl;
    int received = 0;
    sigwait(&signals, &received);
    server.stop();
    server.wait();
    return 0;
}
