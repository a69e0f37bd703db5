/*
 * Runs the converter either through RunCommand under a time limit, or by fork and exec, where the
 * caller needs the pid to signal it mid-conversion.
 */
#include "tests/pipeline/ToolRuns.h"

#include "tests/pipeline/OutputChecks.h"

#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

CommandResult RunTool(std::vector<std::string> args, int iSeconds)
{
    args.insert(args.begin(), {"timeout", std::to_string(iSeconds), TESSALY_CONVERT});
    return RunCommand(args);
}

CommandResult SignalledRun(const std::vector<std::string>& args, int iSignal)
{
    const std::string part = args.back() + ".part";
    const std::string said = args.back() + ".stderr";
    std::vector<std::string> argv = {TESSALY_CONVERT, "--quiet"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    // The pointers refer into argv's strings, so argv must stay unchanged until execv.
    for (std::string& arg : argv)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDERR_FILENO);
        execv(TESSALY_CONVERT, pointers.data());
        _exit(127);
    }
    const auto written = [&part] {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(part, error);
        return error ? 0 : size;
    };
    // Waits at most about 10 s (1000 polls of 10 ms); a missing file counts as 0 bytes, and the
    // signal is sent even if the size was never reached.
    for (int i = 0; i < 1000 && written() < 40000; ++i)
        usleep(10000);
    kill(pid, iSignal);
    int iStatus = 0;
    waitpid(pid, &iStatus, 0);
    // SIGTERM (15), for example, gives 143.
    return CommandResult{WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : 128 + WTERMSIG(iStatus), FileContent(said)};
}
