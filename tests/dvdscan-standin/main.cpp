// Stands in for velocast-dvdscan in tests. VC_DVDSCAN_STANDIN chooses what it does with the DVD
// it is given:
//   segv (or unset)  dies of SIGSEGV, as the DVD libraries do on some damaged discs
//   abort            dies of SIGABRT, as glibc does on a double free
//   hang             never answers
//   flood            writes without end
//   print            writes VC_DVDSCAN_OUTPUT and exits with status VC_DVDSCAN_STATUS (0)
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main() {
  const char* mode = std::getenv("VC_DVDSCAN_STANDIN");
  const std::string m = mode ? mode : "segv";
  if (m == "abort") std::abort();
  if (m == "hang")
    while (true) ::pause();
  if (m == "flood") {
    const std::string line = "title 1 1 0 0 10 900000 1\n";
    while (std::fwrite(line.data(), 1, line.size(), stdout) == line.size()) {
    }
    return 0;
  }
  if (m == "print") {
    const char* text = std::getenv("VC_DVDSCAN_OUTPUT");
    if (text) std::fputs(text, stdout);
    const char* status = std::getenv("VC_DVDSCAN_STATUS");
    return status ? std::atoi(status) : 0;
  }
  ::raise(SIGSEGV);
  return 0;
}
