// The same helper template on one line in both files.
template <typename T> static T twice(T v) { return v + v; }
