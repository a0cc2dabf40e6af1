/*
 * Holds the table of editing-session actions and shared helpers for checking their argument text
 * and formatting replies. FindSessionAction looks an action up by exact name; each handler gets
 * the session and its raw argument, checks it with the Expect and Parse helpers, which call
 * FailCli on bad input, and returns its reply text. HelpAction lists the actions from the same
 * table.
 */
#include "host/cli/session_actions.h"

#include <charconv>
#include <cstdio>

#include "host/cli/safe_output.h"
#include "host/instance/param_value_text.h"
#include "host/text/text_join.h"
#include "host/text/untrusted_text.h"

namespace {

// The order here is the order help lists them; an empty usage marks an action without argument.
constexpr SessionAction kActions[] = {
    {"render", "OUT.png", RenderAction},
    {"set", "LABEL=VALUE", SetAction},
    {"time", "SECONDS", TimeAction},
    {"click", "X Y", ClickAction},
    {"shift-click", "X Y", ShiftClickAction},
    {"press", "BUTTON-LABEL", PressAction},
    {"answer", "PATH|cancel", AnswerAction},
    {"undo", "", UndoAction},
    {"window", "OUT.png", WindowAction},
    {"layer-window", "OUT.png", LayerWindowAction},
    {"script", "OUT.jsx", ScriptAction},
    {"help", "", HelpAction},
};

// Only spaces and tabs count as blanks.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::span<const SessionAction> SessionActions() { return kActions; }

const SessionAction* FindSessionAction(std::string_view name) {
  for (const SessionAction& action : kActions) {
    if (action.name == name) return &action;
  }
  return nullptr;
}

void ExpectNoArgument(std::string_view argument) {
  if (!argument.empty()) FailCli(JoinText({"takes no argument, got ", QuotedExcerpt(argument)}));
}

std::string_view ExpectOutputPath(const EditingSession& session, std::string_view argument) {
  if (argument.empty()) FailCli("needs a file path");
  std::string refusal = PathControlByteRefusal(argument);
  // Checks in order: control bytes, the session's inputs, then the --save-project file.
  if (refusal.empty()) refusal = InputOverwriteRefusal(std::string(argument), session.inputs);
  if (refusal.empty() && SameFileAmong(std::string(argument), session.savedAtEnd) != nullptr) {
    refusal = JoinText({QuotedPath(argument), " is the --save-project file, which the session writes when it ends; "
                        "give another file"});
  }
  if (!refusal.empty()) FailCli(refusal);
  return argument;
}

std::vector<std::string_view> SplitArguments(std::string_view argument) {
  std::vector<std::string_view> parts;
  argument = TrimBlanks(argument);
  while (!argument.empty()) {
    // "  12\t 34 " splits into "12" and "34".
    const size_t end = argument.find_first_of(" \t");
    parts.push_back(argument.substr(0, end));
    if (end == std::string_view::npos) break;
    argument = TrimBlanks(argument.substr(end));
  }
  return parts;
}

int32_t ParseIntArgument(std::string_view text) {
  int32_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars rejects "12x", " 5", "+5" and values outside int32_t, as well as empty text.
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    FailCli(JoinText({QuotedExcerpt(text), " is not an integer"}));
  }
  return value;
}

std::string ParamValueText(const HostEffectInstance& instance, int32_t id) {
  const HostParamEntry& entry = ParamEntryById(instance, id);
  // Arbitrary-data parameters are shown as "LABEL = data" without reading their value.
  if (entry.def.paramType == kParamTypeArbitraryData) return JoinText({entry.label, " = data"});
  return JoinText({entry.label, " = ", FormatParamValue(entry, ReadParamValue(instance, id))});
}

std::string SessionTimeText(const EditingSession& session) {
  char text[48];
  std::snprintf(text, sizeof(text), "%.10g s",
                static_cast<double>(session.effect.time) / session.effect.host->instance.timeScale);
  return text;
}

std::string ChainNumbersText(const std::vector<int32_t>& numbers) {
  if (numbers.empty()) return "none";
  std::string text;
  for (int32_t number : numbers) {
    if (!text.empty()) text += ' ';
    // A number of 0 or below shows as "?": {3, 0, 7} gives "3 ? 7".
    text += number > 0 ? std::to_string(number) : "?";
  }
  return text;
}

std::string HelpAction(EditingSession&, std::string_view argument) {
  ExpectNoArgument(argument);
  std::string text;
  for (const SessionAction& action : kActions) {
    if (!text.empty()) text += ", ";
    text += action.name;
    // Gives "render OUT.png, set LABEL=VALUE, …, undo, …, help".
    if (!action.usage.empty()) text += JoinText({" ", action.usage});
  }
  return text;
}
