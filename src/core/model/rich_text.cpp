/*
 * Implements the shared font name, the collecting of a document from a reader's calls, and text
 * helpers for finished documents. Runs gather in one array until endParagraph() moves them into a
 * paragraph, and DocumentBuilder::take() joins the paragraphs into a Document.
 */
#include "core/model/rich_text.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <ostream>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tavelin {

// ---- FontName

struct FontName::Shared {
  // Starts at 1 for the FontName that creates the block. The name is not changed afterwards, so
  // its owners can read it without a lock.
  std::atomic<std::size_t> users{1};
  std::string name;
};

FontName::FontName(std::string_view name) {
  if (!name.empty()) shared_ = new Shared{{1}, std::string(name)};
}

FontName::FontName(const FontName& other) noexcept : shared_(other.shared_) {
  // Relaxed order is enough: `other` already holds a count, so the block cannot go away during the
  // copy.
  if (shared_) shared_->users.fetch_add(1, std::memory_order_relaxed);
}

FontName& FontName::operator=(const FontName& other) noexcept {
  // The copy takes its count before the old block is released, so assigning a name to itself
  // cannot free it.
  FontName copy(other);
  std::swap(shared_, copy.shared_);
  return *this;
}

FontName& FontName::operator=(FontName&& other) noexcept {
  // The old name goes to `other`, which releases it when it is destroyed or assigned anew.
  std::swap(shared_, other.shared_);
  return *this;
}

FontName& FontName::operator=(std::string_view name) {
  // An equal name keeps the present block, and so its sharing with other formats.
  if (name != str()) *this = FontName(name);
  return *this;
}

FontName::~FontName() {
  // fetch_sub returns the count before the subtraction, so 1 means the last owner. acq_rel makes
  // the other owners' use of the block come before the delete.
  if (shared_ && shared_->users.fetch_sub(1, std::memory_order_acq_rel) == 1) delete shared_;
}

const std::string& FontName::str() const {
  static const std::string none;
  return shared_ ? shared_->name : none;
}

std::ostream& operator<<(std::ostream& os, const FontName& name) { return os << name.str(); }

// ---- DocumentBuilder

namespace {

// An array that grows in pieces of about a megabyte and is joined into one
// vector at the end. A vector that doubles needs its old and new arrays at
// once, three times the final size for an instant; here the pieces are freed as
// they are joined, so the peak stays near the final size.
template <class T>
class PiecewiseArray {
 public:
  void push_back(T&& value) {
    // The first piece grows as a plain vector does, so a short array stays small. Later pieces are
    // reserved whole and are left when full, so they are not moved while they fill.
    if (pieces_.empty() || (pieces_.back().size() == pieces_.back().capacity() &&
                            pieces_.back().size() >= kPieceSize)) {
      pieces_.emplace_back();
      if (pieces_.size() > 1) pieces_.back().reserve(kPieceSize);
    }
    pieces_.back().push_back(std::move(value));
    ++size_;
  }

  std::vector<T> take() {
    std::vector<T> all;
    // A single piece is handed over without moving its elements, the usual case for a paragraph of
    // few runs.
    if (pieces_.size() == 1) {
      all = std::move(pieces_.front());
    } else if (!pieces_.empty()) {
      all.reserve(size_);
      std::size_t freed = 0;
      for (std::vector<T>& piece : pieces_) {
        std::move(piece.begin(), piece.end(), std::back_inserter(all));
        freed += piece.capacity() * sizeof(T);
        // Swapping with an empty vector frees the array at once; clear() would keep its capacity.
        std::vector<T>().swap(piece);
        if (freed >= kReturnBytes) {
          returnFreeMemory();
          freed = 0;
        }
      }
      returnFreeMemory();
    }
    pieces_.clear();
    size_ = 0;
    return all;
  }

 private:
  // A T of 64 bytes gives 16384 elements a piece; the max keeps it at one for a T above a
  // megabyte.
  static constexpr std::size_t kPieceSize = std::max<std::size_t>(1, (std::size_t(1) << 20) / sizeof(T));
  // Freed pieces go back to the system every so often while the whole is built.
  static constexpr std::size_t kReturnBytes = std::size_t(64) << 20;

  static void returnFreeMemory() {
#if defined(__GLIBC__)
    // Freed memory may stay in the allocator's heap; this asks glibc to hand it back to the
    // system.
    malloc_trim(0);
#endif
  }

  std::vector<std::vector<T>> pieces_;
  std::size_t size_ = 0;
};

}  // namespace

struct DocumentBuilder::Pieces {
  PiecewiseArray<Paragraph> paragraphs;
  PiecewiseArray<Run> runs;
};

DocumentBuilder::DocumentBuilder() : pieces_(std::make_unique<Pieces>()) {}
DocumentBuilder::~DocumentBuilder() = default;

void DocumentBuilder::run(std::string&& text, const CharFormat& format) {
  pieces_->runs.push_back(Run{std::move(text), format});
}

void DocumentBuilder::endParagraph(Alignment alignment) {
  pieces_->paragraphs.push_back(Paragraph{alignment, pieces_->runs.take()});
}

Document DocumentBuilder::take() {
  Document doc;
  doc.paragraphs = pieces_->paragraphs.take();
  // Throws away the runs of a paragraph that was not ended, which would otherwise open the next
  // document built here.
  pieces_->runs.take();
  if (doc.paragraphs.empty()) doc.paragraphs.emplace_back();
  return doc;
}

// ---- whole documents

Document normalized(const Document& doc) {
  Document out;
  // A new Document already holds one paragraph, which would stay in front of the copied ones.
  out.paragraphs.clear();
  out.paragraphs.reserve(doc.paragraphs.size());
  for (const Paragraph& p : doc.paragraphs) {
    Paragraph q;
    q.alignment = p.alignment;
    for (const Run& r : p.runs) {
      if (r.text.empty()) continue;
      // Compares with the last run kept, so "a", an empty run and "b" become "ab" when the formats
      // of "a" and "b" match.
      if (!q.runs.empty() && q.runs.back().format == r.format)
        q.runs.back().text += r.text;
      else
        q.runs.push_back(r);
    }
    out.paragraphs.push_back(std::move(q));
  }
  if (out.paragraphs.empty()) out.paragraphs.emplace_back();
  return out;
}

std::string plainText(const Document& doc) {
  std::string s;
  for (size_t i = 0; i < doc.paragraphs.size(); ++i) {
    if (i) s += '\n';
    for (const Run& r : doc.paragraphs[i].runs) s += r.text;
  }
  return s;
}

void appendShownText(std::string& out, std::string_view text, std::string_view lineBreak) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::size_t start = 0;
  std::size_t i = 0;
  const std::size_t n = text.size();
  // Copies the untouched text since `start`, adds the substitute and moves both positions past the
  // `length` bytes replaced.
  auto replace = [&](std::size_t length, std::string_view with) {
    out.append(text.data() + start, i - start);
    out += with;
    i += length;
    start = i;
  };
  while (i < n) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      replace(1, lineBreak);
    } else if (c == '\r') {
      replace(1, kReplacement);
    } else if ((c == 0xE2 || c == 0xEF) && i + 2 < n) {
      const auto b1 = static_cast<unsigned char>(text[i + 1]);
      const auto b2 = static_cast<unsigned char>(text[i + 2]);
      // In UTF-8, E2 80 A8 and E2 80 A9 are U+2028 and U+2029; EF B7 90 and EF B7 91 are U+FDD0
      // and U+FDD1. A sequence cut off by the end of the text is copied as it is.
      const bool separator = c == 0xE2 && b1 == 0x80 && (b2 == 0xA8 || b2 == 0xA9);
      const bool frameMark = c == 0xEF && b1 == 0xB7 && (b2 == 0x90 || b2 == 0x91);
      if (separator || frameMark) replace(3, kReplacement);
      else ++i;
    } else {
      ++i;
    }
  }
  out.append(text.data() + start, n - start);
}

}  // namespace tavelin
