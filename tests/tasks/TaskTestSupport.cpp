/*
 * Pumps the test's UI dispatcher in 20 ms waits until the condition holds or a minute passes.
 */
#include "TaskTestSupport.h"

#include <chrono>

namespace vc::test {

bool TUiThread::PumpUntil(const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    Dispatcher.waitForMessages(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace vc::test
