/*
 * Runs a command-line program as a child process and gives a test its exit status and output. The
 * child points its two output streams at files in the caller's folder and executes the program,
 * while the parent waits and then reads both files into the result. The file names are fixed, so
 * each run in a folder overwrites the output of the one before.
 */
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ov_test {

struct RunResult {
    int status = -1;  // exit status, or -1 when the program did not exit normally
    std::string out, err;
};

// Runs program with args, standard output and error into files of dir, and
// waits for it.
inline RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                            const std::string& dir) {
    const std::string outPath = dir + "/stdout.txt", errPath = dir + "/stderr.txt";
    RunResult r;
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0) _exit(126);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit ends the child without running the exit handlers it
        // copied from the test process.
        _exit(127);
    }
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        r.status = WEXITSTATUS(status);
    auto slurp = [](const std::string& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    r.out = slurp(outPath);
    r.err = slurp(errPath);
    return r;
}

inline std::string corpus(const std::string& relative) {
    return std::string(OV_CORPUS_DIR) + "/" + relative;
}

}  // namespace ov_test
