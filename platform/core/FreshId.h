// Random (version 4) ids from a fast generator, one per thread, securely seeded: for the
// ids of things made by the thousand (slide fragments, triggers) that only need to differ
// from one another, where asking the system's random source for each costs a system call
// and a shared lock.
#pragma once

#include <QUuid>

namespace vantle {

QUuid freshId();

} // namespace vantle
