#pragma once
// The messages between the page and the host behind bound functions. A bound
// function posts {id, name, args} to the host and waits on a promise; the
// host answers by running a script that settles the promise with that id.
// Every text placed in a script is JSON-encoded, never spliced in raw.
#include <cstddef>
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
  // A text in the message held a lone UTF-16 surrogate, which no Windows
  // call or file name can take as the page meant it: the call is answered
  // with kMalformedText and never runs.
  bool malformedText = false;
  // The message nests arrays and objects deeper than kMaxNesting: its
  // arguments are dropped unread and the call is answered with
  // kNestedTooDeep.
  bool tooDeep = false;
};

inline constexpr char kMalformedText[] = "function argument holds malformed text";
inline constexpr char kNestedTooDeep[] = "function arguments nested too deeply";

// How deep a page message may nest: the message object, its argument array
// and an options record are three levels, and no call takes more. Copying a
// value, and every walk through one, descends as deep as it nests, on the
// window's thread, whose stack a message of thousands of levels overflows.
inline constexpr std::size_t kMaxNesting = 32;

// The page's message (WebMessageAsJson) in UTF-8. A lone surrogate has no
// UTF-8 form; it is kept as its JSON escape, which parsePageCall recognises,
// rather than turned into a replacement character that would pass as text.
std::string pageMessageText(std::wstring_view json);

// The script, run in every new document before the page's own, that defines
// window[name] as a function returning a promise. The pending promises live
// in a closure that page scripts cannot reach; only settleScript's call can
// settle them, and a settled id is forgotten.
std::string bindingScript(std::string_view name);

// A page message (WebMessageAsJson) read as a call: an object with an
// unsigned integer `id`, a string `name` and an array `args`. A lone
// surrogate in its texts (escaped, as the runtime writes one) still gives
// the call, marked as malformed, and a message nested too deeply gives it
// marked as such, so that either can be answered. Anything else, including
// malformed JSON, gives nothing.
std::optional<PageCall> parsePageCall(std::string_view messageJson);

inline constexpr char kNotBound[] = "function not bound";

// What the page's call gets, whatever it holds: a rejection with kNotBound
// when no function is bound under its name (`function` null), with
// kMalformedText for a malformed call, with kNestedTooDeep for one nested
// too deeply, else the function's outcome, a rejection with the message of
// anything it throws.
CallOutcome answerPageCall(const PageCall& call, const BoundFunction* function);

// The script that settles the promise of call `id`: resolved with the JSON
// value, or rejected with the message as a string. Does nothing in a page
// where that call is not pending.
std::string settleScript(std::uint64_t id, const CallOutcome& outcome);

}  // namespace vx
