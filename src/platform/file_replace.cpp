#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace zamiro {
namespace {

// Links are followed at most this many times, as the system itself does.
constexpr int kMaxLinkHops = 40;

bool Fail(std::string* reason, int* code, int e) {
  *reason = std::strerror(e);
  if (code != nullptr) *code = e;
  return false;
}

// The folder part of a path, with its final slash; empty for a name in the current folder.
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file that `path` finally names, through any symbolic links (also one that points to a
// file not there yet, which is then created). Sets errno and returns false on failure.
bool FollowLinks(const std::string& path, std::string* target) {
  std::string p = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *target = p;
      return true;
    }
    std::vector<char> buf(256);
    ssize_t n;
    while ((n = ::readlink(p.c_str(), buf.data(), buf.size())) ==
           static_cast<ssize_t>(buf.size())) {
      buf.resize(buf.size() * 2);
    }
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOENT;
      return false;
    }
    std::string link(buf.data(), static_cast<size_t>(n));
    p = link[0] == '/' ? link : FolderOf(p) + link;
  }
  errno = ELOOP;
  return false;
}

bool WriteAll(int fd, std::string_view data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

mode_t NewFileMode() {
#ifdef __EMSCRIPTEN__
  // The WebAssembly runtime keeps no umask of its own (its answer would leave a new file
  // readable by nobody): new files get the usual rw-r--r--.
  return 0644;
#else
  mode_t m = ::umask(0);
  ::umask(m);
  return 0666 & ~m;
#endif
}

// Makes the rename itself durable; where the folder cannot be synchronised the file still is.
void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string* reason,
                         int* code) {
  std::string target;
  if (!FollowLinks(path, &target)) return Fail(reason, code, errno);
  // A short name of its own: one made from the file's name could pass the system's limit.
  const std::string folder = FolderOf(target);
  std::string tmp = folder + ".zamiro-XXXXXX";
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return Fail(reason, code, errno);
  struct stat st;
  ::fchmod(fd, ::stat(target.c_str(), &st) == 0 ? st.st_mode & 07777 : NewFileMode());
  int e = 0;
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) e = errno;
  if (::close(fd) != 0 && e == 0) e = errno;
  if (e == 0 && ::rename(tmp.c_str(), target.c_str()) != 0) e = errno;
  if (e != 0) {
    ::unlink(tmp.c_str());
    return Fail(reason, code, e);
  }
  SyncFolder(folder);
  return true;
}

}  // namespace zamiro
