#include "core/files/file_rights.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace tavelin {

namespace {

using Attributes = std::map<std::string, std::string>;

// Reads a list or a value whose size the system tells first, and which may
// grow between the two calls.
template <typename Call>
std::optional<std::string> sizedRead(Call call) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    const ssize_t size = call(nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string buffer(static_cast<std::size_t>(size), '\0');
    const ssize_t got = call(buffer.data(), buffer.size());
    if (got >= 0) {
      buffer.resize(static_cast<std::size_t>(got));
      return buffer;
    }
    if (errno != ERANGE) return std::nullopt;
  }
  return std::nullopt;
}

bool unsupported(int error) { return error == ENOTSUP || error == ENOSYS; }

// Every extended attribute the user can see, through `list` and `get` (of a
// path or of an open file); nothing where the file system keeps none; nullopt
// when they cannot be read.
template <typename List, typename Get>
std::optional<Attributes> attributes(List list, Get get) {
  const auto names = sizedRead(list);
  if (!names) return unsupported(errno) ? std::optional<Attributes>(Attributes{}) : std::nullopt;
  Attributes out;
  for (std::string_view rest = *names; !rest.empty();) {
    const std::string name(rest.substr(0, rest.find('\0')));
    rest.remove_prefix(std::min(rest.size(), name.size() + 1));
    if (name.empty()) continue;
    const auto value = sizedRead([&](char* b, std::size_t n) { return get(name.c_str(), b, n); });
    if (!value) {
      if (errno == ENODATA) continue;  // removed in between
      return std::nullopt;
    }
    out[name] = *value;
  }
  return out;
}

std::optional<Attributes> attributesOfPath(const std::string& path) {
  return attributes([&](char* b, std::size_t n) { return ::listxattr(path.c_str(), b, n); },
                    [&](const char* name, char* b, std::size_t n) { return ::getxattr(path.c_str(), name, b, n); });
}

std::optional<Attributes> attributesOfFd(int fd) {
  return attributes([&](char* b, std::size_t n) { return ::flistxattr(fd, b, n); },
                    [&](const char* name, char* b, std::size_t n) { return ::fgetxattr(fd, name, b, n); });
}

}  // namespace

bool takeRightsOf(int fd, const std::string& from, const struct stat& fromInfo) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return false;
  // The owner first: a change of owner clears setgid and some attributes.
  if ((info.st_uid != fromInfo.st_uid || info.st_gid != fromInfo.st_gid) &&
      ::fchown(fd, fromInfo.st_uid, fromInfo.st_gid) != 0)
    return false;
  const std::optional<Attributes> wanted = attributesOfPath(from);
  const std::optional<Attributes> present = attributesOfFd(fd);
  if (!wanted || !present) return false;
  for (const auto& [name, value] : *present)
    if (!wanted->count(name) && ::fremovexattr(fd, name.c_str()) != 0) return false;
  for (const auto& [name, value] : *wanted) {
    const auto there = present->find(name);
    if (there != present->end() && there->second == value) continue;
    if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return false;
  }
  // Last, since an access ACL sets the group bits; the system drops setgid
  // silently for a group the user is not in, which the check below finds.
  if (::fchmod(fd, fromInfo.st_mode & 07777) != 0) return false;
  if (::fstat(fd, &info) != 0) return false;
  if (info.st_uid != fromInfo.st_uid || info.st_gid != fromInfo.st_gid ||
      (info.st_mode & 07777) != (fromInfo.st_mode & 07777))
    return false;
  const std::optional<Attributes> result = attributesOfFd(fd);
  return result && *result == *wanted;
}

}  // namespace tavelin
