// The same enumeration with a comment in front on its line.
namespace {
/* the shades of a board */ enum Shade { Light, Dark };
}
