#include "framework/single_instance_plugin.hpp"

#include <chrono>
#include <thread>

#include "framework/app.hpp"
#include "framework/logging.hpp"

namespace lurq::framework
{
namespace
{

using namespace std::chrono_literals;

// A running instance between taking the lock and listening, or one that is just ending, is retried briefly.
constexpr int claim_attempts = 40;
constexpr auto claim_retry_delay = 100ms;
constexpr auto hand_over_timeout = 5000ms;

class SingleInstancePlugin final : public Plugin
{
  public:
    explicit SingleInstancePlugin(SingleInstanceOptions options) : m_options(std::move(options)) {}
    // The accept thread calls back into this plugin, so the claim must not outlive it.
    ~SingleInstancePlugin() override { m_options.claim->release(); }

    std::string_view name() const override { return "single-instance"; }

    util::result<void> initialize(App& app) override
    {
        for (int attempt = 0; attempt < claim_attempts; ++attempt)
        {
            auto lock = InstanceLock::try_acquire(m_options.dir);
            if (!lock)
            {
                app_log()->warn("single instance unavailable, running without it: {}", lock.error().message);
                return util::success();
            }
            if (lock.value())
            {
                lock.value()->serve([this, &app](HandOver hand_over) { on_hand_over(app, std::move(hand_over)); });
                m_options.claim->hold(std::move(lock.value()));
                return util::success();
            }
            if (send_hand_over(m_options.dir, m_options.own, hand_over_timeout))
            {
                app.exit(0);
                return util::success();
            }
            std::this_thread::sleep_for(claim_retry_delay);
        }
        return util::make_error("instance_unreachable", "another instance holds " +
                                                            (m_options.dir / "lurq.lock").string() +
                                                            " but does not answer");
    }

  private:
    void on_hand_over(App& app, HandOver hand_over)
    {
        app.dispatch(
            [this, &app, hand_over = std::move(hand_over)]() mutable
            {
                if (m_options.on_second_instance)
                {
                    m_options.on_second_instance(app, std::move(hand_over.args), std::move(hand_over.cwd));
                }
            });
    }

    SingleInstanceOptions m_options;
};

} // namespace

std::unique_ptr<Plugin> make_single_instance_plugin(SingleInstanceOptions options)
{
    return std::make_unique<SingleInstancePlugin>(std::move(options));
}

} // namespace lurq::framework
