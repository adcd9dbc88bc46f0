/*
 * Feeds ClassifyArgument one command-line argument at a time from a table and compares both the
 * kind and the value it returns. The cases do not depend on one another, and a mismatch prints the
 * argument that caused it.
 */
#include "invocation/options.h"

#include <gtest/gtest.h>

namespace docview {
namespace {

struct OptionCase {
  const char* argument;
  ArgumentKind kind;
  // Compared in every case, so kinds that carry no number must return 0. A port is its digit less
  // one: /lpt1 gives 0, /lpt0 gives -1, and /lpt12 gives 0 because only the first digit counts.
  int16_t value;
};

// A second slash outweighs an option's opening, so /lpt1/x is a file name. /gg is one too, while
// /t and /lpt without a digit are ignored.
TEST(ClassifyArgument, EachTestInItsOrder) {
  const OptionCase cases[] = {
      {"/g", ArgumentKind::FontOff, 0},
      {"/G", ArgumentKind::FontOff, 0},
      {"/gg", ArgumentKind::FileName, 0},
      {"/t8", ArgumentKind::TabWidth, 8},
      {"/T8", ArgumentKind::TabWidth, 8},
      {"/t12abc", ArgumentKind::TabWidth, 12},
      {"/t0", ArgumentKind::TabWidth, 0},
      {"/t70000", ArgumentKind::TabWidth, INT16_MAX},  // held at the largest width
      {"/t", ArgumentKind::Ignored, 0},
      {"/tx", ArgumentKind::Ignored, 0},
      {"/v", ArgumentKind::Version, 0},
      {"/V", ArgumentKind::Version, 0},
      {"/?", ArgumentKind::Version, 0},
      {"/vv", ArgumentKind::FileName, 0},
      {"/lpt1", ArgumentKind::PrinterPort, 0},
      {"/LPT2", ArgumentKind::PrinterPort, 1},
      {"/lpt3", ArgumentKind::PrinterPort, 2},
      {"/lpt12", ArgumentKind::PrinterPort, 0},
      {"/lpt0", ArgumentKind::PrinterPort, -1},
      {"/lpt", ArgumentKind::Ignored, 0},
      {"/lptx", ArgumentKind::Ignored, 0},
      {"/m", ArgumentKind::Monochrome, 0},
      {"/M", ArgumentKind::Monochrome, 0},
      {"/x", ArgumentKind::FileName, 0},
      {"-v", ArgumentKind::FileName, 0},
      {"readme.txt", ArgumentKind::FileName, 0},
      {"/tmp/a.txt", ArgumentKind::FileName, 0},  // Unix paths are never options
      {"/lpt1/x", ArgumentKind::FileName, 0},
      {"/g/", ArgumentKind::FileName, 0},
      {"", ArgumentKind::FileName, 0},
  };
  for (const OptionCase& c : cases) {
    const Argument argument = ClassifyArgument(c.argument);
    EXPECT_EQ(argument.kind, c.kind) << c.argument;
    EXPECT_EQ(argument.value, c.value) << c.argument;
  }
}

}  // namespace
}  // namespace docview
