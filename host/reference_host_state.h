// What the open reference host keeps: the loaded module, the effect
// instance with its parameters, the host's memory blocks, suites, windows
// and undo history, each a part of its own that the functions working on
// it take.
//
// Types only: OpenReferenceHost (reference_host.h) makes one and the
// destructor, defined there too, disposes the effect's data handles through
// the effect before the module is unloaded.
#pragma once

#include <cstdint>

#include "host/active_host.h"
#include "host/effect_instance.h"
#include "host/handle_store.h"
#include "host/plugin_module.h"
#include "host/suite_services.h"
#include "host/undo_history.h"
#include "host/ui/window_events.h"

// What global setup and parameter setup reported.
struct EffectSetupReport {
  uint32_t effectVersion = 0;
  int32_t outFlags = 0;
  int32_t outFlags2 = 0;
  int32_t numParams = 0;
};

struct ReferenceHost {
  ReferenceHost() = default;
  ReferenceHost(const ReferenceHost&) = delete;
  ReferenceHost& operator=(const ReferenceHost&) = delete;
  ~ReferenceHost();

  PluginModule module = nullptr;
  HostEffectInstance instance;  // with the module's entry point
  HandleStore handles;
  SuiteServices suites;
  HostWindows windows;
  UndoHistory undo;
  EffectSetupReport setup;
  // What the effect's callbacks reach of this host (active_host.h).
  const CallbackServices callbacks{&handles, &suites, &windows.drawing};
};
