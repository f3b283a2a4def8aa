#pragma once
// A process-wide service behind an interface: the desktop, the terminal program and the tests each
// install their own implementation, and code below them reaches it without knowing which. One
// mechanism for all of them, so installing, restoring and the fallback behave alike everywhere.
#include <atomic>

#include "base/Errors.h"

namespace vc::base {

template <class I>
class TService final {
 public:
  // fallback answers while nothing is installed; null means asking then is a broken invariant.
  constexpr explicit TService(I* fallback = nullptr) : FFallback(fallback) {}
  TService(const TService&) = delete;
  TService& operator=(const TService&) = delete;

  // The installed implementation, else the fallback. Safe from any thread.
  I& Get() const {
    I* service = FInstalled.load();
    if (!service) service = FFallback;
    VC_ASSERT(service != nullptr);
    return *service;
  }
  // Whether an implementation is installed (the fallback does not count).
  bool Installed() const { return FInstalled.load() != nullptr; }
  // Makes service (not owned; null for the fallback) the one Get returns, and returns the one
  // installed before.
  I* Install(I* service) { return FInstalled.exchange(service); }

 private:
  I* const FFallback;
  std::atomic<I*> FInstalled{nullptr};
};

// Installs an implementation for as long as it lives, then puts back the one it replaced. The
// implementation must outlive it.
template <class I>
class TScopedService final {
 public:
  TScopedService(TService<I>& service, I& implementation)
      : FService(service), FPrevious(service.Install(&implementation)) {}
  ~TScopedService() { FService.Install(FPrevious); }
  TScopedService(const TScopedService&) = delete;
  TScopedService& operator=(const TScopedService&) = delete;

 private:
  TService<I>& FService;
  I* FPrevious;
};

}  // namespace vc::base
