// Returns the constant 2, a static helper visible only in its own file.
static int helper()
{
    return 2;
}
