// The same helper in an anonymous namespace whose brace is on the next line.
namespace
{
int helper()
{
    return 1;
}
} // namespace
