/*
 * Writes the export texts to a chosen path, or to a default one. The whole text is built first,
 * and WriteExportFile then settles the path and hands the complete contents to
 * ReplaceFileContents.
 */
#include "overlay_export/export/chain_export_writers.h"

#include <string>

#include "overlay_export/export/chain_export_text.h"
#include "overlay_export/export/export_texts.h"
#include "overlay_export/export/platform_operations.h"

namespace {

// A null or empty path takes the prompt's default file name in the temporary directory, and an
// empty temporary path ends as kNotOpened. The length limit applies to either kind of path.
FileWriteResult WriteExportFile(const char* path, const char* defaultName, const std::string& contents) {
  std::string target;
  if (path == nullptr || path[0] == '\0') {
    target = TempFilePath(defaultName);
    if (target.empty()) return FileWriteResult::kNotOpened;
  } else {
    target = path;
  }
  if (target.size() > kMaxWriterPathLength) return FileWriteResult::kFailed;
  return ReplaceFileContents(target, contents);
}

}  // namespace

FileWriteResult WriteChainsJson(const std::vector<ChainRecord>& records, int32_t width, int32_t height,
                                const char* path) {
  return WriteExportFile(path, SavePromptFieldsFor(SavePrompt::kExportJson).defaultFileName, PathsJsonText(records, width, height));
}

FileWriteResult WriteChainsSvg(const std::vector<ChainRecord>& records, int32_t width, int32_t height,
                               int32_t strokeWidth, const char* path) {
  return WriteExportFile(path, SavePromptFieldsFor(SavePrompt::kExportSvg).defaultFileName, PathsSvgText(records, width, height, strokeWidth));
}
