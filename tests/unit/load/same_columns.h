#pragma once
// Two reads of the same trace events give the same columns, the text tables included.
#include "state/columns.h"

#include <gtest/gtest.h>

#include <string>

namespace zktest {

inline void expectSameColumns(const zk::TraceColumns& a, const zk::TraceColumns& b, const std::string& what) {
    EXPECT_EQ(a.C1, b.C1) << what;
    EXPECT_EQ(a.C2, b.C2) << what;
    EXPECT_EQ(a.C3, b.C3) << what;
    EXPECT_EQ(a.C4, b.C4) << what;
    EXPECT_EQ(a.C5, b.C5) << what;
    EXPECT_EQ(a.C6, b.C6) << what;
    EXPECT_EQ(a.C7, b.C7) << what;
    EXPECT_EQ(a.C8, b.C8) << what;
    EXPECT_EQ(a.C9, b.C9) << what;
    EXPECT_EQ(a.C10, b.C10) << what;
    EXPECT_EQ(a.C11, b.C11) << what;
    EXPECT_EQ(a.C12, b.C12) << what;
    EXPECT_EQ(a.C13, b.C13) << what;
    EXPECT_EQ(a.types, b.types) << what;
    EXPECT_EQ(a.flags, b.flags) << what;
    EXPECT_EQ(a.levels, b.levels) << what;
}

} // namespace zktest
