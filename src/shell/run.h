#pragma once

namespace vorq::shell {

// Assembles and runs the application; never returns. The process ends in
// the event loop's exit, or with status 101 when start-up fails.
[[noreturn]] void run(int argc, char** argv);

}  // namespace vorq::shell
