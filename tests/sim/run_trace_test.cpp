// Run traces name a run by what went into it, so that the same run in two
// builds, with its documents in other temporary folders, meets itself.
#include "docview-sim/run_trace.h"

#include <gtest/gtest.h>

#include <string>

#include "support/harness.h"

namespace {

TEST(RunTrace, ARunIsNamedByItsDocumentsBytesNotTheirFolders) {
  testing_support::TempFile first("Zażółć\r\n", "doc.txt");
  testing_support::TempFile second("Zażółć\r\n", "doc.txt");
  testing_support::TempFile other("Zazolc\r\n", "doc.txt");
  testing_support::TempFile renamed("Zażółć\r\n", "inny.txt");
  const auto describe = [](const std::string& path, const std::string& keys) {
    return sim::DescribeRun(testing_support::Options({"/t8", path}, keys));
  };
  EXPECT_EQ(describe(first.path(), "Esc"), describe(second.path(), "Esc"));
  EXPECT_NE(describe(first.path(), "Esc"), describe(other.path(), "Esc"));
  EXPECT_NE(describe(first.path(), "Esc"), describe(renamed.path(), "Esc"));
  EXPECT_NE(describe(first.path(), "Esc"), describe(first.path(), "Down Esc"));
  EXPECT_EQ(describe(first.directory() + "/none", "Esc"),
            describe(second.directory() + "/none", "Esc"));
  // The documents' standard is part of a run, and each choice its own.
  sim::SimOptions options = testing_support::Options({first.path()}, "Esc");
  const std::string plain = sim::DescribeRun(options);
  options.documentStandard = emu::StandardChoice{true, emu::Encoding::LAT};
  const std::string automatic = sim::DescribeRun(options);
  options.documentStandard = emu::StandardChoice{false, emu::Encoding::LAT};
  EXPECT_NE(plain, automatic);
  EXPECT_NE(plain, sim::DescribeRun(options));
  EXPECT_NE(automatic, sim::DescribeRun(options));
}

}  // namespace
