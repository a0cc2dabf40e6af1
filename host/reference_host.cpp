/*
 * Opens and closes the reference host: opening claims the single active-host slot, loads the
 * module and resolves its entry point, and destruction undoes these steps in reverse.
 */
#include "host/reference_host.h"

#include "host/commands/arb_data_calls.h"

ReferenceHost::~ReferenceHost() {
  // Disposal calls into the module, so it runs while the module is still loaded, and only when an
  // entry point was found.
  if (instance.entryPoint != nullptr) DisposeAllData(instance);
  DeactivateHost(&callbacks);
  UnloadPluginModule(module);
}

std::unique_ptr<ReferenceHost> OpenReferenceHost(const std::string& modulePath, std::string& error) {
  auto host = std::make_unique<ReferenceHost>();
  if (!ActivateHost(&host->callbacks)) {
    error = "another reference host is open";
    return nullptr;
  }
  host->module = LoadPluginModule(modulePath, error);
  // Returning null drops the host, whose destructor releases what was taken so far.
  if (host->module == nullptr) return nullptr;
  host->instance.entryPoint =
      reinterpret_cast<HostEntryPointFunc>(ResolveModuleSymbol(host->module, kEntryPointName));
  if (host->instance.entryPoint == nullptr) {
    error = std::string("it does not export ") + kEntryPointName;
    return nullptr;
  }
  ResetEffectInstance(host->instance);
  return host;
}
