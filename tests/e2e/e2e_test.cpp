// The real program in a pseudo-terminal of 80 x 25, watched cell by cell.
#include "pty_session.hpp"

#include <gtest/gtest.h>

namespace pty_harness {
namespace {

Options drill_options() {
    Options options;
    options.program = PROZENT_PROGRAM;
    options.earlier_output = "$ prozent\r\n";
    return options;
}

TEST(Terminal, CtrlCEndsAtOnceAndLeavesTheTerminalAsFound) {
    Session s(drill_options());
    ASSERT_TRUE(s.wait_for_text(12, 18, "Vorname: ")) << s.screen_text();
    s.control('c');
    const auto status = s.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 130);
    EXPECT_FALSE(s.alternate_screen());
    EXPECT_EQ(s.row_text(1), "$ prozent");
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_TRUE(s.attributes_reset());
}

} // namespace
} // namespace pty_harness
