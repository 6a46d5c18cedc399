#include <gtest/gtest.h>

#include <omp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/thread_wait.h"

namespace fs = std::filesystem;

namespace {

// Run as a child process by the test below: notes each start of the process in the file
// VOSKEL_THREAD_WAIT_RUNS names, asks for the restart, and prints how the runtime waits.
TEST(ThreadWaitChild, ReportsHowTheRuntimeWaits) {
  const char* runs = std::getenv("VOSKEL_THREAD_WAIT_RUNS");
  if (runs == nullptr) GTEST_SKIP() << "started by ThreadWait only";
  std::ofstream(runs, std::ios::app) << "start\n";
  RestartWithPassiveThreadWait();
  omp_display_env(1);
}

struct WaitCase {
  const char* name;
  const char* environment;  // how OMP_WAIT_POLICY is given to the program
  const char* spinCount;    // what the runtime then spins before it sleeps
  int starts;
};

class ThreadWait : public testing::TestWithParam<WaitCase> {};

TEST_P(ThreadWait, TheRuntimeWaitsPassivelyUnlessTheUserChoseOtherwise) {
  const WaitCase& c = GetParam();
  const fs::path runs = fs::temp_directory_path() / ("voskel-thread-wait-" + std::to_string(::getpid()));
  fs::remove(runs);
  const std::string command = "env -u OMP_WAIT_POLICY " + std::string(c.environment) + " VOSKEL_THREAD_WAIT_RUNS=" +
                              runs.string() + " " + fs::read_symlink("/proc/self/exe").string() +
                              " --gtest_filter=ThreadWaitChild.ReportsHowTheRuntimeWaits 2>&1";
  FILE* child = ::popen(command.c_str(), "r");
  ASSERT_NE(child, nullptr);
  std::string output;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, child)) > 0;) output.append(buffer, n);
  EXPECT_EQ(::pclose(child), 0) << output;
  EXPECT_NE(output.find("GOMP_SPINCOUNT = '" + std::string(c.spinCount) + "'"), std::string::npos) << output;
  std::ifstream in(runs);
  int starts = 0;
  for (std::string line; std::getline(in, line);) starts += line == "start";
  EXPECT_EQ(starts, c.starts) << "the program restarted once too often or too seldom";
  fs::remove(runs);
}

INSTANTIATE_TEST_SUITE_P(
    Policies, ThreadWait,
    testing::Values(WaitCase{"Unset", "", "0", 2}, WaitCase{"Empty", "OMP_WAIT_POLICY=", "0", 2},
                    WaitCase{"PassiveGiven", "OMP_WAIT_POLICY=passive", "0", 1},
                    WaitCase{"ActiveGiven", "OMP_WAIT_POLICY=active", "30000000000", 1}),
    [](const testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

}  // namespace
