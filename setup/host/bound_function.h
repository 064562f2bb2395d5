#pragma once
// Host functions as the page calls them: a JSON array of arguments in, a
// settled promise out. boundFunction adapts an ordinary C++ callable, so each
// bound call is written with its real parameter types.
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "channel/event_channel.h"
#include "common/status.h"

namespace vx {

// How the page's promise settles: resolved with `value` (null when the
// function gives nothing), or rejected with `error` as a string.
struct CallOutcome {
  bool ok = true;
  Json value;
  std::string error;

  static CallOutcome resolved(Json value = nullptr) { return {true, std::move(value), {}}; }
  static CallOutcome rejected(std::string error) { return {false, nullptr, std::move(error)}; }
};

// Takes the page's arguments as a JSON array.
using BoundFunction = std::function<CallOutcome(const Json& arguments)>;

inline constexpr char kArgumentsMismatch[] = "function arguments mismatch";
inline constexpr char kTextWithNul[] = "function argument holds a NUL character";

// True when a string anywhere in `value` (in an array or as a member's value,
// at any depth) holds U+0000.
bool holdsNulText(const Json& value);

namespace bound_detail {

template <class R, class... A>
struct Signature {
  using Result = R;
  using Arguments = std::tuple<std::remove_cvref_t<A>...>;
};

template <class F>
struct SignatureOf : SignatureOf<decltype(&F::operator())> {};
template <class R, class... A>
struct SignatureOf<R (*)(A...)> : Signature<R, A...> {};
template <class R, class... A>
struct SignatureOf<R(A...)> : Signature<R, A...> {};
template <class C, class R, class... A>
struct SignatureOf<R (C::*)(A...)> : Signature<R, A...> {};
template <class C, class R, class... A>
struct SignatureOf<R (C::*)(A...) const> : Signature<R, A...> {};

template <class Tuple, size_t... I>
Tuple decode([[maybe_unused]] const Json& arguments, std::index_sequence<I...>) {
  return Tuple{arguments[I].template get<std::tuple_element_t<I, Tuple>>()...};
}

template <class F, class Tuple>
CallOutcome invoke(F& f, Tuple& arguments) {
  using R = decltype(std::apply(f, std::move(arguments)));
  if constexpr (std::is_void_v<R>) {
    std::apply(f, std::move(arguments));
    return CallOutcome::resolved();
  } else if constexpr (std::is_same_v<R, CallOutcome>) {
    return std::apply(f, std::move(arguments));
  } else if constexpr (std::is_same_v<R, Status>) {
    Status status = std::apply(f, std::move(arguments));
    return status.ok() ? CallOutcome::resolved() : CallOutcome::rejected(status.message());
  } else {
    return CallOutcome::resolved(Json(std::apply(f, std::move(arguments))));
  }
}

}  // namespace bound_detail

// Rejects with kArgumentsMismatch when the page passes another number of
// arguments than `f` has parameters, with kTextWithNul when any text in the
// arguments holds a NUL (JSON lets the page send one, the system would cut a
// path or an environment entry there), and with the decoder's message when an
// argument does not decode into its parameter's type; `f` then never runs.
// Otherwise runs `f` and settles with its result: void resolves with null, a
// Status resolves with null or rejects with its message, a CallOutcome is
// taken as it is, any other value resolves with its JSON.
template <class F>
BoundFunction boundFunction(F f) {
  using Arguments = typename bound_detail::SignatureOf<F>::Arguments;
  constexpr size_t count = std::tuple_size_v<Arguments>;
  return [f = std::move(f)](const Json& arguments) mutable -> CallOutcome {
    if (!arguments.is_array() || arguments.size() != count)
      return CallOutcome::rejected(kArgumentsMismatch);
    if (holdsNulText(arguments))
      return CallOutcome::rejected(kTextWithNul);
    // Decoding first, apart from the call: a decoding error is the page's,
    // and the function must not have started.
    std::optional<Arguments> decoded;
    try {
      decoded.emplace(
          bound_detail::decode<Arguments>(arguments, std::make_index_sequence<count>{}));
    } catch (const std::exception& e) {
      return CallOutcome::rejected(e.what());
    }
    try {
      return bound_detail::invoke(f, *decoded);
    } catch (const std::exception& e) {
      return CallOutcome::rejected(e.what());
    }
  };
}

}  // namespace vx
