#pragma once
// Where a test finds the source tree and the program folder of its build.
// The paths are compiled into this one file of the test support only, so
// that every test file compiles alike in any checkout (and a second clone
// gets its test objects from the compiler cache).

#include <QString>

namespace testsupport {

// The checkout's root folder.
QString sourceDir();
// The build folder, which holds the program folder's files (languages,
// help pages, sounds, flags) as the program finds them next to itself.
QString programDir();
// The shipped tournament definitions in the sources.
QString templateDir();
// A file below the checkout's root ("tests/entries/data/xml/x.xml"); empty,
// with a warning, when it is not there.
QString sourceFile(const QString& relative);
// A helper program built next to the running test.
QString siblingProgram(const QString& name);

} // namespace testsupport
