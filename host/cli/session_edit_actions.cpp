// Session actions that change the effect's values: set, time, press, undo.
#include "host/cli/session_actions.h"
#include "host/editing/undo_history.h"
#include "host/frames/frame_timing.h"
#include "host/instance/param_value_text.h"
#include "host/text/text_join.h"
#include "host/text/untrusted_text.h"
#include "model/param_ids.h"
#include "render/in_process_analysis.h"

namespace {

// Joins each id's "LABEL = VALUE" with ", " in the order given; an empty list gives an empty
// string, which PressAction reads as nothing written.
std::string ValuesText(const HostEffectInstance& instance, const std::vector<int32_t>& ids) {
  std::string text;
  for (int32_t id : ids) {
    if (!text.empty()) text += ", ";
    text += ParamValueText(instance, id);
  }
  return text;
}

// A button by its label (as `set` takes labels) or by the text on it.
int32_t FindButton(const HostEffectInstance& instance, std::string_view name) {
  std::string error;
  int32_t id = FindParamByName(instance, name, error);
  if (id < 0) {
    // Only when no label matches are the buttons' texts compared; a second button with the same
    // text fails, so that neither is pressed.
    for (int32_t candidate = 1; candidate < ParamCount(instance); ++candidate) {
      const HostParamEntry& entry = ParamEntryById(instance, candidate);
      if (entry.def.paramType != kParamTypeButton || entry.text != name) continue;
      if (id >= 0) FailCli(JoinText({"two buttons read ", QuotedExcerpt(name), "; press one by its label"}));
      id = candidate;
    }
  }
  // Neither lookup found it, so the reason given is the label lookup's.
  if (id < 0) FailCli(error);
  // A label can name any parameter, so the type is checked after either lookup.
  if (ParamEntryById(instance, id).def.paramType != kParamTypeButton) {
    FailCli(JoinText({QuotedExcerpt(name), " is not a button"}));
  }
  return id;
}

// Why Set Order wrote nothing, when the chain picked first has a number the
// draw order's bytes cannot hold; empty otherwise.
std::string ChainLeftOutOfDrawOrder(EditingSession& session, int32_t pressed) {
  if (pressed != PARAM_SET_ORDER) return "";
  const std::vector<int32_t> picked = SelectionShown(session, kWindowComp);
  const int32_t largest = LargestDrawOrderChainNumber();
  // Only the chain picked first counts. For example, with a largest of 255 and chain 300 picked
  // first, this gives "; chain 300 does not fit the draw order (chains 1 to 255)".
  if (picked.empty() || picked.front() <= largest) return "";
  return JoinText({"; chain ", std::to_string(picked.front()), " does not fit the draw order (chains 1 to ",
                   std::to_string(largest), ")"});
}

}  // namespace

std::string SetAction(EditingSession& session, std::string_view argument) {
  ReferenceHost& host = *session.effect.host;
  int32_t id = -1;
  std::string error;
  // `id` is set by the assignment and is read only after it succeeds.
  if (!ApplyParamAssignmentUndoably(host.undo, host.instance, argument, id, error)) FailCli(error);
  MarkSessionChanged(session);
  std::string text = ParamValueText(host.instance, id);
  // The stored value alone does not decide a keyed parameter, so the result says so.
  if (ReadStoredParamValue(host.instance, id).animated) text += " (keyed: its keys decide)";
  return text;
}

std::string TimeAction(EditingSession& session, std::string_view argument) {
  double seconds = 0.0;
  int32_t time = 0;
  if (!ParseDouble(argument, seconds)) FailCli(JoinText({QuotedExcerpt(argument), " is not a time in seconds"}));
  // Both checks come before the time changes, so a bad argument leaves the session's time as it
  // was.
  if (!SecondsToTime(seconds, session.options.timing, time)) FailCli("lies beyond the host's time range");
  session.effect.time = time;
  MarkSessionChanged(session);
  return SessionTimeText(session);  // what the time became, rounded to the host's units
}

std::string PressAction(EditingSession& session, std::string_view argument) {
  ReferenceHost& host = *session.effect.host;
  const int32_t id = FindButton(host.instance, argument);
  ButtonPressReport report;
  // Compared after the press to tell whether this press handed the host a script.
  const int64_t scriptsBefore = SuiteLogCount(host.suites, &SuiteServices::scripts);
  DesktopShown shown;
  const HostError result = PressWithSessionDesktop(session, id, report, shown);
  // This is marked before the error checks, so a press that wrote values and then answered an
  // error still counts as a change.
  if (!report.changed.empty()) MarkSessionChanged(session);
  std::string text = report.changed.empty() ? std::string() : ValuesText(host.instance, report.changed);
  if (!shown.text.empty()) text += JoinText({text.empty() ? "" : "; ", shown.text});
  if (text.empty()) text = JoinText({"nothing written", ChainLeftOutOfDrawOrder(session, id)});
  // The error fails the line, but its message still carries what was written and shown.
  if (result != kHostErrorNone) {
    FailCli(JoinText({"the plug-in answered error ", std::to_string(result), "; ", text}));
  }
  // The prompt could not be shown; the answer stays for the next press.
  if (shown.promptFailed) FailCli(text);
  // Values written as they were make no undo step.
  const char* unrecorded = report.changed.empty() ? "\" (empty)" : "\" (nothing changed)";
  // An opened group that recorded nothing is "(empty)" when no values were written and "(nothing
  // changed)" when they were written as they stood.
  if (report.undoGroupOpened) {
    text += JoinText({"; undo group \"", report.undoName, report.undoRecorded ? "\"" : unrecorded});
  } else if (report.undoRecorded) {
    text += JoinText({"; undo step \"", report.undoName, "\" (no undo group)"});
  } else if (!report.changed.empty()) {
    text += "; nothing changed, no undo step";
  }
  if (SuiteLogCount(host.suites, &SuiteServices::scripts) > scriptsBefore) {
    // Only the last script's size is reported, even if this press handed over more than one.
    const size_t bytes = LastSuiteLogEntry(host.suites, &SuiteServices::scripts).size();
    text += JoinText({"; a script of ", std::to_string(bytes), " bytes for the host (script OUT.jsx)"});
  }
  return text;
}

std::string UndoAction(EditingSession& session, std::string_view argument) {
  ExpectNoArgument(argument);
  ReferenceHost& host = *session.effect.host;
  UndoStep undone;
  std::string error;
  if (!UndoLastStep(host.undo, host.instance, undone, error)) FailCli(error);
  MarkSessionChanged(session);
  std::vector<int32_t> ids;
  // The step's "before" states name the parameters it restored; their current values are shown.
  for (const ParamState& state : undone.before) ids.push_back(state.id);
  return JoinText({"\"", undone.name, "\": ", ValuesText(host.instance, ids)});
}
