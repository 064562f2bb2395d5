#pragma once
// The messages between the page and the host behind bound functions. A bound
// function posts {id, name, args} to the host and waits on a promise; the
// host answers by running a script that settles the promise with that id.
// Every text placed in a script is JSON-encoded, never spliced in raw.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "channel/event_channel.h"
#include "host/bound_function.h"

namespace vx {

struct PageCall {
  std::uint64_t id = 0;
  std::string name;
  Json arguments;  // always an array
};

// The script, run in every new document before the page's own, that defines
// window[name] as a function returning a promise. The pending promises live
// in a closure that page scripts cannot reach; only settleScript's call can
// settle them, and a settled id is forgotten.
std::string bindingScript(std::string_view name);

// A page message (WebMessageAsJson) read as a call: an object with an
// unsigned integer `id`, a string `name` and an array `args`. Anything else,
// including malformed JSON, gives nothing.
std::optional<PageCall> parsePageCall(std::string_view messageJson);

// The script that settles the promise of call `id`: resolved with the JSON
// value, or rejected with the message as a string. Does nothing in a page
// where that call is not pending.
std::string settleScript(std::uint64_t id, const CallOutcome& outcome);

}  // namespace vx
