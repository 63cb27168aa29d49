/*
 * Maps each message to at most one command, keeping the note-on flag between calls. A command left
 * empty is skipped.
 */
#include "app/control/OSCCommandHandler.h"

namespace vantle {

namespace {

// Null for a missing or differently typed argument, so "/start" with int32 1 does nothing.
template <typename T>
const T* firstArgument(const OSCMessage& message)
{
    if (message.arguments.empty()) return nullptr;
    return std::get_if<T>(&message.arguments.front());
}

} // namespace

OSCCommandHandler::OSCCommandHandler(Commands commands) : commands_(std::move(commands)) {}

void OSCCommandHandler::handle(const OSCMessage& message)
{
    const QByteArray& address = message.address;
    const std::int32_t* integer = firstArgument<std::int32_t>(message);
    const float* number = firstArgument<float>(message);

    // Velocity 100, then note 3, shows card 3; after velocity 0 the same note is ignored.
    if (address == "/Velocity1" && integer) lastMessageWasNoteOn_ = *integer > 0;
    if (lastMessageWasNoteOn_ && address == "/Note1" && integer) {
        if (commands_.showCard) commands_.showCard(*integer);
    }
    if (address == "/start" && number && *number > 0.5f) {
        if (commands_.start) commands_.start();
    }
    if (address == "/next" && number && *number > 0.5f) {
        if (commands_.next) commands_.next();
    }
}

} // namespace vantle
