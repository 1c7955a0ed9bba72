#include "platform/XDisplayProbe.h"

#include <X11/Xlib.h>

#include <sys/stat.h>
#include <sys/uio.h>
#include <type_traits>
#include <unistd.h>

namespace d3d9 {
namespace {

using ConnectionRecord = std::remove_pointer_t<_XPrivDisplay>;

constexpr int kXProtocolMajor = 11;
constexpr int kMostScreens = 255;
constexpr size_t kLongestName = 255;

// Copies size bytes of this process's memory from address; false, instead
// of a fault, where they are not all readable.
bool ReadOwnMemory(uintptr_t address, void* out, size_t size) {
  iovec local{out, size};
  iovec remote{reinterpret_cast<void*>(address), size};
  return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == ssize_t(size);
}

bool IsSocket(int descriptor) {
  struct stat status;
  return descriptor >= 0 && fstat(descriptor, &status) == 0 && S_ISSOCK(status.st_mode);
}

// The NUL-terminated text at address, read a page at most at a time so
// that a read never reaches into a page it does not need.
bool ReadOwnText(uintptr_t address, std::string* text) {
  const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
  text->clear();
  while (text->size() <= kLongestName) {
    const uintptr_t pageEnd = (address / page + 1) * page;
    char piece[kLongestName + 1];
    const size_t length = std::min<size_t>(pageEnd - address, sizeof piece);
    if (!ReadOwnMemory(address, piece, length)) {
      return false;
    }
    for (size_t i = 0; i < length; ++i) {
      if (piece[i] == '\0') {
        return true;
      }
      *text += piece[i];
    }
    address += length;
  }
  return false;
}

}  // namespace

bool XDisplayProbe::ConnectionName(uintptr_t native, std::string* name) {
  ConnectionRecord record;
  if (native == 0 || native % alignof(ConnectionRecord) != 0 ||
      !ReadOwnMemory(native, &record, sizeof record)) {
    return false;
  }
  const bool looksConnected = record.proto_major_version == kXProtocolMajor &&
                              record.nscreens > 0 && record.nscreens <= kMostScreens &&
                              record.default_screen >= 0 &&
                              record.default_screen < record.nscreens &&
                              record.display_name != nullptr && IsSocket(record.fd);
  return looksConnected && ReadOwnText(reinterpret_cast<uintptr_t>(record.display_name), name);
}

}  // namespace d3d9
