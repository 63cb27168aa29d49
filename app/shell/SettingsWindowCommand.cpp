/*
 * Keeps the command as one replaceable callback in a function-local static, built on first use and
 * tested for emptiness before each call.
 */
#include "app/shell/SettingsWindowCommand.h"

#include <utility>

namespace vantle {

namespace {
std::function<void()>& installed()
{
    static std::function<void()> show;
    return show;
}
} // namespace

void SettingsWindowCommand::install(std::function<void()> show) { installed() = std::move(show); }

void SettingsWindowCommand::show()
{
    if (const auto& show = installed()) show();
}

} // namespace vantle
