// A command line run through the shell, as a user would type it, for the tests of
// the programs themselves.
#pragma once

#include <string>

namespace testsupport {

struct CommandResult {
    int status = -1;   // the exit status; 128 + the signal's number when one ended it
    std::string said;  // what it wrote on stdout and stderr, together
};

CommandResult runCommand(const std::string& line);

}  // namespace testsupport
