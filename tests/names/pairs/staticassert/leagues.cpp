// The same assertion at file level and in the anonymous namespace.
static_assert(sizeof(int) >= 2, "a count fits");

namespace {
static_assert(sizeof(long) >= 4, "a sum fits");
}
