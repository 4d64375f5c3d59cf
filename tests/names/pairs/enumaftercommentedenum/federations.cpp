namespace federations {
enum Level { Low, High };
} // namespace federations
