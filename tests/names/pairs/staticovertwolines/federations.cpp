// Returns one more than rows, so rows of 3 give 4; it is static, declared over two lines.
static int
federationCount(int rows)
{
    return rows + 1;
}
