// Capabilities filled in without the terminfo layer must give its bytes,
// for every parameter the screen writer may pass, under terminal types of
// every kind of entry: ANSI ones, %c encodings (vt52), conditionals
// (xterm-256color's colours).
#include "platform/terminal/capability_format.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>

#include <string>
#include <utility>
#include <vector>

// term.h names every capability as a macro; the writer's header uses the words.
#undef columns
#undef lines

#include "platform/terminal/screen_writer.h"

namespace terminal {
namespace {

std::string ByTerminfo(const std::string& capability, int first, int second) {
  const char* text =
      second < 0 ? tiparm(capability.c_str(), first) : tiparm(capability.c_str(), first, second);
  return WithoutPadding(text != nullptr ? text : "");
}

TEST(CapabilityFormat, GivesTheTerminfoLayersBytesForEveryParameter) {
  for (const char* type : {"xterm-256color", "screen", "tmux-256color", "linux", "vt100", "vt52",
                           "xterm-mono", "ansi", "rxvt", "sun", "cons25"}) {
    TerminalCapabilities caps;
    ASSERT_TRUE(CapabilitiesOfType(type, caps)) << type;
    const std::pair<const char*, const std::string*> one[] = {
        {"hpa", &caps.columnAddress},    {"vpa", &caps.rowAddress},
        {"cuf", &caps.parmRight},        {"cub", &caps.parmLeft},
        {"cuu", &caps.parmUp},           {"cud", &caps.parmDown},
        {"indn", &caps.parmIndex},       {"rin", &caps.parmRindex},
        {"setaf", &caps.setAForeground}, {"setab", &caps.setABackground},
        {"setf", &caps.setForeground},   {"setb", &caps.setBackground},
    };
    for (const auto& [name, text] : one) {
      if (text->empty()) continue;
      const CapabilityFormat format(*text);
      for (int value = 0; value <= 300; ++value) {
        const std::string wanted = ByTerminfo(*text, value, -1);
        std::string made = "before";
        format.AppendTo(made, value);
        ASSERT_EQ(made, "before" + wanted) << type << " " << name << " " << value;
        ASSERT_EQ(format.Length(value), wanted.size()) << type << " " << name << " " << value;
        ASSERT_LE(format.LeastLength(), wanted.size()) << type << " " << name;
      }
    }
    for (const auto& [name, text] :
         {std::pair{"cup", &caps.cursorAddress}, std::pair{"csr", &caps.changeScrollRegion}}) {
      if (text->empty()) continue;
      const CapabilityFormat format(*text);
      for (int first = 0; first <= 256; first += first < 12 ? 1 : 7) {
        for (int second = 0; second <= 255; second += second < 12 ? 1 : 9) {
          const std::string wanted = ByTerminfo(*text, first, second);
          std::string made;
          format.AppendTo(made, first, second);
          ASSERT_EQ(made, wanted) << type << " " << name << " " << first << "," << second;
          ASSERT_EQ(format.Length(first, second), wanted.size()) << type << " " << name;
          ASSERT_LE(format.LeastLength(), wanted.size()) << type << " " << name;
        }
      }
    }
  }
}

// The common ANSI forms are the ones filled in directly; the others still
// give the right bytes above, through the terminfo layer.
TEST(CapabilityFormat, AnsiMotionsAreFilledInDirectly) {
  TerminalCapabilities caps;
  ASSERT_TRUE(CapabilitiesOfType("xterm-256color", caps));
  for (const std::string* text : {&caps.cursorAddress, &caps.columnAddress, &caps.rowAddress,
                                  &caps.parmRight, &caps.parmDown, &caps.changeScrollRegion}) {
    EXPECT_TRUE(CapabilityFormat(*text).Direct()) << *text;
  }
  EXPECT_FALSE(CapabilityFormat(caps.setAForeground).Direct()) << "a conditional";
  ASSERT_TRUE(CapabilitiesOfType("vt52", caps));
  EXPECT_FALSE(CapabilityFormat(caps.cursorAddress).Direct()) << "%c";
  EXPECT_FALSE(CapabilityFormat(std::string("\x1b[%p1%02dG")).Direct()) << "a width";
  EXPECT_FALSE(CapabilityFormat(std::string("\x1b[%i%i%p1%dG")).Direct());
}

}  // namespace
}  // namespace terminal
