// Gives the library that makes the documents' and online tests' precompiled
// headers something to compile; it holds no code.
