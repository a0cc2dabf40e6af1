/*
 * Builds the callback and suite tables the effect receives in each command's input record. The
 * effect reference is the instance's address, so parameter callbacks cast it back to reach the
 * instance; handle callbacks and suites carry no such pointer and go through ActiveHost, while
 * checkouts and undo groups read the thread's CurrentCommandContext. Suite lookups match the
 * requested name and version against a fixed offer list, then SuiteServices applies refusals and
 * counts acquisitions. Script calls are only logged; undo calls are logged and, inside a command
 * with an undo record, recorded.
 */
#include "host/module/host_callbacks.h"

#include <cstring>
#include <string>

#include "host/instance/effect_instance.h"
#include "host/module/active_host.h"
#include "host/module/entry_point_call.h"
#include "host/module/handle_store.h"
#include "host/module/suite_services.h"
#include "host/module/undo_groups.h"
#include "host/module/window_drawing.h"
#include "host_interface/host_suites.h"

namespace {

// The effect reference the host hands out is its effect instance: the one
// place where the opaque reference and the instance are cast into each other.
HostEffectRef EffectRefOf(HostEffectInstance& instance) { return reinterpret_cast<HostEffectRef>(&instance); }
HostEffectInstance* InstanceOf(HostEffectRef effect) { return reinterpret_cast<HostEffectInstance*>(effect); }

// --- utility callbacks ------------------------------------------------------

HostError AddParam(HostEffectRef effect, int32_t index, const HostParamDef* def) {
  // A null reference gets an error instead of a cast of null.
  if (effect == nullptr) return kHostErrorInvalidIndex;
  return InstanceAddParam(*InstanceOf(effect), index, def);
}

// A command sees its own parameter array; a keyed parameter is evaluated at
// the time asked for.
HostError CheckoutParam(HostEffectRef effect, int32_t index, int32_t time, int32_t, uint32_t, HostParamDef* param) {
  if (effect == nullptr || param == nullptr) return kHostErrorInvalidIndex;
  HostEffectInstance& instance = *InstanceOf(effect);
  // The index is checked against the instance's parameter count before the context's array is
  // consulted.
  if (index < 0 || index >= ParamCount(instance)) return kHostErrorInvalidIndex;
  const CommandContext* context = CurrentCommandContext();
  // The command's own slot is used only when a command is running, the index is below the count it
  // was given, and that slot is set; otherwise null is passed in its place.
  const bool own = context != nullptr && index < context->paramCount && context->params[index] != nullptr;
  *param = InstanceCheckoutParam(instance, index, time, own ? context->params[index] : nullptr,
                                 context != nullptr ? context->input : nullptr);
  return kHostErrorNone;
}

HostError CheckinParam(HostEffectRef effect, HostParamDef* param) {
  if (effect == nullptr || param == nullptr) return kHostErrorInvalidIndex;
  // The returned definition itself is not inspected; only the instance is told of the check-in.
  InstanceCheckinParam(*InstanceOf(effect));
  return kHostErrorNone;
}

HostError RegisterCustomUI(HostEffectRef effect, const HostCustomUIInfo* info) {
  if (effect == nullptr) return kHostErrorInvalidIndex;
  return InstanceRegisterCustomUI(*InstanceOf(effect), info);
}

HostHandle NewHandle(uint64_t size) {
  const CallbackServices* host = ActiveHost();
  // With no open host, allocation answers null just like a refused one, and the lock, unlock and
  // dispose below do nothing.
  return host != nullptr ? StoreNewHandle(*host->handles, size) : nullptr;
}

void* LockHandle(HostHandle handle) {
  const CallbackServices* host = ActiveHost();
  return host != nullptr ? StoreLockHandle(*host->handles, handle) : nullptr;
}

void UnlockHandle(HostHandle handle) {
  if (const CallbackServices* host = ActiveHost()) StoreUnlockHandle(*host->handles, handle);
}

void DisposeHandle(HostHandle handle) {
  if (const CallbackServices* host = ActiveHost()) StoreDisposeHandle(*host->handles, handle);
}

// The destination is the output record's return message.
HostError AnsiCopy(const char* source, char* destination) {
  if (source == nullptr || destination == nullptr) return kHostErrorInvalidIndex;
  // strncpy copies at most kReturnMessageSize - 1 bytes and need not terminate, so the last byte
  // is set to '\0'; a longer source is cut short.
  std::strncpy(destination, source, kReturnMessageSize - 1);
  destination[kReturnMessageSize - 1] = '\0';
  return kHostErrorNone;
}

// Aggregate initialisation is positional, so this order must match the fields of
// HostUtilityCallbacks.
const HostUtilityCallbacks kUtilityCallbacks = {
    AddParam, CheckoutParam, CheckinParam, RegisterCustomUI, NewHandle,
    LockHandle, UnlockHandle, DisposeHandle, AnsiCopy,
};

// --- suites -------------------------------------------------------------------

void Record(SuiteLog SuiteServices::*log, std::string entry) {
  // When no host is open, nothing is logged and the suite call still goes on.
  if (const CallbackServices* host = ActiveHost()) RecordSuiteCall(*host->suites, log, std::move(entry));
}

// A press records its groups for its undo step; other commands' groups are only logged.
HostError StartUndoGroup(const char* name) {
  // A null name is logged as "begin " with nothing after it, and BeginUndoGroup records it as an
  // empty name.
  Record(&SuiteServices::undoEvents, std::string("begin ") + (name != nullptr ? name : ""));
  const CommandContext* context = CurrentCommandContext();
  if (context != nullptr && context->undoGroups != nullptr) BeginUndoGroup(*context->undoGroups, name);
  return kHostErrorNone;
}

HostError EndUndoGroup() {
  Record(&SuiteServices::undoEvents, "end");
  const CommandContext* context = CurrentCommandContext();
  if (context != nullptr && context->undoGroups != nullptr) EndUndoGroup(*context->undoGroups);
  return kHostErrorNone;
}

HostError ExecuteScript(int32_t pluginId, const char* script, uint8_t platformEncoding, HostMemHandle* result,
                        HostMemHandle* error) {
  Record(&SuiteServices::scripts, script != nullptr ? script : "");
  Record(&SuiteServices::scriptCalls, "plugin " + std::to_string(pluginId) + " encoding " +
                                          std::to_string(platformEncoding) + " result " +
                                          (result != nullptr ? "handle" : "none") + " error " +
                                          (error != nullptr ? "handle" : "none"));
  // Both outputs are set to null, so the effect sees success with no result or error handle to
  // dispose.
  if (result != nullptr) *result = nullptr;
  if (error != nullptr) *error = nullptr;
  return kHostErrorNone;
}

HostUtilitySuite13 MakeUtilitySuite() {
  // Value-initialised, so suite members not assigned below stay null.
  HostUtilitySuite13 suite{};
  suite.startUndoGroup = StartUndoGroup;
  suite.endUndoGroup = EndUndoGroup;
  suite.executeScript = ExecuteScript;
  return suite;
}

const HostUtilitySuite13 kUtilitySuite = MakeUtilitySuite();

const void* FindSuiteTable(const char* name, int32_t version) {
  struct Offer {
    const char* name;
    int32_t version;
    const void* table;
  };
  // A function-local static is built on the first lookup, so the Reference...Suite() tables are
  // fetched then rather than during this file's static initialisation.
  static const Offer kOffers[] = {
      {kUtilitySuiteName, kUtilitySuiteVersion, &kUtilitySuite},
      {kCustomUISuiteName, kCustomUISuiteVersion, &ReferenceCustomUISuite()},
      {kDrawSuiteName, kDrawSuiteVersion, &ReferenceDrawSuite()},
      {kSupplierSuiteName, kSupplierSuiteVersion, &ReferenceSupplierSuite()},
      {kSurfaceSuiteName, kSurfaceSuiteVersion, &ReferenceSurfaceSuite()},
      {kPathSuiteName, kPathSuiteVersion, &ReferencePathSuite()},
  };
  if (name == nullptr) return nullptr;
  for (const Offer& offer : kOffers) {
    // Both version and name must match exactly; any other version of an offered suite gets null,
    // which ServeSuiteAcquire turns into kHostErrorMissingSuite.
    if (version == offer.version && std::strcmp(name, offer.name) == 0) return offer.table;
  }
  return nullptr;
}

HostError AcquireSuite(const char* name, int32_t version, const void** suite) {
  const CallbackServices* host = ActiveHost();
  if (host == nullptr) return kHostErrorMissingSuite;
  // The table is looked up first and passed along; refusals set on SuiteServices take precedence
  // over it.
  return ServeSuiteAcquire(*host->suites, name, version, FindSuiteTable(name, version), suite);
}

HostError ReleaseSuite(const char* name, int32_t version) {
  const CallbackServices* host = ActiveHost();
  if (host == nullptr) return kHostErrorMissingSuite;
  // Release needs no table, only the counts for that name and version.
  return ServeSuiteRelease(*host->suites, name, version);
}

const HostBasicSuite kBasicSuite = {AcquireSuite, ReleaseSuite};

}  // namespace

const HostUtilityCallbacks& ReferenceUtilityCallbacks() { return kUtilityCallbacks; }
const HostBasicSuite& ReferenceBasicSuite() { return kBasicSuite; }

HostInData MakeInData(HostEffectInstance& instance, int32_t time) {
  HostInData in{};
  in.currentTime = time;
  in.timeStep = instance.timeStep;
  in.timeScale = instance.timeScale;
  in.downsampleX = instance.downsampleX;
  in.downsampleY = instance.downsampleY;
  // The instance's address becomes the effect reference, which InstanceOf reads back in every
  // parameter callback.
  in.effectRef = EffectRefOf(instance);
  in.utils = &kUtilityCallbacks;
  in.basicSuite = &kBasicSuite;
  return in;
}
