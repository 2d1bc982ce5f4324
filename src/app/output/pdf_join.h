// Joins PDFs painted apart (ranges of one document's pages, each by its own
// QPdfWriter) into one, on qpdf: the pages' streams are copied as they are,
// never decoded or compressed again.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/files/file_write.h"

namespace tavelin {

// A joiner is used from one thread at a time. What it holds goes with it:
// for thousands of pages some 0.15 s of freeing, which another thread may do.
class PdfJoin {
 public:
  PdfJoin();
  ~PdfJoin();
  PdfJoin(const PdfJoin&) = delete;
  PdfJoin& operator=(const PdfJoin&) = delete;

  // Adds the pages of one more PDF after those added before. The first one
  // added gives the joined document everything that is not pages: its
  // catalogue, document information (title, creator, dates), XMP metadata and
  // PDF version. `pdf` is not copied: it must stay alive and unchanged until
  // the last write() has returned. Every object of it is read here, so a PDF
  // that cannot be read (damaged, encrypted, not a PDF) is refused now, with
  // the reason in English in *reason, and adds nothing. Its pages are copied
  // into the first PDF's by the next write, which tells the progress of that
  // too.
  bool add(std::string_view pdf, std::string* reason = nullptr);

  int pageCount() const;

  // Writes the joined PDF through `sink` and returns 0, or the sink's first
  // error, after which the sink hears no more. May be called again, and gives
  // the same bytes each time (as does another joiner of the same PDFs).
  // `progress` hears from 0 to 1, after each PDF whose pages it copied and
  // after every piece (16 kB) given to the sink, a few ms apart at most; what it
  // throws ends the write and comes out of write(), as would a failure of
  // qpdf's own (std::exception; none is known of PDFs that add() took). With
  // nothing added it writes nothing and returns EINVAL.
  int write(const ByteSink& sink, const std::function<void(double)>& progress = {});

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace tavelin
