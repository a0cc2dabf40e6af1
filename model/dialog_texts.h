// The words of the effect's save prompts and alerts as Windows shows them;
// the Linux dialogs show the same, macOS has texts of its own
// (platform/macos). The exports only name what they want to say
// (overlay_export/export/platform_operations.h) and export_texts.h picks
// the words here; the reference host's desktop stand-in accepts exactly
// these.
#pragma once

struct SavePromptFields {
  const char* title;
  const char* defaultFileName;
  // Description and pattern pairs, each text ending with a NUL, the list
  // ending with an extra NUL (the Windows filter list).
  const char* fileTypes;
  unsigned fileTypesSize;  // bytes of fileTypes including every NUL
  const char* defaultExtension;  // without the dot
};

struct AlertText {
  const char* text;
  const char* caption;
};

// sizeof keeps the NULs inside the literals and the one the literal adds.
inline constexpr char kJsonFileTypes[] = "JSON file\0*.json\0All files\0*.*\0";
inline constexpr char kSvgFileTypes[] = "SVG file\0*.svg\0All files\0*.*\0";

inline constexpr SavePromptFields kExportJsonPrompt{"Save Spindrel JSON", "Spindrel_paths.json", kJsonFileTypes,
                                                    sizeof kJsonFileTypes, "json"};
inline constexpr SavePromptFields kExportSvgPrompt{"Save Spindrel SVG", "Spindrel_paths.svg", kSvgFileTypes,
                                                   sizeof kSvgFileTypes, "svg"};

inline constexpr AlertText kNoDataExportJsonAlert{"No path data cached.\n\nPreview at least one frame first.",
                                                  "Spindrel: Export JSON"};
inline constexpr AlertText kNoDataExportSvgAlert{
    "No path data cached.\n\nPreview at least one frame with the Spindrel effect active first.",
    "Spindrel: Export SVG"};
inline constexpr AlertText kNoDataShapeLayerAlert{
    "No path data cached.\n\nPreview at least one frame with the Spindrel effect active first.",
    "Spindrel: Create Shape Layer"};
inline constexpr AlertText kExportedJsonAlert{"JSON Exported Successfully!", "Spindrel"};
inline constexpr AlertText kExportedSvgAlert{"SVG Exported Successfully!", "Spindrel"};
inline constexpr AlertText kExportJsonFailedAlert{
    "The JSON file could not be written.\n\nNo file was created or replaced.", "Spindrel: Export JSON"};
inline constexpr AlertText kExportSvgFailedAlert{
    "The SVG file could not be written.\n\nNo file was created or replaced.", "Spindrel: Export SVG"};

// Every prompt and every alert, for those that must know them all.
inline constexpr const SavePromptFields* kEverySavePrompt[] = {&kExportJsonPrompt, &kExportSvgPrompt};
inline constexpr const AlertText* kEveryAlert[] = {
    &kNoDataExportJsonAlert, &kNoDataExportSvgAlert,  &kNoDataShapeLayerAlert, &kExportedJsonAlert,
    &kExportedSvgAlert,      &kExportJsonFailedAlert, &kExportSvgFailedAlert};
