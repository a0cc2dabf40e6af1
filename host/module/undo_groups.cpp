/*
 * Tracks the nesting depth of the effect's undo groups and keeps the name of only the first
 * outermost group.
 */
#include "host/module/undo_groups.h"

void BeginUndoGroup(UndoGroupRecord& record, const char* name) {
  if (record.depth == 0 && !record.opened) {
    record.name = name != nullptr ? name : "";
    record.opened = true;
  }
  ++record.depth;
}

void EndUndoGroup(UndoGroupRecord& record) {
  if (record.depth > 0) --record.depth;
}
