/*
 * Connects the instance lock to the application's plugin life cycle. Hand-overs arrive on the
 * lock's accept thread, are dispatched to the main thread and there reach the callback. The shared
 * claim owns the lock once it is serving, so other code can release it early.
 */
#include "framework/single_instance_plugin.hpp"

#include "framework/app.hpp"

namespace lurq::framework
{
namespace
{

class SingleInstancePlugin final : public Plugin
{
  public:
    explicit SingleInstancePlugin(SingleInstanceOptions options) : m_options(std::move(options)) {}
    // The accept thread calls back into this plugin, so the claim must not outlive it.
    ~SingleInstancePlugin() override { m_options.claim->release(); }

    std::string_view name() const override { return "single-instance"; }

    util::result<void> initialize(App& app) override
    {
        if (m_options.lock)
        {
            m_options.lock->serve([this, &app](HandOver hand_over) { on_hand_over(app, std::move(hand_over)); });
            // Moving the pointer leaves the lock object where it is, so the accept thread started
            // above keeps running undisturbed.
            m_options.claim->hold(std::move(m_options.lock));
        }
        return util::success();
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
