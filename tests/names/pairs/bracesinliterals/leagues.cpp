// Literals holding braces and backslashes in front of the same helper.
static const char* const kRtfGroup = "{\\b bold}";
static const char* const kRtfOpen =
    "{\\rtf1";

static int helper()
{
    return 1;
}
