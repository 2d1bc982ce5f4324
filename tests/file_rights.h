// A file's rights beyond its bytes, as the tests give them and compare them:
// owner, group, mode bits with setgid, an ACL and a user's extended attribute.
#pragma once

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace tavelin::testing {

struct FileRights {
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;
  std::map<std::string, std::string> attributes;
  bool operator==(const FileRights&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const FileRights& r) {
    os << "owner " << r.owner << ", group " << r.group << ", mode 0" << std::oct << r.mode << std::dec;
    for (const auto& [name, value] : r.attributes) os << ", " << name << " (" << value.size() << " bytes)";
    return os;
  }
};

inline FileRights rightsOf(const std::string& path) {
  FileRights r;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return r;
  r.owner = info.st_uid;
  r.group = info.st_gid;
  r.mode = info.st_mode & 07777;
  char names[4096];
  const ssize_t n = ::listxattr(path.c_str(), names, sizeof names);
  for (ssize_t at = 0; n > 0 && at < n; at += ssize_t(std::strlen(names + at)) + 1) {
    char value[4096];
    const ssize_t size = ::getxattr(path.c_str(), names + at, value, sizeof value);
    if (size >= 0) r.attributes[names + at] = std::string(value, std::size_t(size));
  }
  return r;
}

// The access ACL "user::rw- user:UID:rw- group::r-- mask::rw- other::---" in
// the form the kernel keeps as system.posix_acl_access.
inline std::string aclGivingUser(uid_t uid) {
  std::string acl;
  auto put = [&acl](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) acl += char((value >> (8 * i)) & 0xFF);
  };
  put(2, 4);  // the format's version
  const struct {
    std::uint16_t tag, perm;
    std::uint32_t id;
  } entries[] = {{0x01, 6, 0xFFFFFFFF}, {0x02, 6, uid}, {0x04, 4, 0xFFFFFFFF}, {0x10, 6, 0xFFFFFFFF},
                 {0x20, 0, 0xFFFFFFFF}};
  for (const auto& e : entries) {
    put(e.tag, 2);
    put(e.perm, 2);
    put(e.id, 4);
  }
  return acl;
}

// A group of the user's other than the one new files get, when there is one.
inline gid_t anotherGroup() {
  if (::geteuid() == 0) return 1;
  std::vector<gid_t> groups(NGROUPS_MAX);
  const int n = ::getgroups(int(groups.size()), groups.data());
  for (int i = 0; i < n; ++i)
    if (groups[i] != ::getegid()) return groups[i];
  return ::getegid();
}

// Gives the file group anotherGroup(), mode 02660 (setgid), an ACL for
// another user and a user's attribute. Returns why not, when the file system
// or the system refuses.
inline std::string giveRights(const std::string& path) {
  if (::chown(path.c_str(), uid_t(-1), anotherGroup()) != 0) return std::string("chown: ") + std::strerror(errno);
  const std::string acl = aclGivingUser(::geteuid() == 0 ? 1 : ::geteuid() + 1);
  if (::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
    return std::string("this file system keeps no ACLs: ") + std::strerror(errno);
  if (::setxattr(path.c_str(), "user.tavelin-tag", "sheet", 5, 0) != 0)
    return std::string("this file system keeps no user attributes: ") + std::strerror(errno);
  if (::chmod(path.c_str(), 02660) != 0) return std::string("chmod: ") + std::strerror(errno);
  if ((rightsOf(path).mode & 02000) == 0) return "the system drops setgid here";
  return {};
}

// A new folder on the disk of the build tree: temporary folders may be on
// tmpfs, which may keep no user attributes.
inline std::filesystem::path realDiskFolder(const std::string& name) {
  std::string pattern = std::string(TAVELIN_BINARY_DIR) + "/Testing/" + name + "-XXXXXX";
  std::filesystem::create_directories(std::string(TAVELIN_BINARY_DIR) + "/Testing");
  return ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

}  // namespace tavelin::testing
