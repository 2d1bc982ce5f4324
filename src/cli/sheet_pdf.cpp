/*
 * Decides by file name whether output is a PDF, and hands the sheet to a module loaded at run
 * time. The module is looked for relative to the running program, and a failure to load it comes
 * back as a reason text.
 */
#include "cli/sheet_pdf.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cctype>
#include <climits>

#include "cli/sheet_texts.h"

namespace tavelin {

namespace {

#ifdef TAVELIN_SHEET_PDF
using Entry = decltype(&tavelinWriteSheetPdf);

// The module beside the program (the build tree), or where it is installed.
Entry loadEntry(std::string* reason) {
  char self[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the returned length. From
  // "/usr/bin/tavelin-sheet" the next step keeps "/usr/bin/", slash included.
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string folder = n > 0 ? std::string(self, std::size_t(n)) : std::string();
  folder = folder.substr(0, folder.find_last_of('/') + 1);
  std::string error;
  for (const std::string& candidate : {folder + TAVELIN_PDF_MODULE, folder + TAVELIN_PDF_MODULE_INSTALLED}) {
    if (void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      if (auto entry = reinterpret_cast<Entry>(::dlsym(module, "tavelinWriteSheetPdf"))) return entry;
    }
    // Keeps the first candidate's error; a later failure does not replace it.
    if (error.empty()) error = ::dlerror();
  }
  if (reason) *reason = cli::text(QT_TRANSLATE_NOOP("tavelin-sheet", "PDF output is not available: %1"), {error});
  return nullptr;
}
#endif

}  // namespace

bool isPdfName(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) c = char(std::tolower(static_cast<unsigned char>(c)));
  return end == ".pdf";
}

bool writeSheetPdf(Document&& sheet, const std::string& path, const std::string& documentName,
                   std::string* reason) {
#ifdef TAVELIN_SHEET_PDF
  const Entry entry = loadEntry(reason);
  // Without an entry the call is skipped, and loadEntry has already filled the reason.
  return entry && entry(&sheet, path.c_str(), documentName.c_str(), reason);
#else
  (void)sheet, (void)path, (void)documentName;
  if (reason)
    *reason = cli::text(QT_TRANSLATE_NOOP("tavelin-sheet", "this tavelin-sheet was built without PDF output"));
  return false;
#endif
}

}  // namespace tavelin
