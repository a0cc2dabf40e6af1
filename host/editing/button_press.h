// A button press (or one edit of a value by the user): the user-changed
// parameter command, whose changed values are taken over as one undo step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/editing/undo_history.h"
#include "host/instance/effect_instance.h"

struct ButtonPressReport {
  std::vector<int32_t> changed;  // ids taken over, ascending
  bool undoGroupOpened = false;
  std::string undoName;  // the group's name, or the pressed parameter's label
  bool undoRecorded = false;  // false also when what was taken over equals what was there
};

// User-changed parameter (`kCommandUserChangedParam`) for `paramId`; changed
// values are taken over, as one step of `undo` when any of them differs
// from before.
HostError PressButton(HostEffectInstance& instance, UndoHistory& undo, int32_t paramId, int32_t time = 0,
                      ButtonPressReport* report = nullptr);
