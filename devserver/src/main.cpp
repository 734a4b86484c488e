/*
 * Runs the server process from argument parsing to an orderly stop. The app starts first, then the
 * HTTP server, the background work and, if a port was given for it, the identity provider. The
 * main thread then waits for a stop signal and shuts the parts down. The exit status is 2 for bad
 * arguments, 1 for a failed start and 0 for help or a normal stop.
 */
#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <pthread.h>

#include "app/app.hpp"
#include "http/server.hpp"
#include "idp/idp_service.hpp"

int main(int argc, char** argv)
{
    using namespace lurq::devserver;
    std::vector<std::string> args(argv + 1, argv + argc);
    auto idp_options = idp::take_idp_options(args);
    if (!idp_options)
    {
        std::cerr << idp_options.error().message << "\n" << app::usage() << idp::idp_usage();
        return 2;
    }
    auto options = app::parse_options(args);
    if (!options)
    {
        // A help request arrives as an error with code "help": it goes to standard output and
        // exits with 0, while real errors go to standard error with the usage added.
        const bool help = options.error().code == "help";
        (help ? std::cout : std::cerr) << options.error().message << (help ? "" : "\n" + app::usage())
                                       << idp::idp_usage();
        return help ? 0 : 2;
    }
    // Block the stop signals before any thread starts, so only sigwait below receives them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // New threads inherit this mask. Without it the default action of either signal would end the
    // process before the shutdown steps below could run.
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
    server_app.start_background();
    std::cout << "lurq-devserver (development and tests only) on http://127.0.0.1:" << server.port()
              << ", test controls on http://127.0.0.1:" << server.control_port() << ", data in " << options->data_dir
              << (options->strict ? ", strict" : "") << std::endl;
    std::unique_ptr<idp::IdpService> idp_service;
    if (idp_options->port)
    {
        auto started = idp::IdpService::start(server_app, *idp_options);
        if (!started)
        {
            // The HTTP server is already running here, so it is stopped and waited for before
            // returning.
            std::cerr << "lurq-devserver: " << started.error().message << "\n";
            server.stop();
            server.wait();
            return 1;
        }
        idp_service = std::move(*started);
        std::cout << "stand-in identity provider on https://127.0.0.1:" << idp_service->port() << " for client id "
                  << idp_options->settings.client_id << std::endl;
    }
    int received = 0;
    sigwait(&signals, &received);
    // The provider was started on top of server_app, so it stops first. Background work ends only
    // after the HTTP server has finished.
    if (idp_service)
        idp_service->stop();
    server.stop();
    server.wait();
    server_app.stop_background();
    return 0;
}
