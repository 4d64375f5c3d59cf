// An enumeration with a comment on its name's line, then one in the file's
// own namespace whose values the other file has in its own namespace.
namespace {
enum Kind // of a league
{ Club, Nation };
}

namespace leagues {
enum Level { Low, High };
} // namespace leagues
