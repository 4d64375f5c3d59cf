// Two helpers of different names, each declared over two lines.
static int
leagueCount(int rows)
{
    return rows;
}
