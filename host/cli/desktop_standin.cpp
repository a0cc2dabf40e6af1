#include "host/cli/desktop_standin.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/cli/cli_support.h"
#include "host/cli/stop_cleanup.h"
#include "host/desktop/desktop_records.h"
#include "host/text/text_join.h"
#include "host/text/untrusted_text.h"
#include "render/in_process_analysis.h"

namespace {

// Joins the scratch directory and a file name with a slash, so directory D and name N give "D/N".
std::string FileIn(const DesktopStandIn& desktop, const char* name) {
  return JoinText({desktop.directory, "/", name});
}

// The record's event when it is one the stand-in may write now.
bool ExpectedEvent(const DesktopStandIn& desktop, const std::string& record, DesktopEvent& event) {
  // A prompt record matches only when built from that prompt's title and the answer last given, so
  // a prompt answered with any other text is rejected.
  for (const SavePromptFields* prompt : kEverySavePrompt) {
    const char* title = prompt->title;
    if (record != PromptRecord(title, desktop.answer)) continue;
    event = {DesktopEvent::Kind::kPrompt, title, RecordText(desktop.answer)};
    return true;
  }
  // An alert matches only on caption and text together.
  for (const AlertText* alert : kEveryAlert) {
    if (record != AlertRecord(alert->caption, alert->text)) continue;
    event = {DesktopEvent::Kind::kAlert, alert->caption, RecordText(alert->text)};
    return true;
  }
  // rfind at position 0 is a starts-with test; a refusal keeps the text after the prefix and has
  // an empty title.
  if (record.rfind(kRefusedRecordStart, 0) != 0) return false;
  event = {DesktopEvent::Kind::kRefused, "", record.substr(kRefusedRecordStart.size())};
  return true;
}

}  // namespace

// Restores the PATH saved at open; when PATH was unset then, it is left set to empty text. The
// directory is removed only when one was recorded.
DesktopStandIn::~DesktopStandIn() {
  setenv("PATH", savedPath.c_str(), 1);
  unsetenv(kDesktopDirectoryVariable);
  if (!directory.empty()) RemoveScratchDirectory(directory);
}

std::unique_ptr<DesktopStandIn> OpenDesktopStandIn(const std::string& programDirectory) {
  const std::string tools = JoinText({programDirectory, "/desktop"});
  if (access(JoinText({tools, "/zenity"}).c_str(), X_OK) != 0)
    FailCli(JoinText({"the host's desktop stand-in ", tools, "/zenity is missing (build the project)"}));
  auto desktop = std::make_unique<DesktopStandIn>();
  const char* path = std::getenv("PATH");
  // Kept so the destructor can restore PATH and so the tools folder can be put in front of it.
  desktop->savedPath = path != nullptr ? path : "";
  std::string error;
  desktop->directory = MakeScratchDirectory("desktop", error);
  if (desktop->directory.empty()) FailCli(JoinText({"cannot open the host's desktop stand-in: ", error}));
  // Putting the tools folder first makes its zenity the one found by processes started from now
  // on.
  setenv("PATH", JoinText({tools, ":", desktop->savedPath}).c_str(), 1);
  setenv(kDesktopDirectoryVariable, desktop->directory.c_str(), 1);
  return desktop;
}

void AnswerPromptsWith(DesktopStandIn& desktop, const std::string& answer) {
  std::error_code ignored;
  // Dropping old events first keeps records from before this answer from being read with the next
  // press's; a missing file is the usual case, so the error is ignored.
  std::filesystem::remove(FileIn(desktop, kDesktopEventsFile), ignored);
  // Truncating makes this answer replace any earlier one.
  std::ofstream file(FileIn(desktop, kDesktopAnswerFile), std::ios::binary | std::ios::trunc);
  file << answer;
  file.close();
  // The stream is checked after close so a failed write or flush is caught too.
  if (!file) FailCli(JoinText({"cannot give the host's desktop stand-in its answer in ", desktop.directory}));
  // Kept so ExpectedEvent accepts only prompts answered with this text.
  desktop.answer = answer;
}

std::vector<DesktopEvent> TakeDesktopEvents(DesktopStandIn& desktop) {
  std::vector<std::string> records;
  {
    // The inner scope closes the stream before the file is removed; a missing file gives no
    // records and so no events.
    std::ifstream events(FileIn(desktop, kDesktopEventsFile), std::ios::binary);
    for (std::string record; std::getline(events, record);) records.push_back(record);
  }
  std::error_code ignored;
  // Removing the file after reading means each record is taken exactly once.
  std::filesystem::remove(FileIn(desktop, kDesktopEventsFile), ignored);
  std::vector<DesktopEvent> events;
  for (const std::string& record : records) {
    DesktopEvent event;
    // One unrecognised record fails the whole command rather than being skipped.
    if (!ExpectedEvent(desktop, record, event))
      FailCli(JoinText({"the host's desktop stand-in reported what no dialog of the effect shows: ",
                        QuotedExcerpt(record)}));
    events.push_back(std::move(event));
  }
  return events;
}
