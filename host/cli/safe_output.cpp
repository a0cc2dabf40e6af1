/*
 * Stages output files as temporaries beside their targets and moves them into place only on
 * commit, keeping every unfinished batch in one process-wide registry under a single mutex so a
 * stop signal can clean up all of them. A batch is checked and filled by PrepareOutputDirectory
 * and AddOutput, each output is written by WriteOutput, and CommitOutputs rechecks every target
 * before moving any. DiscardOutputs, which the destructor calls, removes temporaries and made
 * directories; Finish takes a batch out of the registry and releases its folder locks. Once
 * RemoveTemporariesBeforeStop sets stopping, making directories, creating temporaries and
 * committing are all refused.
 */
#include "host/cli/safe_output.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "host/cli/output_file_system.h"
#include "host/text/text_join.h"
#include "host/text/untrusted_text.h"

namespace {

// Longer file names are cut to 64 bytes inside the temporary's name.
constexpr size_t kMaxNameInTemporary = 64;
constexpr int kTemporaryNameAttempts = 100;

// Every batch of the process not yet committed or discarded, under the one
// lock that guards them all: a stop either sees what a batch put on disk or
// prevents it. Allocated once and never destroyed: a stop signal may arrive
// while the process exits.
struct LiveBatches {
  std::mutex mutex;
  std::vector<OutputBatch*> batches;  // in the order made
  // Shared by all batches so no two temporaries of the process get the same number; only advanced
  // under the mutex.
  uint32_t temporaryCounter = 0;
  // Set only by RemoveTemporariesBeforeStop and never cleared.
  bool stopping = false;
};

LiveBatches& Live() {
  static LiveBatches* live = new LiveBatches();
  return *live;
}

std::string DirectoryOf(const std::string& path) {
  const std::string parent = std::filesystem::path(path).parent_path().string();
  // A bare name such as "out.png" has an empty parent, which becomes the current directory.
  return parent.empty() ? "." : parent;
}

std::string TemporaryBeside(const std::string& target, uint32_t number) {
  // Target "dir/frame.png" with process number P and number 7 gives "dir/.frame.png.P.7.tmp".
  const std::string name = std::filesystem::path(target).filename().string().substr(0, kMaxNameInTemporary);
  const std::string suffix = JoinText({std::to_string(ProcessNumber()), ".", std::to_string(number), ".tmp"});
  return (std::filesystem::path(DirectoryOf(target)) / JoinText({".", name, ".", suffix})).string();
}

// Why `target` may not be replaced, or empty when it may; `info` tells what is there.
std::string TargetRefusal(const std::string& target, PathInfo& info) {
  std::string reason;
  // A lambda, so the path is only quoted on the paths that return a refusal.
  const auto shown = [&] { return QuotedPath(target); };  // made only for a refusal
  if (!InspectPath(target, info, reason)) return JoinText({"cannot write ", shown(), ": ", reason});
  switch (info.kind) {
    // A missing target can simply be created by the move.
    case PathKind::kMissing: return "";
    case PathKind::kRegularFile:
      if (!info.writable) return JoinText({shown(), " is read-only; make it writable or choose another file"});
      if (info.links > 1) {
        return JoinText({shown(), " has ", std::to_string(info.links),
                         " hard links; a new file would split them (give a file with one name)"});
      }
      return "";
    case PathKind::kSymbolicLink:
      return JoinText({shown(), " is a symbolic link; spindrel replaces only regular files (give the file it points to)"});
    case PathKind::kDirectory: return JoinText({shown(), " is a directory; give a file name inside it"});
    case PathKind::kOther:
      return JoinText({shown(), " is a device, pipe or socket; spindrel writes only regular files"});
  }
  // Reached only for a kind value none of the cases list.
  return "";
}

// Why no file can be made for `target` in `directory`, or empty.
std::string DirectoryRefusal(const std::string& target, const std::string& directory) {
  PathInfo info;
  std::string reason;
  // A missing directory gets its own message; if InspectPath fails, `reason` is set and the check
  // below is skipped so its reason is reported.
  if (InspectPath(directory, info, reason) && info.kind == PathKind::kMissing) {
    return JoinText({"cannot write ", QuotedPath(target), ": the directory ", QuotedPath(directory),
                     " does not exist"});
  }
  if (reason.empty() && DirectoryTakesFiles(directory, reason)) return "";
  return JoinText({"cannot write a file in ", QuotedPath(directory), ": ", reason});
}

void RemoveLeftovers(OutputBatch& batch) {
  std::string ignored;
  for (StagedOutput& output : batch.outputs) {
    // Removal errors are ignored; the name is rebuilt from the stored number.
    if (output.hasTemporary) RemoveFile(TemporaryBeside(output.target, output.temporaryNumber), ignored);
    output.hasTemporary = false;
  }
}

// `target` with its directory resolved: the same for every spelling of it.
std::string IdentityOf(const std::string& resolvedDirectory, const std::string& target) {
  // Two spellings such as "a/../out.png" and "out.png" give the same identity when their
  // directories resolve alike.
  return JoinText({resolvedDirectory, "/", std::filesystem::path(target).filename().string()});
}

bool GivenBefore(const OutputBatch& batch, uint64_t key, const std::string& identity) {
  // Entries sharing a hash are compared by the full identity, so a collision is not mistaken for a
  // repeat; every added output's directory is already in checkedDirectories, so at() finds it.
  const auto [first, last] = batch.identities.equal_range(key);
  return std::any_of(first, last, [&](const auto& entry) {
    const std::string& target = batch.outputs[entry.second].target;
    return IdentityOf(batch.checkedDirectories.at(DirectoryOf(target)), target) == identity;
  });
}

// Deepest first, each only when empty.
void RemoveMadeDirectories(const OutputBatch& batch) {
  // Reverse of the order made, so children go before the parents made above them.
  for (auto it = batch.madeDirectories.rbegin(); it != batch.madeDirectories.rend(); ++it) RemoveEmptyDirectory(*it);
}

// Callers hold the registry mutex.
void Finish(LiveBatches& live, OutputBatch& batch) {
  batch.finished = true;
  for (const FolderLockHandle handle : batch.folderLocks) UnlockFolder(handle);
  batch.folderLocks.clear();
  live.batches.erase(std::remove(live.batches.begin(), live.batches.end(), &batch), live.batches.end());
}

}  // namespace

OutputBatch::OutputBatch() {
  LiveBatches& live = Live();
  std::lock_guard<std::mutex> lock(live.mutex);
  live.batches.push_back(this);
}

// DiscardOutputs returns at once for a batch already committed or discarded.
OutputBatch::~OutputBatch() { DiscardOutputs(*this); }

std::string PathControlByteRefusal(std::string_view path) {
  // Only the first control byte is named in the message.
  const auto control = std::find_if(path.begin(), path.end(), IsControlByte);
  if (control == path.end()) return "";
  return JoinText({"the path ", QuotedPath(path), " holds the control byte ",
                   EscapedControlBytes(std::string_view(&*control, 1)), "; give a path without control bytes"});
}

bool PrepareOutputDirectory(OutputBatch& batch, const std::string& path, std::string& error) {
  error = PathControlByteRefusal(path);
  if (!error.empty()) return false;
  LiveBatches& live = Live();
  // The mutex is held across every check and creation, so a stop either happens before a directory
  // is made or sees it recorded.
  std::lock_guard<std::mutex> lock(live.mutex);
  // Level by level from the outermost: below the first missing one every
  // level is missing, so what is in the way is found before anything is made.
  std::filesystem::path level;
  for (const std::filesystem::path& part : std::filesystem::path(path)) {
    // Iterating a path with a trailing separator yields a final empty element.
    if (part.empty()) continue;
    level /= part;
    const std::string text = level.string();
    std::error_code ignored;
    PathInfo info;
    std::string reason;
    if (!InspectPath(text, info, reason)) {
      error = JoinText({"cannot make the directory ", QuotedPath(path), ": ", reason});
      return false;
    }
    if (info.kind == PathKind::kDirectory) continue;
    // A symbolic link is accepted only when it leads to a directory.
    if (info.kind == PathKind::kSymbolicLink && std::filesystem::is_directory(level, ignored)) continue;
    if (info.kind != PathKind::kMissing) {
      error = JoinText({QuotedPath(text), " exists and is not a directory"});
      return false;
    }
    bool exists = false;
    // Preset so the message says the run is stopping when that prevents the attempt.
    reason = "the run is stopping";
    if (!live.stopping && MakeDirectory(text, exists, reason)) {
      batch.madeDirectories.push_back(text);
    } else if (!exists || !std::filesystem::is_directory(level, ignored)) {  // else made by someone else meanwhile
      error = JoinText({"cannot make the directory ", QuotedPath(text), ": ", reason});
      return false;
    }
  }
  FolderLockHandle handle = -1;
  // Only kLocked adds a handle to release later; only kTaken refuses; any other result proceeds
  // without a lock.
  const FolderLockResult folderLock = LockFolder(path, handle);
  if (folderLock == FolderLockResult::kLocked) batch.folderLocks.push_back(handle);
  if (folderLock != FolderLockResult::kTaken) return true;
  // The run that holds the lock writes into what this one made: it stays.
  batch.madeDirectories.clear();
  error = "another spindrel run is writing into the output folder; wait until it has ended or choose another";
  return false;
}

bool AddOutput(OutputBatch& batch, const std::string& target, size_t& index, std::string& error,
               bool savesProject) {
  error = PathControlByteRefusal(target);
  // An empty path or one ending in '/' names a directory, not a file.
  if (error.empty() && (target.empty() || target.back() == '/')) {
    error = JoinText({QuotedPath(target), " names no file"});
  }
  if (!error.empty()) return false;
  const std::string directory = DirectoryOf(target);
  std::lock_guard<std::mutex> lock(Live().mutex);
  auto checked = batch.checkedDirectories.find(directory);
  const bool newDirectory = checked == batch.checkedDirectories.end();
  // The resolved form is computed once per directory and reused for later outputs there.
  const std::string resolvedDirectory = newDirectory ? ResolvedPath(directory) : checked->second;
  const std::string identity = IdentityOf(resolvedDirectory, target);
  const uint64_t key = std::hash<std::string>{}(identity);
  // Before the kind of the target, so that a link to an input is named as that.
  error = InputOverwriteRefusal(target, batch.inputs, identity, savesProject);
  PathInfo info;
  if (error.empty()) error = TargetRefusal(target, info);
  // The directory is only inspected the first time one of the batch's outputs uses it.
  if (error.empty() && newDirectory) error = DirectoryRefusal(target, directory);
  if (error.empty() && GivenBefore(batch, key, identity)) error = JoinText({QuotedPath(target), " is given twice as an output"});
  if (!error.empty()) return false;
  // Cached only after every check passes, so a refused target leaves its directory to be checked
  // again.
  if (newDirectory) batch.checkedDirectories.emplace(directory, resolvedDirectory);
  index = batch.outputs.size();
  batch.outputs.push_back(StagedOutput{target});
  // The index is the output's position in `outputs`, so lookups by hash can reach its target.
  batch.identities.emplace(key, index);
  return true;
}

bool WriteOutput(OutputBatch& batch, size_t index, std::string_view bytes, std::string& error) {
  LiveBatches& live = Live();
  std::string target;
  std::string temporary;
  NewFileHandle handle = -1;
  {
    std::lock_guard<std::mutex> lock(live.mutex);
    // hasTemporary already set means this output was written before.
    if (batch.finished || index >= batch.outputs.size() || batch.outputs[index].hasTemporary) {
      error = "an output was written twice or after its batch ended";
      return false;
    }
    target = batch.outputs[index].target;
    PathInfo info;
    // Checked again because the target may have changed since it was added.
    error = TargetRefusal(target, info);
    if (!error.empty()) return false;
    // A new file beside the target, with its permission bits.
    const int32_t permissions = info.kind == PathKind::kRegularFile ? static_cast<int32_t>(info.permissions) : -1;
    bool exists = true;
    std::string reason;
    // Tries a fresh number only while the name already exists, up to 100 times, and stops at once
    // on a stop or any other failure; the counter advances on every attempt.
    for (int attempt = 0; exists && !live.stopping && attempt < kTemporaryNameAttempts; ++attempt) {
      const uint32_t number = live.temporaryCounter++;
      temporary = TemporaryBeside(target, number);
      if (CreateNewFile(temporary, permissions, handle, exists, reason)) {
        batch.outputs[index].temporaryNumber = number;
        batch.outputs[index].hasTemporary = true;
        break;
      }
    }
    if (!batch.outputs[index].hasTemporary) {
      // The message follows the cause: a stop first, then only taken names, then the failure
      // reason.
      error = live.stopping ? JoinText({"cannot write ", QuotedPath(target), ": the run is stopping"})
              : exists      ? JoinText({"cannot find a free temporary name beside ", QuotedPath(target)})
                            : JoinText({"cannot write a file in ", QuotedPath(DirectoryOf(target)), ": ", reason});
      return false;
    }
  }
  std::string reason;
  // Written outside the mutex so other threads' outputs proceed; the temporary is already
  // recorded, so a stop meanwhile can remove it.
  const bool written = WriteAndCloseFile(handle, bytes, reason);
  std::lock_guard<std::mutex> lock(live.mutex);
  // The batch may have been discarded during the write; its temporary is then removed here.
  if (written && !batch.finished) {
    batch.outputs[index].written = true;
    return true;
  }
  std::string ignored;
  RemoveFile(temporary, ignored);
  // A finished batch's outputs are left untouched.
  if (!batch.finished) batch.outputs[index].hasTemporary = false;
  error = written ? "an output was written after its batch ended" : JoinText({"cannot write ", QuotedPath(target), ": ", reason});
  return false;
}

bool CommitOutputs(OutputBatch& batch, std::string& error) {
  {
    LiveBatches& live = Live();
    std::lock_guard<std::mutex> lock(live.mutex);
    // A finished batch or a stopping run refuses before anything moves.
    error = batch.finished || live.stopping ? "the outputs cannot be moved into place: the run is stopping" : "";
    // Every output is checked before any is moved, so one unwritten output or refused target moves
    // none of them.
    for (const StagedOutput& output : batch.outputs) {
      PathInfo info;
      if (error.empty() && !output.written) error = JoinText({QuotedPath(output.target), " was not written"});
      if (error.empty()) error = TargetRefusal(output.target, info);
    }
    // After the first failed move no further move is tried; moved outputs clear hasTemporary so a
    // discard does not remove their files.
    for (StagedOutput& output : batch.outputs) {
      std::string reason;
      if (error.empty() && !MoveFileOnto(TemporaryBeside(output.target, output.temporaryNumber), output.target, reason)) {
        error = JoinText({"cannot replace ", QuotedPath(output.target), ": ", reason});
      }
      if (error.empty()) output.hasTemporary = false;
    }
    if (error.empty()) {
      Finish(live, batch);
      return true;
    }
  }
  // Called after the lock is released, as DiscardOutputs takes the same non-recursive mutex.
  DiscardOutputs(batch);
  return false;
}

void DiscardOutputs(OutputBatch& batch) {
  LiveBatches& live = Live();
  std::lock_guard<std::mutex> lock(live.mutex);
  if (batch.finished) return;
  RemoveLeftovers(batch);
  RemoveMadeDirectories(batch);
  Finish(live, batch);
}

std::string OutputFilePath(const std::string& directory, const std::string& name) {
  // "out/" and "out" with "a.png" both give "out/a.png".
  if (!directory.empty() && directory.back() == '/') return directory + name;
  return JoinText({directory, "/", name});
}

bool WriteFileSafely(const std::string& target, std::string_view bytes, std::string& error) {
  // On any failure the batch's destructor discards what was staged.
  OutputBatch batch;
  size_t index = 0;
  return AddOutput(batch, target, index, error) && WriteOutput(batch, index, bytes, error) &&
         CommitOutputs(batch, error);
}

void RemoveTemporariesBeforeStop() {
  LiveBatches& live = Live();
  // Held for good: the process ends right after.
  live.mutex.lock();
  live.stopping = true;
  for (OutputBatch* batch : live.batches) RemoveLeftovers(*batch);
  // Later batches first, so directories made inside an earlier batch's are removed before it.
  for (auto it = live.batches.rbegin(); it != live.batches.rend(); ++it) RemoveMadeDirectories(**it);
}
