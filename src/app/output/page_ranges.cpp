#include "app/output/page_ranges.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

#include "app/output/paged_parts.h"

namespace tavelin {

using namespace paged;

namespace {

// Threads fed with tasks made on the calling thread, a few ahead of them: the
// tasks are copies of the document's paragraphs, which only its own thread
// may read, and only a few are held at a time.
template <class Task>
class Crew {
 public:
  // Runs `body` once on each of `threads` threads; it takes its tasks with
  // take(). Meanwhile `next` makes them, on the calling thread, until it gives
  // none, and `tell` is called there every 10 ms. What `next` or `tell` throw
  // stops the threads (each at its next take() or look at stopped()) and comes
  // out once they have ended; so does the first thing a thread throws.
  static void run(int threads, const std::function<std::optional<Task>()>& next,
                  const std::function<void(Crew&)>& body, const std::function<void()>& tell) {
    Crew crew;
    // Qt's threads: a document's layout starts a timer of its own.
    std::vector<std::unique_ptr<QThread>> workers;
    const auto joinAll = [&] {
      crew.halt();
      for (const std::unique_ptr<QThread>& t : workers) t->wait();
    };
    try {
      crew.running_ = threads;
      for (int i = 0; i < threads; ++i) {
        workers.emplace_back(QThread::create([&] {
          try {
            body(crew);
          } catch (...) {
            {
              std::lock_guard<std::mutex> lock(crew.mutex_);
              if (!crew.failure_) crew.failure_ = std::current_exception();
            }
            crew.halt();
          }
          std::lock_guard<std::mutex> lock(crew.mutex_);
          --crew.running_;
          crew.forCaller_.notify_one();
        }));
        workers.back()->start();
      }
      const std::size_t ahead = std::size_t(2 * threads);
      using Clock = std::chrono::steady_clock;
      Clock::time_point told = Clock::now();
      for (;;) {
        std::unique_lock<std::mutex> lock(crew.mutex_);
        // Tasks are made for at most 10 ms between two tellings.
        while (!crew.made_ && !crew.stopped_ && crew.tasks_.size() < ahead &&
               Clock::now() - told < std::chrono::milliseconds(10)) {
          lock.unlock();
          std::optional<Task> task = next();
          lock.lock();
          if (task)
            crew.tasks_.push_back(std::move(*task));
          else
            crew.made_ = true;
          crew.forThreads_.notify_all();
        }
        const auto wanted = [&] { return !crew.made_ && !crew.stopped_ && crew.tasks_.size() < ahead; };
        if (!wanted() || Clock::now() - told < std::chrono::milliseconds(10))
          crew.forCaller_.wait_until(lock, told + std::chrono::milliseconds(10),
                                     [&] { return crew.running_ == 0 || wanted(); });
        if (crew.running_ == 0) break;
        lock.unlock();
        if (Clock::now() - told >= std::chrono::milliseconds(10)) {
          if (tell) tell();
          told = Clock::now();
        }
      }
      // A thread that has ended its work still lets go of its faces and
      // caches; the telling goes on meanwhile.
      for (const std::unique_ptr<QThread>& t : workers)
        while (!t->wait(QDeadlineTimer(10)))
          if (tell) tell();
    } catch (...) {
      joinAll();
      throw;
    }
    joinAll();
    if (crew.failure_) std::rethrow_exception(crew.failure_);
  }

  // The next task; none once they are all taken or the crew stops.
  std::optional<Task> take() {
    std::unique_lock<std::mutex> lock(mutex_);
    forThreads_.wait(lock, [&] { return stopped_ || !tasks_.empty() || made_; });
    if (stopped_ || tasks_.empty()) return std::nullopt;
    Task task = std::move(tasks_.front());
    tasks_.pop_front();
    forCaller_.notify_one();
    return task;
  }
  // Stops the crew: no more tasks are handed out.
  void halt() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    forThreads_.notify_all();
    forCaller_.notify_one();
  }
  bool stopped() const { return stopped_; }

 private:
  Crew() = default;

  std::mutex mutex_;
  std::condition_variable forThreads_;
  std::condition_variable forCaller_;
  std::deque<Task> tasks_;
  bool made_ = false;
  std::atomic<bool> stopped_{false};  // set under the mutex, read also without it
  int running_ = 0;
  std::exception_ptr failure_;
};

// Paragraphs, numbered.
struct Task {
  int index = 0;
  std::unique_ptr<Paragraphs> paragraphs;
};

// Where the pages fall, foreseen from the document's first pages: page 0
// from paragraph 0, then page m from paragraph top + (m - 1) * rows.
struct Foresight {
  int top = 0;
  int rows = 0;
  int pages = 0;
  int paragraphAt(int page) const { return page == 0 ? 0 : top + (page - 1) * rows; }
};

// Lays out the first part, grown until it holds a few pages; nothing for a
// document that ends within it or whose pages do not begin a same number of
// paragraphs apart.
std::optional<Foresight> foresee(const Parts& parts, const QSizeF& page) {
  constexpr int kPagesLookedAt = 5;
  const int total = parts.paragraphs();
  for (int characters = kPartCharacters;; characters *= 2) {
    const int end = parts.endOf(0, characters);
    if (end >= total) return std::nullopt;
    const std::unique_ptr<QTextDocument> part = parts.make(0, end);
    part->setPageSize(page);
    const int pages = part->pageCount();
    if (pages < kPagesLookedAt) continue;
    // Pages 1 to pages - 2: the last page of the part may not be whole.
    std::vector<int> tops;
    for (int m = 1; m <= pages - 2; ++m) {
      const int n = paragraphAtTop(*part, 0, end, m, page.height());
      if (n < 0) return std::nullopt;
      tops.push_back(n);
    }
    Foresight f;
    f.top = tops[0];
    f.rows = tops[1] - tops[0];
    if (f.rows <= 0) return std::nullopt;
    for (std::size_t m = 0; m < tops.size(); ++m)
      if (tops[m] != f.paragraphAt(int(m) + 1)) return std::nullopt;
    f.pages = 1 + (total - f.top + f.rows - 1) / f.rows;
    return f;
  }
}

}  // namespace

std::optional<std::vector<QByteArray>> paintPageRanges(const QTextDocument& doc, const QRectF& body,
                                                       const MakePageRange& makeRange,
                                                       const PageDecoration& decorate, qreal smallestScale,
                                                       const std::function<void(double)>& progress, int threads,
                                                       int pagesPerRange) {
  if (doc.characterCount() < 2 * kPartCharacters || !onlyParagraphs(doc)) return std::nullopt;
  threads = std::max(threads, 1);
  const DocumentLook look(doc);
  const Parts whole(doc, look, nullptr);  // for counting, on this thread
  const int total = whole.paragraphs();
  std::atomic<bool> images{false};
  const auto copy = [&](int index, int from, int to) {
    Task task{index, std::make_unique<Paragraphs>(doc, from, to)};
    if (task.paragraphs->images) images = true;
    return task;
  };

  double done = 0;  // of the work before the ranges
  // The document's first paragraphs, laid out on a thread of their own to
  // work out from its first parts what holds for all, the progress heard
  // meanwhile; what needs more of them than copied here is left undone.
  const Paragraphs opening(doc, 0, whole.endOf(0, 8 * kPartCharacters));
  const auto aside = [&](const std::function<void(const Parts&)>& work) {
    Crew<Task>::run(
        1, [] { return std::optional<Task>(); },
        [&](Crew<Task>&) {
          const std::unique_ptr<PageRange> device = makeRange();
          const DocumentLook own = look.ownCopy();
          try {
            work(Parts(opening, own, &device->device()));
          } catch (const OutsideParagraphs&) {
          }
        },
        [&] {
          if (progress) progress(done);
        });
  };
  // The scale that fits the widest line that may shrink the pages, as
  // paintPages finds it: measured unbroken in all the parts side by side, the
  // pages shrinking only if some paragraph is too wide for them. Only a part
  // with a line wider unbroken than the page can have one; it is laid out
  // again to see, until one is found.
  qreal scale = 1;
  if (smallestScale < 1) {
    int from = 0;
    std::atomic<int> measured{0};
    std::atomic<bool> wide{false};
    std::mutex mutex;
    qreal widest = 0;
    Crew<Task>::run(
        threads,
        [&]() -> std::optional<Task> {
          if (from >= total || images) return std::nullopt;
          const int to = whole.endOf(from, kPartCharacters);
          Task task = copy(0, from, to);
          from = to;
          return task;
        },
        [&](Crew<Task>& crew) {
          const std::unique_ptr<PageRange> device = makeRange();
          const DocumentLook own = look.ownCopy();
          qreal widestHere = 0;
          while (std::optional<Task> task = crew.take()) {
            const Parts parts(*task->paragraphs, own, &device->device());
            const int count = task->paragraphs->to - task->paragraphs->from;
            const std::unique_ptr<QTextDocument> part = parts.make(task->paragraphs->from, task->paragraphs->to);
            bool wider = false;
            widestUnbroken(*part, body.width(), smallestScale, widestHere, &wider);
            if (wider && !wide) {
              part->setDefaultTextOption(own.option);
              part->setPageSize(body.size());
              part->documentLayout()->documentSize();
              if (hasWide(*part, count, body.width())) wide = true;
            }
            measured += count;
          }
          std::lock_guard<std::mutex> lock(mutex);
          widest = std::max(widest, widestHere);
        },
        [&] {
          if (progress) progress(0.25 * measured / total);
        });
    if (images) return std::nullopt;
    if (wide && widest > body.width()) scale = body.width() / widest;
    done = 0.25;
  }
  const QSizeF page = body.size() / scale;

  std::optional<Foresight> foreseen;
  aside([&](const Parts& parts) { foreseen = foresee(parts, page); });
  if (!foreseen || foreseen->pages < 2 * pagesPerRange) return std::nullopt;
  const Foresight f = *foreseen;
  const int rangeCount = (f.pages + pagesPerRange - 1) / pagesPerRange;

  std::vector<QByteArray> ranges(static_cast<std::size_t>(rangeCount));
  int nextRange = 0;
  std::atomic<int> painted{0};
  std::atomic<bool> unforeseen{false};
  Crew<Task>::run(
      std::min(threads, rangeCount),
      [&]() -> std::optional<Task> {
        if (nextRange >= rangeCount || images || unforeseen) return std::nullopt;
        const int k = nextRange++;
        const int endPage = std::min(f.pages, (k + 1) * pagesPerRange);
        // Beyond the next range's first paragraph, enough for the parts that
        // find where it begins.
        const int to = endPage == f.pages ? total : whole.endOf(f.paragraphAt(endPage), 4 * kPartCharacters);
        return copy(k, f.paragraphAt(k * pagesPerRange), to);
      },
      [&](Crew<Task>& crew) {
        const DocumentLook own = look.ownCopy();
        while (std::optional<Task> task = crew.take()) {
          const int k = task->index;
          const std::unique_ptr<PageRange> range = makeRange();
          const Parts parts(*task->paragraphs, own, &range->device());
          const PagePainting how{range->painter(), range->device(), body, decorate, scale, page, true};
          const int firstPage = k * pagesPerRange;
          const int endPage = std::min(f.pages, firstPage + pagesPerRange);
          // Whether the range ends where the next was foreseen to begin (the
          // last, where the document ends).
          bool asForeseen = false;
          try {
            PageWalk walk(parts, page, f.paragraphAt(firstPage), firstPage);
            Step step;
            while (!crew.stopped() && walk.next(step)) {
              QTextBlock first = step.part->begin();
              for (int pageInAll = step.firstPage; pageInAll < step.firstPage + step.pages && pageInAll < endPage;
                   ++pageInAll) {
                paintPage(how, *step.part, pageInAll, f.pages, step.firstPage, pageInAll == firstPage, first);
                ++painted;
              }
              const int after = step.firstPage + step.pages;
              if (after < endPage && !step.last) continue;
              // The document ends, on the page foreseen for its last or not.
              if (step.last && after != f.pages) break;
              if (endPage == f.pages) {
                asForeseen = step.last;
                break;
              }
              // The page after the range, where the part's pages go on past it.
              const int begins = after == endPage ? step.next
                                                  : paragraphAtTop(*step.part, step.first, step.next - step.first,
                                                                   endPage - step.firstPage, page.height());
              asForeseen = begins == f.paragraphAt(endPage);
              break;
            }
          } catch (const OutsideParagraphs&) {
            asForeseen = false;
          }
          if (crew.stopped()) return;
          if (!asForeseen) {
            unforeseen = true;
            crew.halt();
            return;
          }
          ranges[std::size_t(k)] = range->finish();
        }
      },
      [&] {
        if (progress) progress(done + (1 - done) * painted / f.pages);
      });
  if (unforeseen || images) return std::nullopt;
  return ranges;
}

}  // namespace tavelin
