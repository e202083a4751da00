#pragma once

// A loopback port nothing listens on, for tests of failed connections.

namespace velnor::test {

// A loopback port that nothing listens on (bound, read and released).
int UnusedLoopbackPort();

}  // namespace velnor::test
