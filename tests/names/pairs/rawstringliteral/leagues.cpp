// A raw string holding quotes around a brace, and a digit separator on a
// line with a character literal, in front of the same helper.
static const char* const kAnswer = R"({"open": "{"})";
static const int kLimit = 10'000; static const char kOpen = '{';

static int helper()
{
    return kLimit + kOpen;
}
