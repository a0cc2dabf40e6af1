/*
 * Records the files a run reads, by file identity and by resolved path, so that every output path
 * can later be checked against them. Inputs are added before writing, and each write target is
 * compared through SameFileAmong or InputOverwriteRefusal.
 */
#include "host/cli/input_guard.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "host/text/text_join.h"
#include "host/text/untrusted_text.h"

// If canonicalisation fails the absolute path is used, and if both fail the result is empty.
std::string ResolvedPath(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, ignored);
  return (resolved.empty() ? absolute : resolved).string();
}

void AddGuardedInput(std::vector<GuardedInput>& inputs, std::string what, const std::string& path,
                     bool isProject) {
  if (path.empty()) return;
  GuardedInput input{std::move(what), path, false, {}, ResolvedPath(path), isProject};
  // Identity is taken now; a file missing now is later compared by resolved path instead.
  input.exists = IdentifyFile(path, input.identity);
  inputs.push_back(std::move(input));
}

const GuardedInput* SameFileAmong(const std::string& target, const std::vector<GuardedInput>& inputs,
                                  std::string resolvedTarget, bool savesProject) {
  if (inputs.empty()) return nullptr;
  FileIdentity identity;
  const bool exists = IdentifyFile(target, identity);
  for (const GuardedInput& input : inputs) {
    // An existing file never matches a missing one.
    if (exists != input.exists) continue;  // one is there, the other not
    // A write that saves the project may replace the project input.
    if (savesProject && input.isProject) continue;
    // The target's path is resolved at most once, and only when a missing file needs it.
    if (!exists && resolvedTarget.empty()) resolvedTarget = ResolvedPath(target);
    if (exists ? identity == input.identity : resolvedTarget == input.resolved) return &input;
  }
  return nullptr;
}

std::string InputOverwriteRefusal(const std::string& target, const std::vector<GuardedInput>& inputs,
                                  std::string resolvedTarget, bool savesProject) {
  const GuardedInput* input = SameFileAmong(target, inputs, std::move(resolvedTarget), savesProject);
  // An empty string means the write is allowed.
  if (input == nullptr) return "";
  return JoinText({QuotedPath(target), " is the same file as ", input->what, " ", QuotedPath(input->path),
                   "; spindrel never writes over an input"});
}
