// spindrel params: every parameter as the host received it.
#include <sstream>

#include "host/cli/cli_support.h"
#include "host/instance/param_value_text.h"
#include "host/text/text_join.h"
#include "host/text/untrusted_text.h"

// Refuses any argument, then lists the parameters of the opened effect as a tab-separated table
// under a header row: id, label, kind, range and default. The whole table is built in memory and
// written with one call.
int ParamsCommand(const std::vector<std::string>& args, const CliEnvironment& environment) {
  if (!args.empty()) FailCli(JoinText({"params takes no arguments, got ", QuotedExcerpt(args[0])}));
  std::unique_ptr<ReferenceHost> host = OpenEffect(environment);
  std::ostringstream out;
  out << "id\tlabel\tkind\trange\tdefault\n";
  const int32_t count = ParamCount(host->instance);
  // Ids run from 1 to count - 1, so id 0 is never listed.
  for (int32_t id = 1; id < count; ++id) {
    const HostParamEntry& entry = ParamEntryById(host->instance, id);
    std::string label = entry.label;
    // A group's closing entry gets the label "(end of GROUP)", naming the group it closes, in
    // place of its own label.
    if (entry.def.paramType == kParamTypeGroupEnd) label = JoinText({"(end of ", entry.group, ")"});
    out << id << '\t' << label << '\t' << ParamKindName(entry.def.paramType) << '\t' << FormatParamRange(entry)
        << '\t' << FormatParamDefault(entry) << '\n';
  }
  WriteAnswer(*environment.streams.out, out.str());
  return 0;
}
