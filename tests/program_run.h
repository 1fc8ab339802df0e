// Runs the built zentrova program with arguments, extra environment and standard input, for the tests that
// need the whole game.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace testrun {

struct RunResult {
  int status = -1;
  std::string out, err;
};

inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Output goes through files in dir, so that a chatty program cannot fill a pipe and stall. Without
// stdinText the program reads nothing.
inline RunResult runProgram(const std::string& program, const std::filesystem::path& dir,
                            std::vector<std::string> args,
                            const std::vector<std::pair<std::string, std::string>>& env = {},
                            const std::string& stdinText = "") {
  const auto in = dir / "run.stdin", out = dir / "run.stdout", err = dir / "run.stderr";
  if (!stdinText.empty()) std::ofstream(in) << stdinText;
  const pid_t pid = fork();
  if (pid == 0) {
    const int fi = open(stdinText.empty() ? "/dev/null" : in.c_str(), O_RDONLY),
              fo = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
              fe = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fi, 0);
    dup2(fo, 1);
    dup2(fe, 2);
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult r;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = slurp(out);
  r.err = slurp(err);
  return r;
}

}  // namespace testrun
