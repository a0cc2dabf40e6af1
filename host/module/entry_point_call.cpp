/*
 * Sets a thread-local command context around each entry-point call, so callbacks that carry no
 * command, such as parameter checkouts and undo groups, find the running command's parameters,
 * input and undo record.
 */
#include "host/module/entry_point_call.h"

#include "host/instance/effect_instance.h"

namespace {

thread_local const CommandContext* t_commandContext = nullptr;

}  // namespace

const CommandContext* CurrentCommandContext() { return t_commandContext; }

// Saving the outer context first lets the destructor restore it when commands nest on one thread.
ScopedCommandContext::ScopedCommandContext(const CommandContext& context) : previous(t_commandContext) {
  t_commandContext = &context;
}

ScopedCommandContext::~ScopedCommandContext() { t_commandContext = previous; }

HostError CallEntryPoint(HostEffectInstance& instance, HostInData& in, const EntryPointCall& call) {
  CommandContext context;
  context.params = call.params;
  // A zero count when no array is passed means CheckoutParam never indexes a null array.
  context.paramCount = call.params != nullptr ? ParamCount(instance) : 0;
  context.input = call.input;
  context.undoGroups = call.undoGroups;
  const ScopedCommandContext scope(context);
  // The effect always gets a writable record; what it writes here is discarded on return.
  HostOutData dropped{};
  return instance.entryPoint(call.command, &in, call.out != nullptr ? call.out : &dropped, call.params, call.output,
                         call.extra);
}
