// The same values of an unnamed enumeration with a comment on its line.
namespace {
enum // the colours of a shirt
{ Red, Blue };
}
