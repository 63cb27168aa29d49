// A test suite whose tests share one `Session` (a private PipeWire and what runs in it):
// made before the first test when Session::missingPrograms() is empty, deleted after the
// last. Each test skips, saying what to install, when programs are missing, and fails
// when the session did not come up; a SetUp() of a suite built on this one calls
// SessionSuite::SetUp() first and returns when IsSkipped() or HasFatalFailure().
#pragma once

#include "tests/support/Prerequisites.h"

#include <QString>

#include <gtest/gtest.h>

namespace vantle::test {

template <typename Session>
class SessionSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (Session::missingPrograms().isEmpty()) session_ = new Session;
    }
    static void TearDownTestSuite()
    {
        delete session_;
        session_ = nullptr;
    }
    void SetUp() override
    {
        VANTLE_SKIP_IF_MISSING(Session::missingPrograms());
        ASSERT_TRUE(session_->isReady()) << "the private PipeWire did not come up";
    }
    bool mayGoOn() const { return !IsSkipped() && !HasFatalFailure(); }

    static inline Session* session_ = nullptr;
};

} // namespace vantle::test
