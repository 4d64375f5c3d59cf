#pragma once
// A stand-in for the system's name lookup, under the test's control: a
// lookup of heldlookup::name waits until the test lets it go (release()),
// then finds 127.0.0.1; every other name goes to the C library as before.
// libcurl looks names up with getaddrinfo on a thread of its own; this
// getaddrinfo, defined in the program itself, comes before the C
// library's (and before a sanitizer's, which it then calls). So a test
// can hold a lookup as long as it likes, without root and without network.
//
// A held lookup ends by itself after the limit hold() was given (by
// default holdLimitMs), so that a fault (a thread waiting for the lookup)
// cannot hang the test for good; outlasted() counts those. A benchmark
// gives a lookup of a set length that way.
//
// Include it in exactly one source file of a program: it defines
// getaddrinfo.

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <netdb.h>

namespace heldlookup {

constexpr const char* name = "held.lookup.test";
constexpr int holdLimitMs = 30000;

struct State
{
    std::mutex mutex;
    std::condition_variable changed;
    bool released = true;
    int started = 0;    // lookups of the name since hold()
    int held = 0;       // waiting now
    int outlasted = 0;  // ended by the hold limit, not by release()
    int limitMs = holdLimitMs;
};

inline State& state()
{
    // Never destroyed: a lookup still held when the process ends waits on
    // it, and destroying a condition it waits on would wait for it.
    static State* shared = new State;
    return *shared;
}

// Lookups of the name wait from now on until release(), each at most
// limitMs. Those an earlier release() let go end first, so that they are
// not held again nor counted.
inline void hold(int limitMs = holdLimitMs)
{
    std::unique_lock<std::mutex> lock(state().mutex);
    state().changed.wait_for(lock, std::chrono::milliseconds(holdLimitMs),
                             [] { return state().held == 0; });
    state().limitMs = limitMs;
    state().released = false;
    state().started = 0;
    state().outlasted = 0;
}

inline void release()
{
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        state().released = true;
    }
    state().changed.notify_all();
}

inline int started()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().started;
}

inline int held()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().held;
}

inline int outlasted()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().outlasted;
}

} // namespace heldlookup

extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** result)
{
    using Lookup = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    static const auto next = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
    if (!node || std::strcmp(node, heldlookup::name) != 0)
        return next(node, service, hints, result);
    heldlookup::State& state = heldlookup::state();
    {
        std::unique_lock<std::mutex> lock(state.mutex);
        ++state.started;
        ++state.held;
        if (!state.changed.wait_for(lock, std::chrono::milliseconds(state.limitMs),
                                    [&state] { return state.released; }))
            ++state.outlasted;
        --state.held;
    }
    state.changed.notify_all();
    return next("127.0.0.1", service, hints, result);
}
