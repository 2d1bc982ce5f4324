// What a file is besides its bytes: its owner and group, its mode bits (with
// setgid), its ACLs and its other extended attributes. A file that replaces
// another by a rename must carry all of it, or it changes who may read it.
#pragma once

#include <sys/stat.h>

#include <string>

namespace tavelin {

// Gives the open file `fd` exactly the owner, group, mode bits and extended
// attributes (system.posix_acl_access among them) of the file `from`, whose
// metadata is `fromInfo`, and removes any it has that `from` lacks (an ACL
// inherited from the folder). True only when the result matches in every
// part; false when the system refuses any of it (another user's file, a
// group the user is not in, a file system without extended attributes).
bool takeRightsOf(int fd, const std::string& from, const struct stat& fromInfo);

}  // namespace tavelin
