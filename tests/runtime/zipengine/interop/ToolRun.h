#pragma once

#include <cstdio>
#include <string>

#include <sys/wait.h>

// Running the outside tools the interop tests compare with, and reading what they print.
namespace testing_support::zipengine {

inline std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The command's standard output; true when it exited with a status up to `highestGood`.
inline bool runTool(const std::string& command, std::string& output, int highestGood = 0) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return false;
    output.clear();
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) && WEXITSTATUS(status) <= highestGood;
}

}  // namespace testing_support::zipengine
