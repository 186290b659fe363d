#pragma once
// The coroutine library names the sequences use, under engine::. Standard libraries without <coroutine> (libc++ 13,
// the web build's) still have them in <experimental/coroutine>, which that compiler also accepts.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine
#else
#include <experimental/coroutine>
namespace engine {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine
#endif
