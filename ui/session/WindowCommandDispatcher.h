#pragma once

#include "ui/session/WindowEvents.h"

#include <functional>
#include <map>
#include <string>
#include <vector>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>

namespace quillo::ui
{
// A command's answer: void unless the command names a Result.
template <typename Command, typename = void>
struct CommandResult
{
    using type = void;
};
template <typename Command>
struct CommandResult<Command, std::void_t<typename Command::Result>>
{
    using type = typename Command::Result;
};

// One dispatcher for the verbs one area of the window asks of another. Each command is
// a small struct; the area that does it registers the one handler and keeps the
// subscription while it lives; the area that asks performs it without knowing who does
// it. A command with no handler yet (its area is not built, or already gone) does
// nothing and answers a default Result. Message thread only.
class WindowCommandDispatcher
{
public:
    template <typename Command>
    using Handler = std::function<typename CommandResult<Command>::type (const Command&)>;

    template <typename Command>
    [[nodiscard]] WindowEventSubscription handle (Handler<Command> handler)
    {
        const std::type_index key (typeid (Command));
        jassert (handlers->find (key) == handlers->end()); // one area does each verb
        auto stored = std::make_shared<Handler<Command>> (std::move (handler));
        (*handlers)[key] = stored;
        return WindowEventSubscription ([weak = std::weak_ptr<Map> (handlers), key, raw = stored.get()]
                                        {
                                            if (auto map = weak.lock())
                                                if (auto it = map->find (key); it != map->end() && it->second.get() == raw)
                                                    map->erase (it);
                                        });
    }

    template <typename Command>
    typename CommandResult<Command>::type perform (const Command& command) const
    {
        using R = typename CommandResult<Command>::type;
        const auto it = handlers->find (std::type_index (typeid (Command)));
        if (it == handlers->end())
        {
            if (watching)
                noteUnanswered (typeid (Command).name());
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R {};
        }
        // A share keeps the handler alive when it ends its own subscription.
        const auto handler = std::static_pointer_cast<Handler<Command>> (it->second);
        return (*handler) (command);
    }

    template <typename Command>
    bool isHandled() const
    {
        return handlers->count (std::type_index (typeid (Command))) != 0;
    }

    // From now on a verb asked with no handler is a fault: the window calls this once every
    // area is built, and its tests read what went unanswered.
    void expectEveryVerbHandled() noexcept { watching = true; }
    const std::vector<std::string>& unansweredVerbs() const noexcept { return unanswered; }

private:
    void noteUnanswered (const char* verb) const;

    bool watching = false;
    mutable std::vector<std::string> unanswered;
    using Map = std::map<std::type_index, std::shared_ptr<void>>;
    std::shared_ptr<Map> handlers = std::make_shared<Map>();
};
} // namespace quillo::ui
