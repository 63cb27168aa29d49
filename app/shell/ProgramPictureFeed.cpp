/*
 * Keeps the one process-wide feed in a function-local static, which set() overwrites whole and
 * current() returns by reference.
 */
#include "app/shell/ProgramPictureFeed.h"

namespace vantle {

namespace {

ProgramPictureFeed& feed()
{
    static ProgramPictureFeed instance;
    return instance;
}

} // namespace

const ProgramPictureFeed& ProgramPictureFeed::current() { return feed(); }

void ProgramPictureFeed::set(ProgramPictureFeed newFeed) { feed() = std::move(newFeed); }

} // namespace vantle
