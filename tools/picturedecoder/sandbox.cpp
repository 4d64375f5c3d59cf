#include "sandbox.h"

#include "pictures/sanitizedbuild.h"

#include <seccomp.h>

#include <cerrno>
#include <initializer_list>
#include <csignal>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace sandbox {

Outcome giveUpRights(Threads threads)
{
    // The sanitizer build keeps its rights: AddressSanitizer's reports open
    // /proc/self/maps and run the symbolizer as a program of its own, and
    // its background thread (the resident-size limit) reads /proc; a filter
    // that let them through would let the rest through as well. The other
    // builds carry the filter; the tests of the filter skip there.
    if (picturesbuild::sanitized())
        return Outcome::SkippedInSanitizerBuild;

    // Whatever is not allowed fails with EPERM rather than ending the
    // program: a library that tries something (a look at a file) takes the
    // failure as an answer, and a decoder taken over gains nothing by it.
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ERRNO(EPERM));
    if (!filter)
        return Outcome::Failed;
    // Every thread of the process at once, should one run already.
    bool added = seccomp_attr_set(filter, SCMP_FLTATR_CTL_TSYNC, 1) == 0;
    const auto allow = [filter](int call) { return seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) == 0; };
    // Its requests come on standard input, its answers go to standard
    // output, the decoders' warnings to standard error (a pipe the program
    // drains into its log). No other descriptor is open, and none can be
    // opened.
    added = added && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(read), 1, SCMP_A0(SCMP_CMP_EQ, 0)) == 0;
    added = added && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(write), 1, SCMP_A0(SCMP_CMP_EQ, 1)) == 0;
    added = added && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(write), 1, SCMP_A0(SCMP_CMP_EQ, 2)) == 0;
    // An answer is written in one call from where its parts lie.
    added = added && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(writev), 1, SCMP_A0(SCMP_CMP_EQ, 1)) == 0;
    // Memory: the allocator's calls. mmap of a file cannot happen: no file
    // can be opened.
    for (int call : {SCMP_SYS(brk), SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(madvise)})
        added = added && allow(call);
    // Never executable memory: a decoder taken over cannot run code it
    // wrote. Never a shared mapping: nothing the program maps is seen
    // elsewhere. Both programs' code and plugins are loaded before this;
    // their threads' stacks and the allocators' memory are private and
    // not executable (measured: the toolkit's program through every
    // picture of the tests, with these calls ending the process instead of
    // failing, asked for neither; none of its libraries wants an
    // executable stack).
    const auto notExecutable = SCMP_A2(SCMP_CMP_MASKED_EQ, scmp_datum_t(PROT_EXEC), 0);
    const auto notShared = SCMP_A3(SCMP_CMP_MASKED_EQ, scmp_datum_t(MAP_SHARED), 0);
    added = added && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(mmap), 2, notExecutable, notShared) == 0;
    added = added && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(mprotect), 1, notExecutable) == 0;
    // The clocks for timing; the ends (of the process, of a thread).
    for (int call : {SCMP_SYS(clock_gettime), SCMP_SYS(clock_getres), SCMP_SYS(gettimeofday), SCMP_SYS(exit),
                     SCMP_SYS(exit_group), SCMP_SYS(rt_sigreturn), SCMP_SYS(restart_syscall)})
        added = added && allow(call);
    // abort() (a failed allocation at the address-space limit) ends the
    // process by a signal to itself; no signal to any other process.
    added = added && allow(SCMP_SYS(rt_sigprocmask)) && allow(SCMP_SYS(getpid)) && allow(SCMP_SYS(gettid));
    added = added
        && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1, SCMP_A0(SCMP_CMP_EQ, scmp_datum_t(::getpid()))) == 0;
    added = added && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(kill), 1, SCMP_A0(SCMP_CMP_EQ, scmp_datum_t(::getpid()))) == 0;
    if (threads == Threads::None) {
        // No thread of its own: nothing to wait on, nothing to start.
        const bool loaded = added && seccomp_load(filter) == 0;
        seccomp_release(filter);
        return loaded ? Outcome::Set : Outcome::Failed;
    }
    // Threads the toolkit or a library may already run wait on each other.
    added = added && allow(SCMP_SYS(futex)) && allow(SCMP_SYS(sched_yield));
    // No new thread, nor process: no clone (clone3's flags cannot be looked
    // at by a filter; it fails as unknown, and the C library then uses
    // clone). The toolkit's threads run already (conversionThreads in
    // sandbox.h: the need measured), each under this same filter.
    added = added && seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0) == 0;
    // Each toolkit thread makes its wake-up descriptor (an eventfd, no file)
    // and closes it when it ends.
    for (int call : {SCMP_SYS(set_robust_list), SCMP_SYS(rseq), SCMP_SYS(sched_getaffinity), SCMP_SYS(eventfd2),
                     SCMP_SYS(close)})
        added = added && allow(call);
    added = added
        && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(prctl), 1, SCMP_A0(SCMP_CMP_EQ, scmp_datum_t(PR_SET_NAME)))
            == 0;
    const bool loaded = added && seccomp_load(filter) == 0;
    seccomp_release(filter);
    return loaded ? Outcome::Set : Outcome::Failed;
}

} // namespace sandbox
