// Icon handles (see IconHandles.h).
#include "platform/ui/qt/IconHandles.h"

#include <map>
#include <mutex>

namespace plat::ui {
namespace {

struct IconTable {
  std::mutex mutex;
  std::map<std::int32_t, QIcon> icons;
  std::int32_t next = 1;
};

IconTable& table() {
  static IconTable* t = new IconTable;  // lives to the end of the process
  return *t;
}

}  // namespace

std::int32_t registerIcon(const QIcon& icon) {
  if (icon.isNull()) return 0;
  IconTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  std::int32_t handle = t.next;
  t.next = t.next == INT32_MAX ? 1 : t.next + 1;
  t.icons[handle] = icon;
  return handle;
}

QIcon iconForHandle(std::int32_t handle) {
  IconTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.icons.find(handle);
  return it == t.icons.end() ? QIcon() : it->second;
}

bool releaseIcon(std::int32_t handle) {
  IconTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.icons.erase(handle) > 0;
}

}  // namespace plat::ui
