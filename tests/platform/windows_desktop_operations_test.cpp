// The Windows desktop operations of the plug-in DLL, run under the reference
// host with the DLL's own import slots for the save dialog and the message
// box pointed at recorders that check every field and answer like a user.
#ifdef _WIN32

#include <windows.h>
// commdlg.h needs windows.h before it.
#include <commdlg.h>
// The dialog's error codes.
#include <cderr.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/editing/button_press.h"
#include "host/frames/frame_buffer.h"
#include "model/param_ids.h"
#include "tests/file_bytes.h"
#include "tests/host/reference_host_fixture.h"

namespace {

namespace fs = std::filesystem;

// Redirects one imported function of a loaded module to a replacement. It walks the module's
// import directory to the descriptor whose DLL name matches case-insensitively. It then walks the
// name table and the address slots together, so entry k of one belongs to entry k of the other.
// Returns the pointer the slot held before, or nullptr when the module has no import directory or
// does not import that function by name from that DLL. Only calls made through this module's own
// import slots reach the replacement.
void* PatchImport(HMODULE module, const char* dll, const char* function, void* replacement) {
  auto* base = reinterpret_cast<BYTE*>(module);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  // A module without an import directory has nothing to redirect.
  if (directory.VirtualAddress == 0) return nullptr;
  // The descriptor array ends with an entry whose Name is zero.
  for (auto* import = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress); import->Name;
       ++import) {
    if (lstrcmpiA(reinterpret_cast<char*>(base + import->Name), dll) != 0) continue;
    auto* name = reinterpret_cast<IMAGE_THUNK_DATA*>(
        base + (import->OriginalFirstThunk != 0 ? import->OriginalFirstThunk : import->FirstThunk));
    auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
    // The thunk list ends with a zero entry.
    for (; name->u1.AddressOfData != 0; ++name, ++slot) {
      // Imports by ordinal have no name to compare, so they are passed over.
      if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal)) continue;
      auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<char*>(byName->Name), function) != 0) continue;
      DWORD old = 0;
      // The slot is made writable for the size of one pointer. Its former protection is put back
      // at once after the write.
      VirtualProtect(&slot->u1.Function, sizeof(void*), PAGE_READWRITE, &old);
      void* previous = reinterpret_cast<void*>(slot->u1.Function);
      slot->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
      VirtualProtect(&slot->u1.Function, sizeof(void*), old, &old);
      // The previous target goes back to the caller, which can check that the slot pointed where
      // expected.
      return previous;
    }
  }
  return nullptr;
}

// What the recorders saw, and how the user answers the next dialog.
struct Desktop {
  std::vector<std::string> calls;  // one line per dialog or message box
  std::string answer;              // empty: Cancel, or the dialog failed
  DWORD dialogError = 0;           // what CommDlgExtendedError reports after a dialog without answer
};
// A global, because the recorders are plain WINAPI functions with no context argument. Each press
// replaces it whole.
Desktop desktop;

// Joins a double-NUL-terminated filter into one line, putting a '|' after each string. For
// example, "JSON file", "*.json", "All files", "*.*" give "JSON file|*.json|All files|*.*|".
std::string FilterList(const char* filter) {
  std::string list;
  // A null filter prints "(null)", which keeps it apart from an empty filter. An empty filter
  // gives an empty string.
  if (filter == nullptr) return "(null)";
  while (*filter != '\0') {
    list += filter;
    list += '|';
    filter += std::strlen(filter) + 1;
  }
  return list;
}

// Stands in for GetSaveFileNameA. Pointer fields are recorded only as 0 or 1 for present, so the
// line does not depend on addresses. Strings are recorded in full and the flags in hex.
BOOL WINAPI RecordSaveDialog(LPOPENFILENAMEA o) {
  std::ostringstream line;
  line << "save size=" << o->lStructSize << " owner=" << (o->hwndOwner != nullptr) << " instance="
       << (o->hInstance != nullptr) << " filter=" << FilterList(o->lpstrFilter)
       << " custom=" << (o->lpstrCustomFilter != nullptr) << " index=" << o->nFilterIndex
       << " max=" << o->nMaxFile << " title=" << (o->lpstrFileTitle != nullptr) << " dir="
       << (o->lpstrInitialDir != nullptr) << " caption=" << (o->lpstrTitle ? o->lpstrTitle : "(null)")
       << " flags=0x" << std::hex << o->Flags << std::dec << " ext=" << (o->lpstrDefExt ? o->lpstrDefExt : "(null)")
       << " file=" << o->lpstrFile;
  // The rest of the name buffer is zero.
  bool restZero = true;
  // Checks every byte from the end of the suggested name up to nMaxFile.
  for (DWORD i = static_cast<DWORD>(std::strlen(o->lpstrFile)); i < o->nMaxFile; ++i)
    restZero = restZero && o->lpstrFile[i] == '\0';
  line << " rest-zero=" << restZero;
  desktop.calls.push_back(line.str());
  // An empty answer returns FALSE, as a cancel or a failed dialog would. The caller then tells the
  // two apart through the redirected CommDlgExtendedError.
  if (desktop.answer.empty()) return FALSE;
  // lstrcpynA copies at most nMaxFile - 1 characters and always ends the result with a NUL.
  lstrcpynA(o->lpstrFile, desktop.answer.c_str(), static_cast<int>(o->nMaxFile));
  return TRUE;
}

// Answers from the recorder. A zero is reported after a cancel, and a set error code after a
// failed dialog, such as the buffer-too-small case at the end of the test.
DWORD WINAPI ReportDialogError() { return desktop.dialogError; }

// Records the owner as presence only, the type in hex, and the caption and text verbatim. It
// always answers IDOK, like a user closing the box.
int WINAPI RecordMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  std::ostringstream line;
  line << "message owner=" << (owner != nullptr) << " type=0x" << std::hex << type << std::dec << " caption="
       << caption << " text=" << text;
  desktop.calls.push_back(line.str());
  return IDOK;
}

// Builds the line RecordSaveDialog would write for the fields both exports must pass. Only the
// filter, the caption, the default extension and the suggested name differ between them.
std::string SaveLine(const char* filter, const char* caption, const char* ext, const char* file) {
  return std::string("save size=152 owner=0 instance=0 filter=") + filter +
         " custom=0 index=0 max=260 title=0 dir=0 caption=" + caption + " flags=0x80a ext=" + ext + " file=" + file +
         " rest-zero=1";
}
const std::string kJsonDialog = SaveLine("JSON file|*.json|All files|*.*|", "Save Spindrel JSON", "json",
                                         "Spindrel_paths.json");
const std::string kSvgDialog =
    SaveLine("SVG file|*.svg|All files|*.*|", "Save Spindrel SVG", "svg", "Spindrel_paths.svg");

// Runs both export buttons through the host in five stages: before any frame is rendered, after a
// render with Cancel, with a real file name, with a directory in the file's place, and with a
// failing dialog. Each stage checks the exact dialog and message-box calls in order.
TEST(WindowsDesktop, SaveDialogsAndMessageBoxesOfTheExports) {
  // The host is opened first because it loads the DLL; GetModuleHandleA only finds modules that
  // are already loaded, so the lookup on the next line depends on this order.
  std::unique_ptr<ReferenceHost> host = OpenSetUpHost();
  ASSERT_NE(host, nullptr);
  const HMODULE module = GetModuleHandleA("Spindrel.dll");
  ASSERT_NE(module, nullptr);
  // The old slot value must equal the real comdlg32 export. That proves the DLL imports the dialog
  // by name from that DLL and that the right slot was replaced.
  ASSERT_EQ(PatchImport(module, "comdlg32.dll", "GetSaveFileNameA", reinterpret_cast<void*>(&RecordSaveDialog)),
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("comdlg32.dll"), "GetSaveFileNameA")));
  // A non-null result only shows that the import was found and redirected. Unlike the dialog, the
  // old target is not compared.
  ASSERT_NE(PatchImport(module, "user32.dll", "MessageBoxA", reinterpret_cast<void*>(&RecordMessageBox)), nullptr);
  ASSERT_NE(PatchImport(module, "comdlg32.dll", "CommDlgExtendedError", reinterpret_cast<void*>(&ReportDialogError)),
            nullptr);

  // The directory is emptied and made again, so the is_empty check after the cancels sees only
  // what this run wrote.
  const fs::path dir = fs::temp_directory_path() / "spindrel-windows-desktop";
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Each press resets the recorder to a fresh call list with the given answer and dialog error. It
  // then presses the button through the host and returns every line the recorders saw during that
  // press.
  auto press = [&](int32_t paramId, const std::string& answer, DWORD dialogError = 0) {
    desktop = Desktop{{}, answer, dialogError};
    EXPECT_EQ(PressButton(host->instance, host->undo, paramId), kHostErrorNone);
    return desktop.calls;
  };
  using Calls = std::vector<std::string>;

  // Before any render: the no-data messages, no dialog.
  EXPECT_EQ(press(PARAM_EXPORT_PATHS, "x"),
            (Calls{"message owner=0 type=0x40 caption=Spindrel: Export JSON text=No path data cached.\n\nPreview at "
                   "least one frame first."}));
  EXPECT_EQ(press(PARAM_EXPORT_SVG, "x"),
            (Calls{"message owner=0 type=0x40 caption=Spindrel: Export SVG text=No path data cached.\n\nPreview at "
                   "least one frame with the Spindrel effect active first."}));

  // One rendered frame is what caches the path data. Without it both exports stop at the no-data
  // messages checked above.
  OwnedFrame input = FrameFromImage(TextInkImage(96, 48, 3), 8);
  OwnedFrame output = MakeFrame(96, 48, 8);
  ASSERT_EQ(RenderFrame(host->instance, FrameView(input), FrameView(output), 0), kHostErrorNone);

  // Cancel: the dialog and nothing else.
  EXPECT_EQ(press(PARAM_EXPORT_PATHS, ""), Calls{kJsonDialog});
  EXPECT_EQ(press(PARAM_EXPORT_SVG, ""), Calls{kSvgDialog});
  // A cancelled dialog must leave the directory untouched: no file and no partial write.
  EXPECT_TRUE(fs::is_empty(dir));

  const std::string json = (dir / "chains.json").string();
  const std::string svg = (dir / "chains.svg").string();
  EXPECT_EQ(press(PARAM_EXPORT_PATHS, json),
            (Calls{kJsonDialog, "message owner=0 type=0x40 caption=Spindrel text=JSON Exported Successfully!"}));
  EXPECT_EQ(press(PARAM_EXPORT_SVG, svg),
            (Calls{kSvgDialog, "message owner=0 type=0x40 caption=Spindrel text=SVG Exported Successfully!"}));
  // rfind with start position 0 can only match at 0, so comparing the result with 0 is a prefix
  // test.
  EXPECT_EQ(ReadFileBytes(json).rfind("{\"width\":96,\"height\":48,\"paths\":[{\"closed\":false,\"points\":[[", 0), 0u);
  // Text mode: every SVG line ends with CR LF.
  const std::string svgBytes = ReadFileBytes(svg);
  EXPECT_EQ(svgBytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<svg ", 0), 0u);
  // The closing tag plus CR LF is exactly 8 bytes, so the last 8 bytes must be that tag alone.
  EXPECT_EQ(svgBytes.substr(svgBytes.size() - 8), "</svg>\r\n");

  // A directory where the file should go: reported, not claimed as success.
  fs::create_directories(dir / "taken.json");
  // The chosen name is an existing directory, so the write fails. The DLL must report the failure
  // instead of the success message.
  EXPECT_EQ(press(PARAM_EXPORT_PATHS, (dir / "taken.json").string()),
            (Calls{kJsonDialog, "message owner=0 type=0x40 caption=Spindrel: Export JSON text=The JSON file could "
                                "not be written.\n\nNo file was created or replaced."}));
  // The failed export must not have removed or replaced what was already at the chosen path.
  EXPECT_TRUE(fs::is_directory(dir / "taken.json"));

  // A dialog that failed (here: the chosen name does not fit its buffer) is
  // no cancel: the export failed.
  EXPECT_EQ(press(PARAM_EXPORT_SVG, "", FNERR_BUFFERTOOSMALL),
            (Calls{kSvgDialog, "message owner=0 type=0x40 caption=Spindrel: Export SVG text=The SVG file could "
                               "not be written.\n\nNo file was created or replaced."}));
  // The host is released before the directory is removed.
  host.reset();
  fs::remove_all(dir);
}

}  // namespace

#endif  // _WIN32
