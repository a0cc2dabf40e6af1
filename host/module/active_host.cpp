/*
 * Keeps the single open host's callback services in one atomic pointer: activation succeeds only
 * when none is set, and deactivation clears only the current holder.
 */
#include "host/module/active_host.h"

#include <atomic>

namespace {

std::atomic<const CallbackServices*> g_activeHost{nullptr};

}  // namespace

bool ActivateHost(const CallbackServices* services) {
  const CallbackServices* expected = nullptr;
  return g_activeHost.compare_exchange_strong(expected, services);
}

void DeactivateHost(const CallbackServices* services) {
  const CallbackServices* expected = services;
  // When `services` is not the current holder the exchange fails and the mark stays as it is.
  g_activeHost.compare_exchange_strong(expected, nullptr);
}

const CallbackServices* ActiveHost() { return g_activeHost.load(); }
