// Starts a program in an 80 x 25 pseudo-terminal as a learner's shell would, waits for
// the drill's title, presses Ctrl-C and expects the end that Ctrl-C brings: status 130
// and the terminal back on its normal screen. For checking a built or packaged program
// from a script:
//   pty_start PROGRAM
#include "pty_session.hpp"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pty_start PROGRAM\n");
        return 2;
    }
    try {
        pty_harness::Options options;
        options.program = argv[1];
        pty_harness::Session session(options);
        const std::string title = "Formale Aufgaben zur Prozentrechnung";
        if (!session.wait_until(
                [&] { return session.screen_text().find(title) != std::string::npos; })) {
            std::fprintf(stderr, "pty_start: no title within the time:\n%s",
                         session.screen_text().c_str());
            return 1;
        }
        session.control('c');
        const auto status = session.wait_exit();
        if (!status) {
            std::fprintf(stderr, "pty_start: still running after Ctrl-C\n");
            return 1;
        }
        if (*status != 130 || session.alternate_screen()) {
            std::fprintf(stderr, "pty_start: after Ctrl-C status %d, %s\n", *status,
                         session.alternate_screen() ? "still on the alternate screen"
                                                    : "the normal screen back");
            return 1;
        }
        std::printf("pty_start: the title showed, Ctrl-C ended the drill with 130\n");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pty_start: %s\n", e.what());
        return 1;
    }
}
