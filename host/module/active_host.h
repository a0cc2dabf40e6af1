// The parts of the one open reference host that the effect's callbacks
// reach: the handle callbacks and the suites carry no context pointer, so
// these are reachable process-wide, and only one host can be open at a
// time. Everything else reaches the host's parts as arguments.
#pragma once

struct DrawingServices;
struct HandleStore;
struct SuiteServices;

struct CallbackServices {
  HandleStore* handles = nullptr;
  SuiteServices* suites = nullptr;
  DrawingServices* drawing = nullptr;
};

// Marks `services` (which must outlive the mark) as the open host's; false
// when another host is open.
bool ActivateHost(const CallbackServices* services);
// Clears the mark when `services` holds it.
void DeactivateHost(const CallbackServices* services);
// The open host's services, or null.
const CallbackServices* ActiveHost();
