#include "shell/thread_wait.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

void RestartWithPassiveThreadWait() {
#ifdef __linux__
  const char* policy = std::getenv("OMP_WAIT_POLICY");
  if (policy != nullptr && *policy != '\0') return;
  // The arguments as the kernel passed them, so that no caller has to hand argv over.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in || cmdline.empty()) return;
  std::vector<char*> argv;
  for (size_t start = 0; start < cmdline.size();) {
    const size_t end = cmdline.find('\0', start);
    argv.push_back(const_cast<char*>(cmdline.c_str() + start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  argv.push_back(nullptr);
  if (::setenv("OMP_WAIT_POLICY", "passive", 1) != 0) return;
  ::execv("/proc/self/exe", argv.data());
  // Only a failed exec gets here: run on with the runtime as it loaded.
#endif
}
