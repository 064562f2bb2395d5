#include <map>
#include <mutex>

#include "support/fakes/webview2_runtime/runtime.h"
#include "support/fakes/webview2_runtime/runtime_object.h"

namespace vx::fake_webview2 {

struct LiveObjects {
  std::mutex lock;
  uint64_t next = 0;
  std::map<uint64_t, Counted*> objects;

  static LiveObjects& instance() {
    static auto* live = new LiveObjects;  // never destroyed: the report reads it at exit
    return *live;
  }
  uint64_t add(Counted* object) {
    std::lock_guard hold(lock);
    objects[++next] = object;
    return next;
  }
  void remove(uint64_t id) {
    std::lock_guard hold(lock);
    objects.erase(id);
  }
  std::vector<LiveObject> list() {
    std::lock_guard hold(lock);
    std::vector<LiveObject> out;
    for (const auto& [id, object] : objects)
      out.push_back({object->kind_, id, object->refs_.load()});
    return out;
  }
};

Counted::Counted(const char* kind) : kind_(kind), id_(LiveObjects::instance().add(this)) {}

Counted::~Counted() {
  LiveObjects::instance().remove(id_);
}

std::vector<LiveObject> liveObjects() {
  return LiveObjects::instance().list();
}

void noteUnansweredQuery(const char* kind, REFIID iid) {
  wchar_t text[40] = {};
  StringFromGUID2(iid, text, 40);
  record("queryInterface", {{"object", kind}, {"iid", utf8(text)}, {"answered", false}});
}

}  // namespace vx::fake_webview2
