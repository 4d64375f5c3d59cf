// An alias with an all-capital name, of different types.
using F = int;
