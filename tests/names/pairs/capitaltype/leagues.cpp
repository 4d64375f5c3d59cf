// A type with an all-capital name in both files.
namespace {
struct RGB
{
    int red = 0;
};
}
