// The reference host: loads the plug-in module, plays the host for one
// effect instance and drives it with commands. Start reading here.
//
// ReferenceHost owns the open host's parts, one for each concern; the
// functions that work on them take the parts they use, most of them the
// effect instance alone:
//   - the effect instance with its parameters, its entry point and the
//     timing its commands carry (effect_instance.h), and the commands sent
//     to it (effect_commands.h, button_press.h, arb_data_calls.h), each
//     with a parameter array of its own (command_params.h) and through
//     CallEntryPoint (entry_point_call.h);
//   - what the effect's callbacks reach: the memory blocks (handle_store.h),
//     the suites (suite_services.h) and the drawing suites' objects, as the
//     one open host (active_host.h), since they carry no context pointer;
//   - the windows (ui/window_events.h) and the undo history
//     (undo_history.h).
// Renders may run on several threads at once; each part is guarded by its
// own mutex.
#pragma once

#include <memory>
#include <string>

#include "host/active_host.h"
#include "host/effect_commands.h"
#include "host/effect_instance.h"
#include "host/handle_store.h"
#include "host/plugin_module.h"
#include "host/suite_services.h"
#include "host/undo_history.h"
#include "host/ui/window_events.h"

struct ReferenceHost {
  ReferenceHost() = default;
  ReferenceHost(const ReferenceHost&) = delete;
  ReferenceHost& operator=(const ReferenceHost&) = delete;
  // Disposes the effect's data handles through the effect, then unloads
  // the module.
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

// Null with a reason when the module cannot be loaded, lacks the entry
// point, or another host is open.
std::unique_ptr<ReferenceHost> OpenReferenceHost(const std::string& modulePath, std::string& error);
