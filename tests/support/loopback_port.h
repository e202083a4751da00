#pragma once

namespace velnor::test {

// A loopback port that nothing listens on (bound, read and released).
int UnusedLoopbackPort();

}  // namespace velnor::test
