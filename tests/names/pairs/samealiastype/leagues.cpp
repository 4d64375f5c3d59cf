// An alias of the same type in both files.
using Count = int;
