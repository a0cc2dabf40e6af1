// The reference host: loads the plug-in module, plays the host for one
// effect instance and drives it with commands. Start reading here.
//
// ReferenceHost owns the open host's parts, one for each concern; the
// functions that work on them take the parts they use, most of them the
// effect instance alone. Its folders, each including only those before it
// in this list:
//   text/      joining texts, quoting untrusted ones, the host's error words
//   frames/    the host's frames and PNG-ready images, draft resolution,
//              frame times, one plane placed on another
//   instance/  the effect instance: its parameters and their values, as
//              text and keyframes, its entry point and the timing its
//              commands carry (effect_instance.h)
//   module/    the one call into the entry point (entry_point_call.h) and
//              what the effect calls back: the callbacks and suites, the
//              memory blocks, the drawing suites, reached as the one open
//              host (active_host.h) since they carry no context pointer
//   commands/  the commands sent to the instance (effect_commands.h), the
//              data callback (arb_data_calls.h), each command's own
//              parameter array (command_params.h), animations
//   editing/   what the user's edits keep: a button press as one undo
//              step, the undo history, the project file
//   ui/        the composition and layer windows and their events
// Renders may run on several threads at once; each part is guarded by its
// own mutex. The command line (cli/) sits above all of them; raster/ draws
// the windows, desktop/ is the stand-in dialog tool.
#pragma once

#include <memory>
#include <string>

#include "host/commands/effect_commands.h"
#include "host/editing/undo_history.h"
#include "host/instance/effect_instance.h"
#include "host/module/active_host.h"
#include "host/module/handle_store.h"
#include "host/module/suite_services.h"
#include "host/plugin_module.h"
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
  // What the effect's callbacks reach of this host (module/active_host.h).
  const CallbackServices callbacks{&handles, &suites, &windows.drawing};
};

// Null with a reason when the module cannot be loaded, lacks the entry
// point, or another host is open.
std::unique_ptr<ReferenceHost> OpenReferenceHost(const std::string& modulePath, std::string& error);
