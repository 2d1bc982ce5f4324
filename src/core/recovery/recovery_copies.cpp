/*
 * Keeps a recovery copy as an RTF file beside a small text record that names it, and finds such
 * pairs again. writeCopy writes the RTF first and its record second, and removes the previous RTF
 * last. findCopies parses the records, judges by host, boot and process whether the writer still
 * runs, and compares size and hash before a copy is offered.
 */
#include "core/recovery/recovery_copies.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <limits.h>
#include <sstream>

#include "core/files/file_read.h"
#include "core/files/file_write.h"
#include "core/rtf/rtf_writer.h"

namespace tavelin {

namespace {

constexpr std::string_view kHeader = "tavelin recovery 1";
constexpr std::string_view kRecordSuffix = ".record";
// A copy is a document like any other: no larger than the editor ever opens.
constexpr std::size_t kLargestCopy = std::size_t(1) << 30;

// A value on one line of the record: backslashes and line ends escaped.
std::string escaped(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

// Reverses escaped(). A backslash at the end, or before anything but a backslash or n, makes the
// whole value invalid.
std::optional<std::string> unescaped(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i == s.size()) return std::nullopt;
    if (s[i] == '\\') out += '\\';
    else if (s[i] == 'n') out += '\n';
    else return std::nullopt;
  }
  return out;
}

bool endsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

std::string firstLineOf(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

std::string formatRecord(const RecoveryRecord& r) {
  const FileIdentity& i = r.identity;
  std::ostringstream out;
  // parseRecord reads the fields of a line in this order, though the lines may come in any order.
  // An unknown boot id is written as "-", since an empty field would fail to parse.
  out << kHeader << '\n'
      << "document " << escaped(r.document) << '\n'
      << "identity " << i.known << ' ' << i.device << ' ' << i.inode << ' ' << i.size << ' ' << i.mtimeSeconds << ' '
      << i.mtimeNanoseconds << ' ' << i.byContent << ' ' << i.contentHash << '\n'
      << "changed " << r.changedAt << '\n'
      << "process " << r.pid << ' ' << escaped(r.bootId.empty() ? "-" : r.bootId) << '\n'
      << "host " << escaped(r.host) << '\n'
      << "copy " << r.copySize << ' ' << r.copyHash << ' ' << escaped(r.copy) << '\n'
      << "counts";
  for (std::int64_t n : r.counts.byMark) out << ' ' << n;
  out << '\n';
  return out.str();
}

std::optional<RecoveryRecord> parseRecord(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::string line;
  if (!std::getline(in, line) || line != kHeader) return std::nullopt;
  RecoveryRecord r;
  // One bit for each of the seven keys; 127 at the end, the sum of 1 to 64, means that none is
  // missing.
  unsigned seen = 0;
  while (std::getline(in, line)) {
    const std::size_t space = line.find(' ');
    const std::string key = line.substr(0, space);
    const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
    std::istringstream fields(rest);
    bool ok = true;
    // A key not handled below leaves the bit at 0 and `ok` true, so its line is passed over.
    unsigned bit = 0;
    if (key == "document") {
      bit = 1;
      const auto v = unescaped(rest);
      ok = bool(v);
      if (v) r.document = *v;
    } else if (key == "identity") {
      bit = 2;
      FileIdentity& i = r.identity;
      ok = bool(fields >> i.known >> i.device >> i.inode >> i.size >> i.mtimeSeconds >> i.mtimeNanoseconds >>
                i.byContent >> i.contentHash);
    } else if (key == "changed") {
      bit = 4;
      ok = bool(fields >> r.changedAt);
    } else if (key == "process") {
      bit = 8;
      std::string boot;
      // kill() takes 0 and negative numbers for process groups, so the record must hold a positive
      // one.
      ok = bool(fields >> r.pid >> boot) && r.pid > 0;
      r.bootId = boot == "-" ? std::string() : boot;
    } else if (key == "host") {
      bit = 16;
      const auto v = unescaped(rest);
      ok = v && !v->empty();
      if (v) r.host = *v;
    } else if (key == "copy") {
      bit = 32;
      std::string name;
      // Reads to the end of the line because the name may contain spaces; std::ws skips the one
      // before it.
      ok = bool(fields >> r.copySize >> r.copyHash) && std::getline(fields >> std::ws, name);
      const auto v = unescaped(name);
      // The copy lies beside its record, never elsewhere.
      ok = ok && v && !v->empty() && v->find('/') == std::string::npos;
      if (ok) r.copy = *v;
    } else if (key == "counts") {
      bit = 64;
      for (std::int64_t& n : r.counts.byMark) ok = ok && bool(fields >> n);
    }
    // A repeated key spoils the record just as a bad value does.
    if (!ok || (seen & bit)) return std::nullopt;
    seen |= bit;
  }
  if (seen != 127) return std::nullopt;
  return r;
}

ThisProcess ThisProcess::current() {
  ThisProcess self;
  self.pid = long(::getpid());
  // The spare zero byte ends the name even when gethostname cuts it short without a terminator.
  char host[HOST_NAME_MAX + 1] = {};
  if (::gethostname(host, sizeof host - 1) == 0) self.host = host;
  // parseRecord refuses an empty host, so a record needs some name here.
  if (self.host.empty()) self.host = "localhost";
  // Linux makes a new id at each boot. If it cannot be read it stays empty, and stateOf skips the
  // boot comparison.
  self.bootId = firstLineOf("/proc/sys/kernel/random/boot_id");
  return self;
}

// Signal 0 sends nothing and only tests; EPERM means that the process exists but may not be
// signalled.
bool processRuns(long pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM); }

CopyState stateOf(const RecoveryRecord& record, const ThisProcess& self, const std::function<bool(long)>& runs) {
  // A process number from another machine cannot be tested here, so this check comes first.
  if (record.host != self.host) return CopyState::OtherHost;
  // After a restart of the system every process of the copy's run is gone,
  // whatever now has its number.
  if (!record.bootId.empty() && !self.bootId.empty() && record.bootId != self.bootId) return CopyState::Offered;
  // This process's own copies count as running, so it is not offered them.
  if (record.pid == self.pid || runs(record.pid)) return CopyState::Running;
  return CopyState::Offered;
}

std::string FoundCopy::copyPath() const {
  // Keeps the slash: /s/x.record gives /s/. Without a slash, npos + 1 wraps to 0 and the folder is
  // empty.
  const std::string folder = recordPath.substr(0, recordPath.rfind('/') + 1);
  return record ? folder + record->copy : std::string();
}

std::vector<FoundCopy> findCopies(const std::string& folder, const ThisProcess& self,
                                  const std::function<bool(long)>& runs) {
  std::vector<FoundCopy> found;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return found;
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (endsWith(name, kRecordSuffix) && name.size() > kRecordSuffix.size()) names.push_back(name);
  }
  ::closedir(dir);
  // readdir promises no order; sorting makes the result the same each time.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    FoundCopy c;
    c.id = name.substr(0, name.size() - kRecordSuffix.size());
    c.recordPath = folder + "/" + name;
    const FileReadResult text = readWholeFile(c.recordPath, 64 * 1024);
    if (text.error == ENOENT) continue;  // removed by its process meanwhile
    c.record = text.error ? std::nullopt : parseRecord(text.bytes);
    if (c.record) c.state = stateOf(*c.record, self, runs);
    if (c.state == CopyState::Offered) {
      const FileReadResult copy = readWholeFile(c.copyPath(), kLargestCopy);
      // The size is compared before the hash, so a copy of the wrong length is not hashed.
      if (copy.error || std::int64_t(copy.bytes.size()) != c.record->copySize ||
          contentHash(copy.bytes) != c.record->copyHash)
        c.state = CopyState::Damaged;
    }
    found.push_back(std::move(c));
  }
  return found;
}

std::string newCopyId(const ThisProcess& self, int serial) {
  std::string host;
  // The id becomes part of a file name, so a host written a/b turns into a_b.
  for (char c : self.host) host += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' ? c : '_';
  // The time tells apart runs that were given the same process number, the serial the ids made
  // within one second.
  return host + "-" + std::to_string(self.pid) + "-" + std::to_string(std::time(nullptr)) + "-" +
         std::to_string(serial);
}

int writeCopy(const std::string& folder, const std::string& id, int generation, const Document& doc,
              RecoveryRecord record, const std::string& previous, std::string* written) {
  const std::string bytes = writeRtf(doc);
  // A new generation gets a new file, such as x.3.rtf for id x, so the copy that the present
  // record names is not overwritten.
  record.copy = id + "." + std::to_string(generation) + ".rtf";
  record.copySize = std::int64_t(bytes.size());
  record.copyHash = contentHash(bytes);
  record.counts = countMarks(doc);
  record.changedAt = std::int64_t(std::time(nullptr));
  if (const FileWriteResult r = writeFileSafely(folder + "/" + record.copy, bytes); r.error) return r.error;
  // Until this succeeds, the earlier record still names the previous copy. On failure the RTF just
  // written is removed.
  if (const FileWriteResult r = writeFileSafely(folder + "/" + id + std::string(kRecordSuffix), formatRecord(record));
      r.error) {
    ::unlink((folder + "/" + record.copy).c_str());
    return r.error;
  }
  // The record now names the new copy, so the previous one can go, unless both have the same name.
  if (!previous.empty() && previous != record.copy) ::unlink((folder + "/" + previous).c_str());
  if (written) *written = record.copy;
  return 0;
}

void removeCopy(const std::string& folder, const std::string& id) {
  // The record first: a copy without one is never offered, a record without its copy would be damaged.
  ::unlink((folder + "/" + id + std::string(kRecordSuffix)).c_str());
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  // Names are collected before anything is deleted, since POSIX does not say whether readdir shows
  // entries removed during the listing.
  std::vector<std::string> copies;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    // The dot after the id keeps h-1-5-1 from matching h-1-5-10.2.rtf, while every generation of
    // the id itself matches.
    if (name.size() > id.size() + 1 && name.compare(0, id.size() + 1, id + ".") == 0 && endsWith(name, ".rtf"))
      copies.push_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : copies) ::unlink((folder + "/" + name).c_str());
}

}  // namespace tavelin
